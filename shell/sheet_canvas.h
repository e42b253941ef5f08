#pragma once
// The drawing surface widget: it hosts the engine, paints it through PainterSurface and turns
// Qt's pointer, wheel and key events into the engine's plain events.
#include "engine/facade/engine.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <memory>

namespace bondscape {

class SheetCanvas : public QWidget, public SurfaceHost {
    Q_OBJECT
public:
    explicit SheetCanvas(QWidget* parent = nullptr);
    ~SheetCanvas() override;

    Engine& engine() { return *engine_; }

    // SurfaceHost
    double surfaceWidth() const override { return width(); }
    double surfaceHeight() const override { return height(); }
    double displayPixelRatio() const override { return devicePixelRatioF(); }
    void requestRedraw() override { update(); }
    void setCursor(const std::string& name) override;

Q_SIGNALS:
    // A secondary press at this surface point asks for the context menu.
    void contextMenuAt(QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    PointerEvent pointerFrom(const QMouseEvent* event) const;

    std::unique_ptr<Engine> engine_;
    QElapsedTimer clock_;
    QImage frame_; // backing store when the display's ratio is above the cap
};

} // namespace bondscape
