#pragma once
// A recording surface that turns drawing calls into SVG elements, for the vector export.
// Geometry is mapped through the current transform as it is recorded, so the picture is in
// device coordinates: circles under a rotation or an uneven scale become rotated ellipses,
// rotated rectangles become paths, line widths and dashes scale with the transform, and a
// clip becomes a clip path over everything drawn until the state it belongs to is restored.
// Text stays text (carrying the transform), measured with Qt's font metrics so that its
// spacing matches the screen; its baseline is worked out here, so every reader of the file
// puts it in the same place, and its family names the face it was measured with. Or text
// becomes the outlines of its glyphs.
// Measuring, it writes nothing and keeps only the box of what the drawing inks: a picture's
// extent comes from such a pass, which costs a fraction of recording.
#include "engine/render/affine.h"
#include "engine/render/surface.h"

#include <optional>
#include <string>
#include <vector>

namespace bondscape {

// A number as the SVG export writes it: 0 below 0.0001 in magnitude, otherwise rounded half
// up to two decimals without trailing zeros, never "-0".
std::string svgNumber(double v);
// The value svgNumber writes, as a number.
double svgRounded(double v);
// Escapes &, <, > and the double quote, and drops control characters XML cannot carry.
std::string svgEscape(const std::string& text);

// How the recorder writes text: as text elements (editable, needing the fonts) or as the
// glyphs' outlines (exact without them).
enum class SvgText { Elements, Paths };
// What the recorder keeps: the elements and the painted box, or the painted box alone.
enum class SvgKeep { Elements, PaintedBox };

class SvgSurface : public Surface {
public:
    SvgSurface(double width, double height, SvgText text = SvgText::Elements,
               SvgKeep keep = SvgKeep::Elements);

    double width() const override { return width_; }
    double height() const override { return height_; }

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;

    void beginPath() override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void quadraticCurveTo(double cx, double cy, double x, double y) override;
    void bezierCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) override;
    void arc(double cx, double cy, double r, double start, double end,
             bool counterClockwise) override;
    void arcTo(double x1, double y1, double x2, double y2, double r) override;
    void rect(double x, double y, double w, double h) override;
    void roundRect(double x, double y, double w, double h, double r) override;
    void closePath() override;

    void stroke() override;
    void fill() override;
    void clipEvenOdd() override;
    void fillRect(double x, double y, double w, double h) override;
    void clearRect(double, double, double, double) override {}

    void setStrokeColor(const Rgba& c) override { state_.stroke = c; }
    void setFillColor(const Rgba& c) override { state_.fill = c; }
    void setLineWidth(double w) override { state_.lineWidth = w; }
    void setLineDash(const std::vector<double>& pattern) override { state_.dash = pattern; }
    void setLineCap(LineCap cap) override { state_.cap = cap; }
    void setLineJoin(LineJoin join) override { state_.join = join; }
    void setMiterLimit(double) override {}
    void setGlobalAlpha(double a) override;
    void setShadow(const Rgba&, double, double, double) override {}

    void setFont(const FontSpec& font) override { state_.font = font; }
    void setTextAlign(TextAlign align) override { state_.align = align; }
    void setTextBaseline(TextBaseline baseline) override { state_.baseline = baseline; }
    void fillText(const std::string& text, double x, double y) override;
    double measureText(const std::string& text) override;

    // Pictures are not part of the vector export.
    void drawImage(const QImage&, double, double, double, double) override {}

    // The recorded elements, one per entry (none when measuring).
    const std::vector<std::string>& elements() const { return elements_; }
    // The whole document: the svg element of width × height with the elements one per line,
    // and the clip groups still open closed at the end.
    std::string document() const;

    // The box (surface coordinates) covering everything painted so far, strokes with their
    // half width and texts with their measured advance, cut to the box of the clip they were
    // painted under; none before anything was painted.
    struct Box {
        double minX, minY, maxX, maxY;
    };
    std::optional<Box> paintedBox() const { return painted_; }

private:
    struct State {
        Affine m;
        Rgba stroke{0, 0, 0, 1};
        Rgba fill{0, 0, 0, 1};
        double lineWidth = 1;
        LineCap cap = LineCap::Butt;
        LineJoin join = LineJoin::Miter;
        double alpha = 1;
        FontSpec font{"sans-serif", 10, 400, false};
        TextAlign align = TextAlign::Left;
        TextBaseline baseline = TextBaseline::Alphabetic;
        std::vector<double> dash;
        int clipGroups = 0;       // clip groups opened since the save that began this state
        std::optional<Box> clip;  // the clip region's box; none when nothing is clipped
        bool clippedAway = false; // the clip region is empty
    };
    void command(char letter, std::initializer_list<double> numbers);
    static bool finite(std::initializer_list<double> numbers);
    void extendPath(double x, double y);
    void paint(const std::optional<Box>& box, double grow);
    // Path segments in device coordinates.
    void moveDevice(Point p);
    void lineDevice(Point p);
    void ellipticArcDevice(const Affine::Ellipse& e, bool large, bool sweep, Point end);

    void textOutline(const std::string& text, double x, double y);

    double width_;
    double height_;
    SvgText text_;
    bool measuring_; // only the painted box is kept
    State state_;
    std::vector<State> stack_;
    std::string path_;
    bool hasCurrent_ = false;
    double curX_ = 0, curY_ = 0;     // current point, device coordinates
    double startX_ = 0, startY_ = 0; // start of the current subpath
    std::vector<std::string> elements_;
    std::optional<Box> pathBox_;
    std::optional<Box> painted_;
    int clipIds_ = 0;
};

} // namespace bondscape
