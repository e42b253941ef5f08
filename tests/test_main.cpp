// Test entry point shared by every test program: a headless Qt application and a private
// settings folder, so no test touches the display or the user's own settings.
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#if defined(BONDSCAPE_TEST_APP_WIDGETS)
#include <QApplication>
using TestApp = QApplication;
#else
#include <QGuiApplication>
using TestApp = QGuiApplication;
#endif

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir configDir;
    setenv("BONDSCAPE_CONFIG_DIR", configDir.path().toUtf8().constData(), 1);
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
