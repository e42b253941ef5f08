#pragma once
// The drawing surface over QPainter: the screen, PNG pictures, printing and thumbnails.
#include "engine/render/surface.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <optional>
#include <vector>

class QPainter;

namespace bondscape {

class PainterSurface : public Surface {
public:
    // Draws on `painter`, whose device shows `width` × `height` logical pixels.
    PainterSurface(QPainter& painter, double width, double height);

    double width() const override { return width_; }
    double height() const override { return height_; }
    double pixelRatio() const override;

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
    void clearRect(double x, double y, double w, double h) override;

    void setStrokeColor(const Rgba& c) override { state_.stroke = c; }
    void setFillColor(const Rgba& c) override { state_.fill = c; }
    void setLineWidth(double w) override { state_.lineWidth = w; }
    void setLineDash(const std::vector<double>& pattern) override { state_.dash = pattern; }
    void setLineCap(LineCap cap) override { state_.cap = cap; }
    void setLineJoin(LineJoin join) override { state_.join = join; }
    void setMiterLimit(double limit) override { state_.miterLimit = limit; }
    void setGlobalAlpha(double a) override;
    void setShadow(const Rgba& color, double blur, double offsetX, double offsetY) override;

    void setFont(const FontSpec& font) override { state_.font = font; }
    void setTextAlign(TextAlign align) override { state_.align = align; }
    void setTextBaseline(TextBaseline baseline) override { state_.baseline = baseline; }
    void fillText(const std::string& text, double x, double y) override;
    double measureText(const std::string& text) override;

    void drawImage(const QImage& image, double x, double y, double w, double h) override;
    void copyImage(const QImage& image, double x, double y, double w, double h) override;

    // The Qt font a FontSpec stands for, at the layout size of text_metrics.h.
    static QFont toQFont(const FontSpec& fontSpec);

private:
    struct State {
        Rgba stroke{0, 0, 0, 1};
        Rgba fill{0, 0, 0, 1};
        double lineWidth = 1;
        std::vector<double> dash;
        LineCap cap = LineCap::Butt;
        LineJoin join = LineJoin::Miter;
        double miterLimit = 10;
        double alpha = 1;
        FontSpec font;
        TextAlign align = TextAlign::Left;
        TextBaseline baseline = TextBaseline::Alphabetic;
        Rgba shadowColor{0, 0, 0, 0};
        double shadowBlur = 0, shadowX = 0, shadowY = 0;
    };
    QColor qcolor(const Rgba& c) const;
    // The pen for the stroke state, made again only when that state changed.
    const QPen& strokePen();
    void paintShadow(const QPainterPath& path, bool filled);

    void startSubpath(double x, double y);
    bool pathUnderway() const { return hasCurrent_ || pathOps_ > 0; }
    void carryPath(const QTransform& before);
    void touch() {
        soleCircle_.reset();
        ++pathOps_;
    }

    QPainter& painter_;
    double width_;
    double height_;
    QPainterPath path_;
    bool hasCurrent_ = false; // the path has a current point (a subpath is open)
    // Set while the path is exactly one full circle: it is filled through the painter's
    // ellipse routine, much cheaper than a general path (grid dots, electrons, discs).
    std::optional<QRectF> soleCircle_;
    int pathOps_ = 0;
    State state_;
    std::vector<State> stack_;
    struct PenKey {
        Rgba color;
        double alpha, width;
        LineCap cap;
        LineJoin join;
        double miterLimit;
        std::vector<double> dash;
        bool operator==(const PenKey&) const = default;
    };
    std::optional<PenKey> penKey_;
    std::optional<QPen> pen_;
    // The layout font last given to the painter, while the painter still has it.
    const QFont* painterFont_ = nullptr;
};

} // namespace bondscape
