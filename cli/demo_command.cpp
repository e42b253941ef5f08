// bondscape-cli demo DIR: the headless demonstration. Caffeine is loaded and what the program
// makes of it is written to DIR.
#include "cli/cli_common.h"
#include "engine/engine_picture_export.h"
#include "engine/headless_host.h"

#include <QDir>

namespace bondscape::cli {

int runDemo(int argc, char** argv) {
    if (argc < 1) throw CliError("Usage: bondscape-cli demo DIR");
    const QString dir = QDir(QString::fromLocal8Bit(argv[0])).absolutePath();
    if (!QDir().mkpath(dir)) throw CliError("Could not create " + dir.toStdString());
    HeadlessHost host;
    Engine engine(host);
    engine.loadCaffeine();
    const std::string docPath = (dir + "/caffeine.bsc").toStdString();
    writeFile(docPath, engine.exportMolvane());

    const std::string molPath = (dir + "/caffeine.mol").toStdString();
    writeFile(molPath, molfileText(engine));

    const std::string svgPath = (dir + "/caffeine.svg").toStdString();
    writeFile(svgPath, pictureBytes(engine, PictureFormat::Svg));
    const std::string pngPath = (dir + "/caffeine.png").toStdString();
    writeFile(pngPath, pictureBytes(engine, PictureFormat::Png));

    Json out = Json::object();
    out["folder"] = dir.toStdString();
    out["files"] = Json::array({docPath, molPath, svgPath, pngPath});
    out["counts"] = sheetCounts(engine.mol());
    out["chem"] = engine.getChemistry();
    printJson(out);
    return 0;
}

} // namespace bondscape::cli
