// bondscape-cli: the headless front end over the engine, for batch conversion and for driving
// the program from scripts and tests. Output is JSON on stdout; an error is one line on stderr.
#include "cli/cli_common.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void usage() {
    std::fputs("Usage: bondscape-cli COMMAND ...\n"
               "  info FILE... [--jobs N]      what each document holds (JSON per file,\n"
               "                               one line per .sdf record)\n"
               "  convert IN OUT [IN OUT ...] [--scale N | --dpi N] [--transparent]\n"
               "          [--text-as-paths] [--theme KEY] [--jobs N]\n"
               "                               convert between document formats and to\n"
               "                               .svg, .png, .tif and .pdf pictures, optionally\n"
               "                               in a built-in or saved theme\n"
               "  run SCRIPT.json [--doc FILE] [--size WxH] [--out FILE]\n"
               "                               replay engine operations and input events\n"
               "  demo DIR                     write the caffeine demonstration into DIR\n"
               "  host COMMAND ARGS-JSON [--dialog-answer PATH|cancel] [-- ARGUMENTS...]\n"
               "                               run one desktop host command\n",
               stderr);
}

// Qt's own notices (missing runtime folders, font fallbacks) are not this tool's output: only
// real failures reach stderr.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quietMessages);
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        usage();
        return 2;
    }
    const std::string command = argv[1];
    int rest = argc - 2;
    char** args = argv + 2;
    try {
        if (command == "info") return bondscape::cli::runInfo(rest, args);
        if (command == "convert") return bondscape::cli::runConvert(rest, args);
        if (command == "run") return bondscape::cli::runScript(rest, args);
        if (command == "demo") return bondscape::cli::runDemo(rest, args);
        if (command == "host") return bondscape::cli::runHost(rest, args);
        if (command == "--help" || command == "-h" || command == "help") {
            usage();
            return 0;
        }
        std::fprintf(stderr, "Unknown command: %s\n", command.c_str());
        usage();
        return 2;
    } catch (const bondscape::cli::CliError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
