/*
 * Builds the frameless main window and wires every shell part around the one Engine owned by the
 * canvas. EngineBridge carries engine state to the rail, panels, bars and editors. CommandRegistry
 * holds the commands behind the menus, header buttons, palette and shortcuts. DesktopBridge and
 * DesktopHost handle files, recent files, the exit flow and structure fetching. Construction order
 * matters: the bridge and registry come before the widgets that take them, the host comes before
 * the engine's fetcher, and the header comes before the first setDark. Every close request goes
 * through requestExit, which asks the bridge to confirm before the host exits.
 */
#include "shell/main_window.h"

#include "engine/render/bundled_fonts.h"
#include "engine/model/sheet_from_file.h"
#include "shell/about_dialog.h"
#include "shell/analysis_panel.h"
#include "shell/canvas_context_menu.h"
#include "shell/caption_bar.h"
#include "shell/clipboard_flow.h"
#include "shell/command_palette.h"
#include "shell/command_registry.h"
#include "shell/command_table.h"
#include "shell/context_bar.h"
#include "shell/desktop_bridge.h"
#include "shell/dock_bar.h"
#include "shell/engine_bridge.h"
#include "shell/fragment_palette.h"
#include "shell/icons.h"
#include "shell/inplace_editors.h"
#include "shell/keyboard_settings.h"
#include "shell/lookup_dialog.h"
#include "shell/native_file_dialogs.h"
#include "shell/overflow_bar.h"
#include "shell/periodic_table.h"
#include "shell/preference_record.h"
#include "shell/sheet_canvas.h"
#include "shell/sheet_printing.h"
#include "shell/shortcut_dispatcher.h"
#include "shell/side_panel.h"
#include "shell/status_bar.h"
#include "shell/style_model.h"
#include "shell/style_panel.h"
#include "shell/templates_dialog.h"
#include "shell/theme_controller.h"
#include "shell/themes_dialog.h"
#include "shell/toast.h"
#include "shell/tool_rail.h"
#include "shell/unsaved_changes_dialog.h"
#include "host/compound_names.h"
#include "host/desktop_host.h"
#include "host/name_suggestions.h"
#include "host/recent_files.h"
#include "host/settings_store.h"
#include "host/structure_lookup.h"
#include "host/window_commands.h"
#include "styles/app_style.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSysInfo>
#include <QToolButton>
#include <QVBoxLayout>

namespace bondscape {

namespace {
constexpr int kHeaderHeight = 44;
// Settings key whose value "dark" picks dark paper; any other value, or none, gives light.
constexpr const char* kThemeKey = "molvane-theme-paper";
// Settings key for the online names switch, stored as "1" or "0".
constexpr const char* kOnlineNamesKey = "bondscape.analysis.online-names.v1";
} // namespace

// Adapts the window to the BridgeUi callbacks that DesktopBridge uses: toasts, the unsaved-changes
// prompt, the document name in the title and header, and the recentFilesChanged signal that
// rebuilds Open Recent.
class WindowBridgeUi : public BridgeUi {
public:
    explicit WindowBridgeUi(MainWindow& w) : w_(w) {}
    void toast(const QString& text) override { w_.toast()->showText(text); }
    UnsavedChoice askUnsavedChanges() override { return UnsavedChangesDialog::ask(&w_); }
    void documentNamed(const QString& name) override {
        // Setting the window title also updates the caption bar through changeEvent.
        w_.setWindowTitle(name + QStringLiteral(" — Bondscape"));
        w_.showDocumentName(name);
    }
    void recentFilesChanged() override { Q_EMIT w_.recentFilesChanged(); }

private:
    MainWindow& w_;
};

namespace {

// Returns the first local URL with an openable extension. Remote URLs and other files are skipped,
// and when none qualifies the drag is refused.
std::optional<QString> droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (isOpenableExtension(extensionOf(path))) return path;
    }
    return std::nullopt;
}

} // namespace

MainWindow::MainWindow(SettingsStore& settings, QStringList arguments, FileDialogs* dialogs,
                       QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint), settings_(settings) {
    ensureShellResources();
    loadBundledFonts(); // the interface is set in the shipped face too
    // This title is set before caption_ exists, which is why changeEvent checks caption_ for null.
    setWindowTitle(QStringLiteral("Bondscape — Clean Paper"));
    resize(kInitialWidth, kInitialHeight);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    setAcceptDrops(true);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    caption_ = new CaptionBar(central);
    caption_->setTitle(windowTitle());
    canvas_ = new SheetCanvas(central);
    // The engine belongs to the canvas, and everything built below keeps references to it, so the
    // canvas is created first.
    Engine& engine = canvas_->engine();
    engineBridge_ = new EngineBridge(engine, this);
    // The controller reads the appearance through the lambda at each use, so it always sees the
    // current dark_.
    themes_ = new ThemeController(
        *engineBridge_, settings_, [this] { return dark_; }, this);
    connect(themes_, &ThemeController::appearanceRequested, this,
            [this](bool dark) { setDark(dark, false); });
    commands_ = std::make_unique<CommandRegistry>(this);
    registerWindowCommands(*commands_, *this);
    // Stored assignments are applied only after registerWindowCommands, since they are keyed by
    // registered command ids.
    commands_->setAssignments(loadShortcutAssignments(settings_));

    rail_ = new ToolRail(*engineBridge_, *commands_, central);
    panel_ = new AnalysisPanel(*engineBridge_, central);
    side_ = new SidePanel(panel_, central);
    dock_ = new DockBar(*engineBridge_, *commands_, central);
    status_ = new StatusBar(central);
    status_->follow(*engineBridge_);
    styleModel_ = std::make_unique<StyleModel>();
    contextBar_ = new ContextBar(*engineBridge_, *styleModel_, central);
    stylePanel_ = new StylePanel(*engineBridge_, *styleModel_, central);
    // The panel starts hidden unless the stored flag says otherwise.
    stylePanel_->setVisible(preferenceFlag(settings_, QStringLiteral("appearance"),
                                           QStringLiteral("styleOpen"), false));
    // A theme's twelve colours become the colour lists of the panel and the context bar.
    const auto reseed = [this](const QStringList& colours) {
        styleModel_->reseedPalette(colours);
        stylePanel_->refreshSlots();
        contextBar_->refreshSlots();
    };
    connect(themes_, &ThemeController::paletteChanged, this, reseed);
    // The controller may already hold a palette before the connection exists, so it is applied
    // once now. An empty palette leaves the model as it is.
    if (!themes_->palette().isEmpty()) reseed(themes_->palette());
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(rail_);
    middle->addWidget(canvas_, 1);
    middle->addWidget(side_);
    column->addWidget(caption_);
    column->addWidget(new OverflowBar(contextBar_, central)); // long bars scroll sideways
    column->addLayout(middle, 1);
    column->addWidget(stylePanel_);
    dockBar_ = new OverflowBar(dock_, central);
    statusBarFrame_ = new OverflowBar(status_, central);
    column->addWidget(dockBar_);
    column->addWidget(statusBarFrame_);
    setCentralWidget(central);
    toast_ = new Toast(central);
    palette_ = new CommandPalette(*commands_, central);
    editors_ = new InPlaceEditors(*engineBridge_, *canvas_);
    fragments_ = new FragmentPalette(*engineBridge_, central);
    // Runs on each tool change and moves the palette only while it is shown. The x position is the
    // rail's width plus a 6 px gap; y is the Molecules button's top in central-widget coordinates,
    // raised by 40 px.
    engineBridge_->follow(fragments_, change::Tool, [this](const EngineState&) {
        if (!fragments_->isVisible()) return;
        // Beside the rail, level with its Molecules button.
        const QWidget* anchor = rail_->button(QStringLiteral("molecules"));
        fragments_->move(rail_->width() + 6, anchor->mapTo(centralWidget(), QPoint(0, 0)).y() - 40);
    });
    contextBar_->setEditors(editors_);

    // A FileDialogs passed in by the caller is used as it is and not owned; otherwise the window
    // creates and owns NativeFileDialogs.
    if (!dialogs) {
        nativeDialogs_ = std::make_unique<NativeFileDialogs>(this);
        dialogs = nativeDialogs_.get();
    }
    DesktopHostOptions options;
    options.arguments = std::move(arguments);
    options.settings = &settings_;
    options.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // The host ends the application by signalling exitConfirmed, because closeEvent refuses every
    // direct close.
    options.exit = [this] { Q_EMIT exitConfirmed(); };
    host_ = std::make_unique<DesktopHost>(*dialogs, std::move(options));
    bridgeUi_ = std::make_unique<WindowBridgeUi>(*this);
    bridge_ = std::make_unique<DesktopBridge>(engine, *host_, settings_, *bridgeUi_);

    StructureLookup& lookup = host_->lookup();
    // Adapts the engine's std::string fetcher to StructureLookup. A missing text becomes
    // std::nullopt, and the error string is passed along either way. The lookup is captured by
    // reference, which is why the destructor cancels lookups before the canvas and its engine go.
    engine.setStructureFetcher([&lookup](const std::string& kind, const std::string& query,
                                         std::function<void(const Engine::LookupOutcome&)> done) {
        lookup.fetch(
            QString::fromStdString(kind), QString::fromStdString(query),
            [done](const LookupResult& r) {
                done(Engine::LookupOutcome{
                    r.text ? std::optional<std::string>(r.text->toStdString()) : std::nullopt,
                    r.error.toStdString()});
            });
    });
    // A single-shot 150 ms timer: each file-changing update restarts it, so a burst of updates
    // runs refreshDirty only once, after it settles.
    dirtyCheck_.setSingleShot(true);
    dirtyCheck_.setInterval(150);
    connect(&dirtyCheck_, &QTimer::timeout, this, [this] { bridge_->refreshDirty(); });

    caption_->setFixedHeight(kHeaderHeight);
    // The header shows the document's name itself, between the menus and its buttons.
    if (auto* title = caption_->findChild<QLabel*>(QStringLiteral("captionTitle"))) title->hide();
    caption_->contentLayout()->addWidget(buildHeader(), 1);
    buildMenus();
    showDocumentName(bridge_->sheetName());
    connect(this, &MainWindow::recentFilesChanged, this, &MainWindow::rebuildRecentMenu);
    // Created after buildMenus and the stored assignments, so it starts with the full set of
    // commands and keys.
    dispatcher_ = new ShortcutDispatcher(*commands_, *this);
    connect(commands_.get(), &CommandRegistry::shortcutsChanged, this,
            &MainWindow::refreshShortcutTexts);
    connect(dock_, &DockBar::moleculesRequested, this,
            [this] { commands_->execute(QStringLiteral("insert.library")); });
    // Names and CAS numbers of drawn molecules are asked for only with the user's say.
    const QString origin = pubchemOrigin(&settings_);
    names_ = new CompoundNames(origin, this);
    // The name service counts as available only when an origin is configured. Only the stored
    // value "1" turns the online switch on.
    panel_->setNameService(names_, !origin.isEmpty());
    panel_->setOnline(settings_.value(QString::fromLatin1(kOnlineNamesKey)) == QStringLiteral("1"));
    suggestions_ = new NameSuggestions(origin, this);
    // Choosing a suggestion imports it by name. A non-object result, or one without a true "ok",
    // counts as a failure. On success focus returns to the canvas so the next click places the
    // molecule.
    palette_->setNameSuggestions(suggestions_, [this](const QString& name) {
        canvas_->engine().importStructureByQuery(
            "name", name.toStdString(), [this, name](const Json& result) {
                const bool ok = result.is_object() && result.value("ok", false);
                toast_->showText(ok ? name + QStringLiteral(" ready — click the canvas to place")
                                    : QStringLiteral("Could not add ") + name,
                                 kLongToastMs);
                if (ok) canvas_->setFocus();
            });
    });
    connect(panel_, &AnalysisPanel::onlineToggled, this, [this](bool on) {
        settings_.setValue(QString::fromLatin1(kOnlineNamesKey), on ? "1" : "0");
    });
    connect(panel_, &AnalysisPanel::copied, this,
            [this](const QString&) { toast_->showText(QStringLiteral("Copied"), kLongToastMs); });

    // The style controls: their messages, and a pick in one place refreshes the other's slots.
    connect(stylePanel_, &StylePanel::message, this, &MainWindow::showToast);
    connect(contextBar_, &ContextBar::message, this, &MainWindow::showToast);
    connect(stylePanel_, &StylePanel::styleApplied, contextBar_, &ContextBar::refreshSlots);
    connect(contextBar_, &ContextBar::styleApplied, stylePanel_, &StylePanel::refreshSlots);
    connect(stylePanel_, &StylePanel::closeRequested, this, &MainWindow::toggleStylePanel);
    connect(contextBar_, &ContextBar::libraryRequested, this,
            [this] { commands_->execute(QStringLiteral("insert.library")); });
    connect(contextBar_, &ContextBar::templatesRequested, this, &MainWindow::showTemplates);
    connect(contextBar_, &ContextBar::periodicTableRequested, this,
            [this](QWidget* anchor) { dock_->periodicTable()->openNextTo(anchor); });

    connect(caption_, &CaptionBar::fullScreenRequested, this, &MainWindow::toggleFullScreen);
    connect(caption_, &CaptionBar::minimiseRequested, this, &QWidget::showMinimized);
    connect(caption_, &CaptionBar::maximiseRequested, this, [this] {
        // With macOS-style captions, the maximise control means full screen.
        if (platformCaptionStyle() == CaptionStyle::MacOS)
            toggleFullScreen();
        else
            toggleMaximise();
    });
    connect(caption_, &CaptionBar::closeRequested, this, &MainWindow::requestExit);
    // This must follow buildHeader, because setDark sets the icons of the theme toggle and the
    // header buttons. The stored choice is applied with store false, so startup does not write it
    // back.
    setDark(settings_.value(QString::fromLatin1(kThemeKey), QStringLiteral("light")) ==
                QStringLiteral("dark"),
            false);
    connect(engineBridge_, &EngineBridge::refused, this, &MainWindow::showToast);
    connect(engineBridge_, &EngineBridge::stateChanged, this,
            [this](const EngineState&, unsigned changes) {
                // Moving the view, the selection or the tool leaves the file's text alone.
                constexpr unsigned kNotTheFile =
                    change::View | change::Selection | change::Tool | change::Editing;
                if (changes & ~kNotTheFile) dirtyCheck_.start();
                // What commands offer follows everything but the steps of a drag and the
                // in-place editors; menus recheck as they open.
                if (changes & ~(change::Geometry | change::Editing)) commands_->refresh();
            });
    canvas_->setFocus();
}

MainWindow::~MainWindow() {
    // The engine goes with the canvas; its fetcher must not outlive the host's lookup.
    host_->lookup().cancel();
    // The window's members go before its child widgets: nothing may reach them from the
    // engine or an edit field while the rest is taken down.
    editors_->closeAll();
    // themes_ is deleted before engineBridge_ because it was built on the bridge. Both pointers
    // are nulled so nothing reaches a freed object while the children are taken down.
    delete themes_;
    themes_ = nullptr;
    delete engineBridge_; // it lets go of the engine, which goes with the canvas
    engineBridge_ = nullptr;
}

// Header buttons made by headerButton carry their icon name in the iconName property. setDark
// finds them by the object name "headerButton" and repaints only those that have a name, so Clear
// keeps its text and the theme toggle is painted separately.
QWidget* MainWindow::buildHeader() {
    auto* header = new QWidget(caption_);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(header);
    icon->setPixmap(QIcon(QStringLiteral(":/bondscape.svg")).pixmap(20, 20));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    menuBar_ = new QMenuBar(header);
    menuBar_->setNativeMenuBar(false);
    row->addWidget(menuBar_);
    row->addStretch(1);
    docName_ = new QLabel(header);
    docName_->setObjectName(QStringLiteral("docName"));
    docName_->setTextFormat(Qt::PlainText);
    docName_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(docName_);
    row->addStretch(1);
    auto headerButton = [this, header, row](const QString& name, const QString& tip,
                                            const QString& command) {
        auto* b = new QToolButton(header);
        b->setObjectName(QStringLiteral("headerButton"));
        b->setProperty("iconName", name);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(20, 20));
        // refresh runs straight after execute, so the enabled state of commands such as undo and
        // redo follows the result at once.
        connect(b, &QToolButton::clicked, this, [this, command] {
            commands_->execute(command);
            commands_->refresh();
        });
        row->addWidget(b);
        return b;
    };
    headerButton(QStringLiteral("undo"), QStringLiteral("Undo"), QStringLiteral("edit.undo"));
    headerButton(QStringLiteral("redo"), QStringLiteral("Redo"), QStringLiteral("edit.redo"));
    auto* clear = new QToolButton(header);
    clear->setObjectName(QStringLiteral("headerButton"));
    clear->setText(QStringLiteral("Clear"));
    clear->setToolTip(QStringLiteral("Clear the sheet"));
    clear->setFocusPolicy(Qt::NoFocus);
    connect(clear, &QToolButton::clicked, this,
            [this] { engineBridge_->attempt([this] { canvas_->engine().clear(); }); });
    row->addWidget(clear);
    themeToggle_ = new QToolButton(header);
    themeToggle_->setObjectName(QStringLiteral("headerButton"));
    themeToggle_->setFocusPolicy(Qt::NoFocus);
    themeToggle_->setIconSize(QSize(20, 20));
    connect(themeToggle_, &QToolButton::clicked, this, [this] {
        // The controller hears of the explicit choice before the flip. setDark is called here with
        // its default store argument, unlike the startup and controller paths, which pass false.
        themes_->appearanceChosen();
        setDark(!dark_);
    });
    row->addWidget(themeToggle_);
    return header;
}

QMenu* MainWindow::menu(const QString& title) const {
    // Matches a top-level title with its & mnemonic marks removed, so "&File" matches "File".
    // Returns nullptr if no menu has that title.
    for (QAction* a : menuBar_->actions())
        if (a->menu() && a->text().remove('&') == title) return a->menu();
    return nullptr;
}

void MainWindow::buildMenus() {
    // Each command sits in its menu in table order; a change of group draws a separator and
    // neighbours naming one submenu share it.
    const WindowCommand* previous = nullptr;
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    for (const WindowCommand& c : windowCommands()) {
        // Commands without a menu are skipped before previous is updated, so they never split a
        // group or a submenu.
        if (c.menu.menu.empty()) continue;
        const bool sameMenu = previous && previous->menu.menu == c.menu.menu;
        const bool sameGroup = sameMenu && previous->menu.group == c.menu.group;
        if (!sameMenu) {
            top = menuBar_->addMenu(QString::fromStdString(c.menu.menu));
            // Marks are recomputed whenever a menu opens, so they are never stale.
            connect(top, &QMenu::aboutToShow, commands_.get(), &CommandRegistry::refresh);
        } else if (!sameGroup) {
            top->addSeparator();
        }
        // With no submenu, sub is reset. A submenu is reused only when the previous command is in
        // the same group and names the same submenu, so one submenu name in two different groups
        // makes two submenus.
        if (c.menu.submenu.empty())
            sub = nullptr;
        else if (!sameGroup || previous->menu.submenu != c.menu.submenu)
            sub = top->addMenu(QString::fromStdString(c.menu.submenu));
        // A command with no action adds nothing to the menu but still becomes previous for the
        // next comparison.
        if (QAction* a = commands_->action(QString::fromStdString(c.id)))
            (sub ? sub : top)->addAction(a);
        // The recent files are the window's own list, right after Open.
        if (c.id == "file.open") recentMenu_ = top->addMenu(QStringLiteral("Open Recent"));
        previous = &c;
    }
    rebuildRecentMenu();
    commands_->refresh();
}

void MainWindow::rebuildRecentMenu() {
    if (!recentMenu_) return;
    recentMenu_->clear();
    // At most eight entries. The shown name is the text after the last / or \, so C:\work\a.bsc
    // shows as a.bsc, with the full path as its tooltip.
    const QStringList paths = recentFiles(settings_).mid(0, 8);
    for (const QString& path : paths) {
        const QString name = path.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
        QAction* a = recentMenu_->addAction(name);
        a->setToolTip(path);
        connect(a, &QAction::triggered, this, [this, path] { bridge_->openPath(path); });
    }
    // An empty list still gets a disabled line, so the submenu never opens empty.
    if (paths.isEmpty())
        recentMenu_->addAction(QStringLiteral("No recent files yet"))->setEnabled(false);
    recentMenu_->setToolTipsVisible(true);
}

void MainWindow::toggleStylePanel() {
    // isHidden reflects the panel's own flag rather than whether it is on screen, so this toggle
    // works even while the window is minimised.
    showStylePanel(stylePanel_->isHidden());
    // The next start opens the panel the way it was left.
    storePreference(settings_, QStringLiteral("appearance"), QStringLiteral("styleOpen"),
                    stylePanelShown());
}

void MainWindow::showStylePanel(bool shown) {
    stylePanel_->setVisible(shown);
    commands_->refresh();
}

bool MainWindow::stylePanelShown() const {
    return !stylePanel_->isHidden();
}

void MainWindow::refreshShortcutTexts() {
    rail_->refreshShortcuts();
    dock_->refreshShortcuts();
}

// Restyles everything from one flag: the style sheet, the icon ink of the rail, dock and context
// bar, the header icons, the toggle's icon and tooltip, and the canvas theme, followed by a
// re-render.
void MainWindow::setDark(bool dark, bool store) {
    dark_ = dark;
    if (store) storeAppearanceChoice(settings_, QString::fromLatin1(kThemeKey), dark);
    const Appearance look = dark ? Appearance::Dark : Appearance::Light;
    setStyleSheet(appStyleSheet(look));
    const QColor ink = iconColor(look);
    rail_->setIconColor(ink);
    dock_->setIconColor(ink);
    contextBar_->setIconColor(ink);
    for (auto* b : caption_->findChildren<QToolButton*>(QStringLiteral("headerButton"))) {
        const QString name = b->property("iconName").toString();
        if (!name.isEmpty()) b->setIcon(lineIcon(name, ink, 20));
    }
    themeToggle_->setIcon(lineIcon(dark ? QStringLiteral("sun") : QStringLiteral("moon"), ink, 20));
    themeToggle_->setToolTip(dark ? QStringLiteral("Switch to light paper")
                                  : QStringLiteral("Switch to dark paper"));
    canvas_->engine().theme().applyAppTheme(dark ? AppAppearance::Dark : AppAppearance::Light,
                                            CanvasTone::Warm);
    canvas_->engine().render();
}

void MainWindow::newSheet() {
    bridge_->newSheet();
}

void MainWindow::pasteAt(QPointF point) {
    // clipMemory_ is shared with copySelection and paste, so all three clipboard flows see the
    // same memory.
    showToast(pasteFromClipboard(canvas_->engine(), *host_, point, &clipMemory_).message);
}

void MainWindow::pasteInPlace() {
    engineBridge_->attempt([this] { canvas_->engine().pasteInPlace(); });
}

void MainWindow::showAbout() {
    AboutDialog dialog(
        [this] {
            // Built on demand each time the dialog asks. It holds the current shortcut
            // assignments, the engine's last state and a string with the app and Qt versions and
            // the OS name.
            Json d = Json::object();
            d["preferences"] = Json::object();
            d["preferences"]["shortcuts"] = Json::object();
            for (const auto& [id, keys] : commands_->assignments())
                d["preferences"]["shortcuts"][id.toStdString()] = keys.toStdString();
            d["state"] = canvas_->engine().lastState();
            d["ua"] =
                (QStringLiteral("Bondscape/") + QLatin1String(kVersion) + QStringLiteral(" Qt/") +
                 QLatin1String(qVersion()) + ' ' + QSysInfo::prettyProductName())
                    .toStdString();
            return d;
        },
        this);
    dialog.exec();
}

void MainWindow::showPalette() {
    palette_->open();
}

void MainWindow::showShortcutSettings() {
    // Modal. Focus goes back to the canvas afterwards, so keys reach the sheet again.
    KeyboardSettingsDialog dialog(*commands_, settings_, this);
    dialog.exec();
    canvas_->setFocus();
}

void MainWindow::printSheet() {
    // The printer is made on first use with 12 mm margins and shared with pageSetup, so page-setup
    // choices carry into the next print.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    }
    QPrintDialog dialog(printer_.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    QString error;
    // Only a failed print reports anything; a cancelled dialog returns quietly above.
    if (!bondscape::printSheet(canvas_->engine(), *printer_, &error)) showToast(error);
}

void MainWindow::pageSetup() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    }
    QPageSetupDialog dialog(printer_.get(), this);
    dialog.exec();
}

void MainWindow::toggleSidebar() {
    side_->setCollapsed(!side_->collapsed());
}

bool MainWindow::sidebarShown() const {
    return !side_->collapsed();
}

void MainWindow::showDocumentName(const QString& name) {
    // The name arrives without an extension, and ".bsc" is appended for display.
    docName_->setText(name + QStringLiteral(".bsc"));
}

// A cancelled or blank label does nothing. The engine's autoConnAtom is used as the attachment
// only when it is an integer; otherwise none is passed. A false result from either engine call is
// reported as a missing selection.
void MainWindow::createAbbreviation(bool fragment) {
    bool ok = false;
    const QString label =
        QInputDialog::getText(this,
                              fragment ? QStringLiteral("Create Fragment")
                                       : QStringLiteral("Create Abbreviation"),
                              QStringLiteral("Label"), QLineEdit::Normal, QString(), &ok)
            .trimmed();
    if (!ok || label.isEmpty()) return;
    Engine& engine = canvas_->engine();
    const Json conn = engine.autoConnAtom();
    const std::optional<int> attachment =
        conn.is_number_integer() ? std::optional<int>(conn.get<int>()) : std::nullopt;
    const bool done = fragment ? engine.captureSelectionAsFragment(label.toStdString(), attachment)
                               : engine.abbreviateSelection(label.toStdString(), attachment);
    if (!done) showToast(QStringLiteral("Select a structure first"));
}

void MainWindow::showToast(const QString& text) {
    // Empty messages are dropped, so a flow that succeeds without a message shows no toast.
    if (!text.isEmpty()) toast_->showText(text);
}

void MainWindow::copySelection(bool cut) {
    FlowResult r = copySelectionToClipboard(canvas_->engine(), *host_, &clipMemory_);
    showToast(r.message);
    // Cut deletes only after a successful copy, so a failed copy leaves the selection in place.
    if (r.ok && cut) canvas_->engine().deleteSelected();
}

void MainWindow::paste() {
    showToast(pasteFromClipboard(canvas_->engine(), *host_, std::nullopt, &clipMemory_).message);
}

void MainWindow::showLookup() {
    // Opened non-modally and deleted on close. The dialog itself handles running, stopping and
    // reporting the lookup.
    auto* dialog = new LookupDialog(canvas_->engine(), host_->lookup(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &LookupDialog::armed, this, [this](int) {
        toast_->showText(QStringLiteral("Molecule ready — click the canvas to place"),
                         kLongToastMs);
        canvas_->setFocus();
    });
    dialog->open();
}

void MainWindow::showTemplates() {
    auto* dialog = new TemplatesDialog(canvas_->engine(), settings_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &TemplatesDialog::armed, this, [this](const QString&) {
        toast_->showText(QStringLiteral("Template armed — click the canvas to stamp"));
        canvas_->setFocus();
    });
    dialog->open();
}

void MainWindow::showThemes() {
    auto* dialog = new ThemesDialog(*themes_, dark_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this] { canvas_->setFocus(); });
    dialog->open();
}

void MainWindow::openInitialDocument() {
    bridge_->openInitialDocument();
}

void MainWindow::restoreFullScreen() {
    // Only the stored value "1" restores full screen; the caption is told so that its control
    // shows the matching state.
    if (settings_.value(settings_keys::kFullscreen) == QStringLiteral("1")) {
        showFullScreen();
        caption_->showFullScreenState(true);
    }
}

void MainWindow::toggleFullScreen() {
    const bool goFull = !isFullScreen();
    if (goFull)
        showFullScreen();
    else
        showNormal();
    // Stored on every toggle, and again by requestExit, so the next start reopens in the same
    // mode.
    settings_.setValue(settings_keys::kFullscreen, goFull ? "1" : "0");
    caption_->showFullScreenState(goFull);
}

void MainWindow::toggleMaximise() {
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void MainWindow::requestExit() {
    editors_->commitOpenText(); // typed text counts as work the exit flow must see
    if (!bridge_->confirmExit()) return;
    // Saved only after the exit is confirmed. The host's desktop_exit call finishes the exit,
    // since closeEvent never does.
    settings_.setValue(settings_keys::kFullscreen, isFullScreen() ? "1" : "0");
    host_->call("desktop_exit", Json::object());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window never closes by itself: every close request goes through the exit flow.
    event->ignore();
    requestExit();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // caption_ is checked because title changes can arrive before it exists, as with the title set
    // early in the constructor.
    if (event->type() == QEvent::WindowTitleChange && caption_) caption_->setTitle(windowTitle());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is accepted only when it carries a local file with an openable extension, which is
    // the same test dropEvent uses.
    if (droppedFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (auto path = droppedFile(event->mimeData())) {
        event->acceptProposedAction();
        bridge_->openPath(*path);
    }
}

} // namespace bondscape
