#include "shell/main_window.h"

#include "shell/caption_bar.h"
#include "shell/sheet_canvas.h"
#include "src/settings_store.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace bondscape {

MainWindow::MainWindow(SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint), settings_(settings) {
    setWindowTitle(QStringLiteral("Bondscape — Clean Paper"));
    resize(kInitialWidth, kInitialHeight);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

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
    settings_.setValue(settings_keys::kFullscreen, isFullScreen() ? "1" : "0");
    Q_EMIT exitConfirmed();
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

} // namespace bondscape
