#pragma once
// The one main window: frameless, its header with the menus, the tool rail, the drawing
// surface, the side panel, the dock and the status bar; the desktop host and bridge for files
// and the clipboard; the command registry behind menus, shortcuts and the palette; and the exit
// flow that every close request is routed through.
#include "engine/model/json.h"
#include "shell/clipboard_flow.h"

#include <QMainWindow>
#include <QPointF>
#include <QStringList>
#include <QTimer>
#include <memory>

class QLabel;
class QMenu;
class QMenuBar;
class QPrinter;
class QToolButton;

namespace bondscape {

class AnalysisPanel;
class CaptionBar;
class CompoundNames;
class ContextBar;
class NameSuggestions;
class CommandPalette;
class CommandRegistry;
class DesktopBridge;
class DockBar;
class EngineBridge;
class FragmentPalette;
class InPlaceEditors;
class OverflowBar;
class ShortcutDispatcher;
class SidePanel;
class StatusBar;
class StyleModel;
class StylePanel;
class ThemeController;
class ToolRail;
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
    EngineBridge& engineBridge() { return *engineBridge_; }
    CaptionBar* captionBar() const { return caption_; }
    DesktopBridge& bridge() { return *bridge_; }
    DesktopHost& host() { return *host_; }
    Toast* toast() const { return toast_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QMenu* menu(const QString& title) const;
    CommandRegistry& commands() { return *commands_; }
    ToolRail* toolRail() const { return rail_; }
    DockBar* dock() const { return dock_; }
    StatusBar* statusBar() const { return status_; }
    AnalysisPanel* analysisPanel() const { return panel_; }
    SidePanel* sidePanel() const { return side_; }
    OverflowBar* dockFrame() const { return dockBar_; }
    CommandPalette* palette() const { return palette_; }
    InPlaceEditors* editors() const { return editors_; }
    FragmentPalette* fragmentPalette() const { return fragments_; }
    StyleModel& styleModel() { return *styleModel_; }
    StylePanel* stylePanel() const { return stylePanel_; }
    ContextBar* contextBar() const { return contextBar_; }
    void toggleStylePanel();
    void showStylePanel(bool shown);
    bool stylePanelShown() const;
    ThemeController& themes() { return *themes_; }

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
    void pasteInPlace();
    void pasteAt(QPointF point); // surface pixels
    void showLookup();
    void showTemplates();
    void showThemes();
    void showAbout();
    void showPalette();
    void showShortcutSettings();
    void newSheet();
    void printSheet();
    void pageSetup();
    void toggleSidebar();
    bool sidebarShown() const;
    void createAbbreviation(bool fragment);
    bool isDark() const { return dark_; }
    // `store` keeps the choice as the user's; a dark theme's switch is not stored.
    void setDark(bool dark, bool store = true);
    void showDocumentName(const QString& name);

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
    QWidget* buildHeader();
    void buildMenus();
    void rebuildRecentMenu();
    void showToast(const QString& text);
    void refreshShortcutTexts();

    SettingsStore& settings_;
    std::unique_ptr<NativeFileDialogs> nativeDialogs_;
    std::unique_ptr<DesktopHost> host_;
    std::unique_ptr<DesktopBridge> bridge_;
    std::unique_ptr<WindowBridgeUi> bridgeUi_;
    CaptionBar* caption_ = nullptr;
    SheetCanvas* canvas_ = nullptr;
    EngineBridge* engineBridge_ = nullptr;
    Toast* toast_ = nullptr;
    std::unique_ptr<CommandRegistry> commands_;
    ShortcutDispatcher* dispatcher_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QLabel* docName_ = nullptr;
    QToolButton* themeToggle_ = nullptr;
    ThemeController* themes_ = nullptr;
    ToolRail* rail_ = nullptr;
    DockBar* dock_ = nullptr;
    StatusBar* status_ = nullptr;
    AnalysisPanel* panel_ = nullptr;
    SidePanel* side_ = nullptr;
    OverflowBar* dockBar_ = nullptr;
    OverflowBar* statusBarFrame_ = nullptr;
    CommandPalette* palette_ = nullptr;
    InPlaceEditors* editors_ = nullptr;
    FragmentPalette* fragments_ = nullptr;
    std::unique_ptr<StyleModel> styleModel_;
    StylePanel* stylePanel_ = nullptr;
    ContextBar* contextBar_ = nullptr;
    CompoundNames* names_ = nullptr;
    NameSuggestions* suggestions_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    ClipboardMemory clipMemory_;
    bool dark_ = false;
    QTimer dirtyCheck_; // coalesces the dirty test over bursts of state records
};

inline constexpr int kInitialWidth = 1440;
inline constexpr int kInitialHeight = 900;
inline constexpr int kMinimumWidth = 960;
inline constexpr int kMinimumHeight = 640;

} // namespace bondscape
