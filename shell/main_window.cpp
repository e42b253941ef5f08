#include "shell/main_window.h"

#include "engine/sheet_from_file.h"
#include "shell/caption_bar.h"
#include "shell/clipboard_flow.h"
#include "shell/desktop_bridge.h"
#include "shell/lookup_dialog.h"
#include "shell/native_file_dialogs.h"
#include "shell/sheet_canvas.h"
#include "shell/templates_dialog.h"
#include "shell/toast.h"
#include "shell/unsaved_changes_dialog.h"
#include "src/desktop_host.h"
#include "src/recent_files.h"
#include "src/settings_store.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace bondscape {

class WindowBridgeUi : public BridgeUi {
public:
    explicit WindowBridgeUi(MainWindow& w) : w_(w) {}
    void toast(const QString& text) override { w_.toast()->showText(text); }
    UnsavedChoice askUnsavedChanges() override { return UnsavedChangesDialog::ask(&w_); }
    void documentNamed(const QString& name) override {
        w_.setWindowTitle(name + QStringLiteral(" — Bondscape"));
    }
    void recentFilesChanged() override { Q_EMIT w_.recentFilesChanged(); }

private:
    MainWindow& w_;
};

namespace {

std::optional<QString> droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        const std::string ext = "." + QFileInfo(path).suffix().toLower().toStdString();
        if (isOpenableExtension(ext)) return path;
    }
    return std::nullopt;
}

} // namespace

MainWindow::MainWindow(SettingsStore& settings, QStringList arguments, FileDialogs* dialogs,
                       QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint), settings_(settings) {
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
    // The light application theme with its warm canvas tone.
    canvas_->engine().theme().applyAppTheme(AppAppearance::Light, CanvasTone::Warm);
    column->addWidget(caption_);
    column->addWidget(canvas_, 1);
    setCentralWidget(central);
    toast_ = new Toast(central);

    if (!dialogs) {
        nativeDialogs_ = std::make_unique<NativeFileDialogs>(this);
        dialogs = nativeDialogs_.get();
    }
    DesktopHostOptions options;
    options.arguments = std::move(arguments);
    options.settings = &settings_;
    options.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    options.exit = [this] { Q_EMIT exitConfirmed(); };
    host_ = std::make_unique<DesktopHost>(*dialogs, std::move(options));
    bridgeUi_ = std::make_unique<WindowBridgeUi>(*this);
    bridge_ = std::make_unique<DesktopBridge>(canvas_->engine(), *host_, settings_, *bridgeUi_);

    Engine& engine = canvas_->engine();
    StructureLookup& lookup = host_->lookup();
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
    dirtyCheck_.setSingleShot(true);
    dirtyCheck_.setInterval(150);
    connect(&dirtyCheck_, &QTimer::timeout, this, [this] { bridge_->refreshDirty(); });
    engine.subscribe([this](const Json&) { dirtyCheck_.start(); });

    buildFileMenu();
    connect(this, &MainWindow::recentFilesChanged, this, &MainWindow::rebuildRecentMenu);

    connect(caption_, &CaptionBar::fullScreenRequested, this, &MainWindow::toggleFullScreen);
    connect(caption_, &CaptionBar::minimiseRequested, this, &QWidget::showMinimized);
    connect(caption_, &CaptionBar::maximiseRequested, this, [this] {
        if (platformCaptionStyle() == CaptionStyle::MacOS)
            toggleFullScreen();
        else
            toggleMaximise();
    });
    connect(caption_, &CaptionBar::closeRequested, this, &MainWindow::requestExit);
    auto* f11 = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(f11, &QShortcut::activated, this, &MainWindow::toggleFullScreen);
    canvas_->setFocus();
}

MainWindow::~MainWindow() {
    // The engine goes with the canvas; its fetcher must not outlive the host's lookup.
    host_->lookup().cancel();
}

void MainWindow::buildFileMenu() {
    fileButton_ = new QToolButton(caption_);
    fileButton_->setText(QStringLiteral("File"));
    fileButton_->setPopupMode(QToolButton::InstantPopup);
    fileButton_->setAutoRaise(true);
    fileMenu_ = new QMenu(fileButton_);
    fileButton_->setMenu(fileMenu_);
    caption_->contentLayout()->insertWidget(0, fileButton_);

    auto add = [this](const QString& text, QKeySequence keys, auto slot,
                      Qt::ShortcutContext context = Qt::WindowShortcut) {
        QAction* a = fileMenu_->addAction(text);
        a->setShortcut(keys);
        a->setShortcutContext(context);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Open and save work even while a text field has focus.
    add(
        QStringLiteral("Open…"), QKeySequence(QStringLiteral("Ctrl+O")),
        [this] { bridge_->open(); }, Qt::ApplicationShortcut);
    recentMenu_ = fileMenu_->addMenu(QStringLiteral("Open Recent"));
    rebuildRecentMenu();
    add(
        QStringLiteral("Save"), QKeySequence(QStringLiteral("Ctrl+S")),
        [this] { bridge_->save(false); }, Qt::ApplicationShortcut);
    add(
        QStringLiteral("Save As…"), QKeySequence(QStringLiteral("Ctrl+Shift+S")),
        [this] { bridge_->save(true); }, Qt::ApplicationShortcut);
    fileMenu_->addSeparator();
    add(QStringLiteral("Add structure from PubChem…"), QKeySequence(), [this] { showLookup(); });
    add(QStringLiteral("Templates…"), QKeySequence(), [this] { showTemplates(); });
    QMenu* exportMenu = fileMenu_->addMenu(QStringLiteral("Export"));
    auto exportAction = [this, exportMenu](const QString& text, ExportKind kind) {
        connect(exportMenu->addAction(text), &QAction::triggered, this,
                [this, kind] { bridge_->exportSheet(kind); });
    };
    exportAction(QStringLiteral("Export SVG"), ExportKind::Svg);
    exportAction(QStringLiteral("Export PNG"), ExportKind::Png);
    exportAction(QStringLiteral("Export MOL"), ExportKind::Mol);
    fileMenu_->addSeparator();
    add(QStringLiteral("Cut"), QKeySequence(QStringLiteral("Ctrl+X")),
        [this] { copySelection(true); });
    add(QStringLiteral("Copy"), QKeySequence(QStringLiteral("Ctrl+C")),
        [this] { copySelection(false); });
    add(QStringLiteral("Paste"), QKeySequence(QStringLiteral("Ctrl+V")), [this] { paste(); });
    fileMenu_->addSeparator();
    add(QStringLiteral("Exit"), QKeySequence(), [this] { requestExit(); });
}

void MainWindow::rebuildRecentMenu() {
    if (!recentMenu_) return;
    recentMenu_->clear();
    const QStringList paths = recentFiles(settings_).mid(0, 8);
    for (const QString& path : paths)
        connect(recentMenu_->addAction(QFileInfo(path).fileName()), &QAction::triggered, this,
                [this, path] { bridge_->openPath(path); });
    recentMenu_->setEnabled(!paths.isEmpty());
}

void MainWindow::showToast(const QString& text) {
    if (!text.isEmpty()) toast_->showText(text);
}

void MainWindow::copySelection(bool cut) {
    FlowResult r = copySelectionToClipboard(canvas_->engine(), *host_);
    showToast(r.message);
    if (r.ok && cut) canvas_->engine().deleteSelected();
}

void MainWindow::paste() {
    showToast(pasteFromClipboard(canvas_->engine(), *host_, std::nullopt).message);
}

void MainWindow::showLookup() {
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

void MainWindow::openInitialDocument() {
    bridge_->openInitialDocument();
}

void MainWindow::restoreFullScreen() {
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
    if (!bridge_->confirmExit()) return;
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
    if (event->type() == QEvent::WindowTitleChange && caption_) caption_->setTitle(windowTitle());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    if (auto path = droppedFile(event->mimeData())) {
        event->acceptProposedAction();
        bridge_->openPath(*path);
    }
}

} // namespace bondscape
