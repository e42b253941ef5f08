#pragma once
// The one main window: frameless, its own caption bar, the drawing surface, and the exit flow
// that every close request is routed through.
#include <QMainWindow>

namespace bondscape {

class CaptionBar;
class SheetCanvas;
class SettingsStore;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(SettingsStore& settings, QWidget* parent = nullptr);

    SheetCanvas* canvas() const { return canvas_; }
    CaptionBar* captionBar() const { return caption_; }

    // Reads the stored full-screen state; call once after show().
    void restoreFullScreen();
    void toggleFullScreen();
    void toggleMaximise();
    // The exit flow: everything that must happen before the process ends.
    void requestExit();

Q_SIGNALS:
    // Raised when the exit flow has finished and the process may end.
    void exitConfirmed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SettingsStore& settings_;
    CaptionBar* caption_ = nullptr;
    SheetCanvas* canvas_ = nullptr;
};

inline constexpr int kInitialWidth = 1440;
inline constexpr int kInitialHeight = 900;
inline constexpr int kMinimumWidth = 960;
inline constexpr int kMinimumHeight = 640;

} // namespace bondscape
