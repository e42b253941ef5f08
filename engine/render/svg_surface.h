#pragma once
// A recording surface that turns drawing calls into SVG elements, for the vector export.
// Points are mapped through the current transform; lengths (radii, rectangle sizes, line
// widths) are written as given. Text stays text, measured with Qt's font metrics so that its
// spacing matches the screen.
#include "engine/render/surface.h"

#include <optional>
#include <string>
#include <vector>

namespace bondscape {

// A number as the SVG export writes it: 0 below 0.0001 in magnitude, otherwise rounded half
// up to two decimals without trailing zeros, never "-0".
std::string svgNumber(double v);
// Escapes &, <, > and the double quote, and drops control characters XML cannot carry.
std::string svgEscape(const std::string& text);

class SvgSurface : public Surface {
public:
    SvgSurface(double width, double height);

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
    void clipEvenOdd() override; // consumes the path; nothing is clipped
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

    // The recorded elements, one per entry.
    const std::vector<std::string>& elements() const { return elements_; }
    // The whole document: the svg element of width × height with the elements one per line.
    std::string document() const;

    // The box (surface coordinates) covering everything painted so far, strokes with their
    // half width and texts with their measured advance; none before anything was painted.
    struct Box {
        double minX, minY, maxX, maxY;
    };
    std::optional<Box> paintedBox() const { return painted_; }

private:
    struct Matrix {
        double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
        bool identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    };
    struct State {
        Matrix m;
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
    };
    void map(double x, double y, double& ox, double& oy) const;
    void command(char letter, std::initializer_list<double> numbers);
    static bool finite(std::initializer_list<double> numbers);
    void extendPath(double x, double y);
    void paint(const std::optional<Box>& box, double grow);

    double width_;
    double height_;
    State state_;
    std::vector<State> stack_;
    std::string path_;
    bool hasCurrent_ = false;
    double curX_ = 0, curY_ = 0;     // current point, surface coordinates
    double startX_ = 0, startY_ = 0; // start of the current subpath
    std::vector<std::string> elements_;
    std::optional<Box> pathBox_;
    std::optional<Box> painted_;
};

} // namespace bondscape
