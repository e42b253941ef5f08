#pragma once
// The one main window: frameless, its own caption bar, the drawing surface, the desktop host
// and bridge for files and the clipboard, and the exit flow that every close request is routed
// through.
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <memory>

class QMenu;
class QToolButton;

namespace bondscape {

class CaptionBar;
class DesktopBridge;
class DesktopHost;
class FileDialogs;
class NativeFileDialogs;
class SheetCanvas;
class SettingsStore;
class Toast;
class WindowBridgeUi;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `arguments` are the program's own after its path (a document to open); `dialogs`
    // replaces the system's file dialogs (tests).
    explicit MainWindow(SettingsStore& settings, QStringList arguments = {},
                        FileDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    SheetCanvas* canvas() const { return canvas_; }
    CaptionBar* captionBar() const { return caption_; }
    DesktopBridge& bridge() { return *bridge_; }
    DesktopHost& host() { return *host_; }
    Toast* toast() const { return toast_; }
    QMenu* fileMenu() const { return fileMenu_; }

    // Reads the stored full-screen state; call once after show().
    void restoreFullScreen();
    // Opens the document named on the command line, if any; call once after show().
    void openInitialDocument();
    void toggleFullScreen();
    void toggleMaximise();
    // The exit flow: everything that must happen before the process ends.
    void requestExit();
    void copySelection(bool cut);
    void paste();
    void showLookup();
    void showTemplates();

Q_SIGNALS:
    // Raised when the exit flow has finished and the process may end.
    void exitConfirmed();
    void recentFilesChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildFileMenu();
    void rebuildRecentMenu();
    void showToast(const QString& text);

    SettingsStore& settings_;
    std::unique_ptr<NativeFileDialogs> nativeDialogs_;
    std::unique_ptr<DesktopHost> host_;
    std::unique_ptr<DesktopBridge> bridge_;
    std::unique_ptr<WindowBridgeUi> bridgeUi_;
    CaptionBar* caption_ = nullptr;
    SheetCanvas* canvas_ = nullptr;
    Toast* toast_ = nullptr;
    QToolButton* fileButton_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QTimer dirtyCheck_; // coalesces the dirty test over bursts of state records
};

inline constexpr int kInitialWidth = 1440;
inline constexpr int kInitialHeight = 900;
inline constexpr int kMinimumWidth = 960;
inline constexpr int kMinimumHeight = 640;

} // namespace bondscape
