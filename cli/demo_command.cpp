// bondscape-cli demo DIR: the headless demonstration. Caffeine is loaded and what the program
// makes of it is written to DIR.
#include "cli/cli_common.h"
#include "engine/facade/headless_host.h"

#include <QDir>

namespace bondscape::cli {

int runDemo(int argc, char** argv) {
    if (argc < 1) throw CliError("Usage: bondscape-cli demo DIR");
    const QString dir = QDir(QString::fromLocal8Bit(argv[0])).absolutePath();
    if (!QDir().mkpath(dir)) throw CliError("Could not create " + dir.toStdString());
    HeadlessHost host;
    Engine engine(host);
    engine.loadCaffeine();
    // One file of each kind the program writes and reads back.
    Json files = Json::array();
    for (const char* name : {"caffeine.bsc", "caffeine.mol", "caffeine.svg", "caffeine.png"}) {
        const std::string path = (dir + "/" + name).toStdString();
        writeSheetFile(engine, path, writableFormat(path));
        files.push_back(path);
    }

    Json out = Json::object();
    out["folder"] = dir.toStdString();
    out["files"] = std::move(files);
    out["counts"] = sheetCounts(engine.mol());
    out["chem"] = engine.getChemistry();
    printJson(out);
    return 0;
}

} // namespace bondscape::cli
