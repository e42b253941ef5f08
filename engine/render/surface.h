#pragma once
// The drawing surface every scene layer draws through, shaped like a 2D canvas: logical pixels,
// y down. Backends: PainterSurface (screen, PNG, print) and the SVG recorder.
#include <string>
#include <vector>

class QImage;

namespace bondscape {

struct Rgba {
    int r = 0, g = 0, b = 0;
    double a = 1;
    bool operator==(const Rgba&) const = default;
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class TextAlign { Left, Center, Right };
enum class TextBaseline { Alphabetic, Middle, Top, Bottom };

struct FontSpec {
    std::string family = "sans-serif";
    double pixelSize = 14;
    int weight = 400; // CSS weights: 400 normal, 700 bold
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

class Surface {
public:
    virtual ~Surface() = default;

    virtual double width() const = 0; // logical pixels
    virtual double height() const = 0;
    // Device pixels per logical pixel of a raster backend; 0 for a recording surface.
    virtual double pixelRatio() const { return 0; }

    // State stack and transforms.
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void rotate(double radians) = 0;

    // Path building. Angles in radians, y down; `counterClockwise` as on a canvas.
    virtual void beginPath() = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void quadraticCurveTo(double cx, double cy, double x, double y) = 0;
    virtual void bezierCurveTo(double c1x, double c1y, double c2x, double c2y, double x,
                               double y) = 0;
    virtual void arc(double cx, double cy, double r, double start, double end,
                     bool counterClockwise = false) = 0;
    virtual void arcTo(double x1, double y1, double x2, double y2, double r) = 0;
    virtual void rect(double x, double y, double w, double h) = 0;
    virtual void roundRect(double x, double y, double w, double h, double r) = 0;
    virtual void closePath() = 0;

    // Painting the current path.
    virtual void stroke() = 0;
    virtual void fill() = 0;        // non-zero rule
    virtual void clipEvenOdd() = 0; // intersects the clip with the current path
    virtual void fillRect(double x, double y, double w, double h) = 0;
    virtual void clearRect(double x, double y, double w, double h) = 0; // to transparent

    // Paint state (saved and restored with the stack).
    virtual void setStrokeColor(const Rgba& c) = 0;
    virtual void setFillColor(const Rgba& c) = 0;
    virtual void setLineWidth(double w) = 0;
    virtual void setLineDash(const std::vector<double>& pattern) = 0; // pixels, empty = solid
    virtual void setLineCap(LineCap cap) = 0;
    virtual void setLineJoin(LineJoin join) = 0;
    virtual void setMiterLimit(double limit) = 0;
    virtual void setGlobalAlpha(double a) = 0;
    virtual void setShadow(const Rgba& color, double blur, double offsetX, double offsetY) = 0;

    // Text.
    virtual void setFont(const FontSpec& font) = 0;
    virtual void setTextAlign(TextAlign align) = 0;
    virtual void setTextBaseline(TextBaseline baseline) = 0;
    virtual void fillText(const std::string& text, double x, double y) = 0;
    virtual double measureText(const std::string& text) = 0; // advance width, logical pixels

    // Pictures, drawn into the rectangle (x, y, w, h).
    virtual void drawImage(const QImage& image, double x, double y, double w, double h) = 0;
    // The same for a picture without transparency, which may replace what is under it
    // instead of blending with it.
    virtual void copyImage(const QImage& image, double x, double y, double w, double h) {
        drawImage(image, x, y, w, h);
    }
};

} // namespace bondscape
