// Bondscape: the desktop editor for chemical structure diagrams.
#include "shell/main_window.h"
#include "host/settings_store.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bondscape"));
    QApplication::setApplicationVersion(QStringLiteral("0.4.14"));
    QApplication::setOrganizationName(QStringLiteral("Bondscape contributors"));
    QApplication::setDesktopFileName(QStringLiteral("com.bondscape.desktop"));

    bondscape::SettingsStore settings;
    // The window gets the command-line arguments without the program name, since mid(1) drops the
    // first entry; settings is declared first, so it outlives the window.
    bondscape::MainWindow window(settings, QCoreApplication::arguments().mid(1));
    // Closing the window does not end the program by itself; only exitConfirmed stops the event
    // loop, and exec then returns 0 from main.
    QObject::connect(&window, &bondscape::MainWindow::exitConfirmed, &app,
                     [] { QCoreApplication::exit(0); });
    window.show();
    // These steps run after show() and before the event loop starts.
    window.restoreFullScreen();
    window.openInitialDocument();
    return QApplication::exec();
}
