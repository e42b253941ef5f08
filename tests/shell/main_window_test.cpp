/*
 * Exercises MainWindow against a SettingsStore rooted in a fresh temporary directory. It covers
 * the window's frameless geometry and title, the caption bar's tooltips and accessible names, the
 * full-screen toggle stored under settings_keys::kFullscreen, a close flow that emits
 * exitConfirmed instead of closing, and a SheetCanvas that turns mouse and wheel input into Engine
 * camera changes. Each test builds its own window from the fixture's settings, so a stored value
 * carries from one window to the next only within a single test.
 */
#include "shell/caption_bar.h"
#include "shell/main_window.h"
#include "shell/sheet_canvas.h"
#include "host/settings_store.h"

#include <QCloseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Gives every test its own settings directory, so values written by one test never reach another.
class MainWindowTest : public ::testing::Test {
protected:
    // Declared before settings because members are built in declaration order, and settings reads
    // dir.path() while it is being built.
    QTemporaryDir dir;
    SettingsStore settings{dir.path()};
};

// Checks the opening size, the minimum size and the title, then shows that a request below the
// minimum is clamped: asking for 500 x 300 leaves the window at 960 x 640.
TEST_F(MainWindowTest, OpensFramelessAtItsSizeWithItsTitle) {
    MainWindow w(settings);
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.size(), QSize(1440, 900));
    EXPECT_EQ(w.minimumSize(), QSize(960, 640));
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Bondscape — Clean Paper"));
    w.resize(500, 300);
    EXPECT_EQ(w.size(), QSize(960, 640));
}

TEST_F(MainWindowTest, CaptionButtonsCarryTheirTooltipsAndLabels) {
    MainWindow w(settings);
    CaptionBar* bar = w.captionBar();
    // The full-screen button shows the same text as its tooltip and its accessible name, while the
    // other three buttons add "window" to the name.
    struct Case {
        CaptionButton* button;
        const char* tip;
        const char* label;
    } cases[] = {
        {bar->fullScreenButton(), "Enter full screen", "Enter full screen"},
        {bar->minimiseButton(), "Minimise", "Minimise window"},
        {bar->maximiseButton(), "Maximise", "Maximise window"},
        {bar->closeButton(), "Close", "Close window"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->toolTip(), c.tip);
        EXPECT_EQ(c.button->accessibleName(), c.label);
    }
}

// The first window lives in an inner block, so it is destroyed before the stored value is set by
// hand and a second window reads it.
TEST_F(MainWindowTest, FullScreenToggleIsRememberedAndRestored) {
    {
        MainWindow w(settings);
        w.show();
        w.toggleFullScreen();
        EXPECT_EQ(settings.value(settings_keys::kFullscreen), QString("1"));
        // With the macOS caption style, the maximise button carries the full-screen state, so its
        // tooltip is the one checked; other styles use the separate full-screen button.
        CaptionButton* toggle = platformCaptionStyle() == CaptionStyle::MacOS
                                    ? w.captionBar()->maximiseButton()
                                    : w.captionBar()->fullScreenButton();
        EXPECT_EQ(toggle->toolTip(), "Exit full screen");
        w.toggleFullScreen();
        EXPECT_EQ(settings.value(settings_keys::kFullscreen), QString("0"));
        EXPECT_EQ(toggle->toolTip(), "Enter full screen");
    }
    // Writing "1" directly checks that restoring depends only on the stored value. The window is
    // shown before restoreFullScreen is called.
    settings.setValue(settings_keys::kFullscreen, "1");
    MainWindow restored(settings);
    restored.show();
    restored.restoreFullScreen();
    EXPECT_TRUE(restored.windowState() & Qt::WindowFullScreen);
}

// A close event is left unaccepted and the window stays visible. Instead the window emits
// exitConfirmed once and records "0" for full screen.
TEST_F(MainWindowTest, CloseRequestsGoThroughTheExitFlow) {
    MainWindow w(settings);
    w.show();
    QSignalSpy exits(&w, &MainWindow::exitConfirmed);
    QCloseEvent close;
    QCoreApplication::sendEvent(&w, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(settings.value(settings_keys::kFullscreen), QString("0"));

    // A click on the caption's close button goes through the same flow, which raises the signal
    // count to 2.
    QTest::mouseClick(w.captionBar()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(exits.count(), 2);
}

TEST_F(MainWindowTest, TheCanvasFeedsTheEngine) {
    MainWindow w(settings);
    w.show();
    SheetCanvas* canvas = w.canvas();
    // Waiting for the window to be exposed gives the canvas its real size before the engine's view
    // width is compared with it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Engine& engine = canvas->engine();
    EXPECT_EQ(engine.view().width, canvas->width());
    // A middle-button drag pans the sheet.
    const QPoint start(200, 200);
    QTest::mousePress(canvas, Qt::MiddleButton, {}, start);
    // The move is built by hand so that its buttons state holds the middle button, which is what
    // makes it part of the drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(246, 200), canvas->mapToGlobal(QPointF(246, 200)),
                     Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::MiddleButton, {}, QPoint(246, 200));
    // A drag of 46 pixels to the right, from x 200 to 246, leaves the camera centre x at -1.
    EXPECT_DOUBLE_EQ(engine.camera().cx, -1);
    // One wheel notch towards the screen zooms in by 1.1.
    QWheelEvent wheel(QPointF(300, 300), canvas->mapToGlobal(QPointF(300, 300)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas, &wheel);
    EXPECT_NEAR(engine.getZoom(), 1.1, 1e-12);
    // The canvas paints the engine's frame without trouble.
    QImage shot = canvas->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

} // namespace
} // namespace bondscape
