// bondscape-cli convert IN OUT [options]: between the formats the program reads and writes,
// and to SVG, PNG, TIFF and PDF pictures (SVG and PNG carry the drawing, so they open again).
#include "cli/cli_common.h"
#include "engine/headless_host.h"
#include "src/picture_files.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace bondscape::cli {
namespace {

const char* const kUsage =
    "Usage: bondscape-cli convert IN OUT [--scale N | --dpi N] [--transparent] [--text-as-paths]";

struct ConvertArgs {
    std::string in, out;
    PictureOptions picture;
    bool scaleGiven = false;
};

double positiveNumber(int argc, char** argv, int& i, const std::string& option) {
    char* end = nullptr;
    const double v = i + 1 < argc ? std::strtod(argv[i + 1], &end) : 0;
    if (i + 1 >= argc || end == argv[i + 1] || *end || !std::isfinite(v) || v <= 0)
        throw CliError(option + " needs a positive number.");
    ++i;
    return v;
}

// Every option of the command is read here.
ConvertArgs parseConvertArgs(int argc, char** argv) {
    ConvertArgs args;
    std::vector<std::string> paths;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--transparent") {
            args.picture.transparent = true;
        } else if (a == "--text-as-paths") {
            args.picture.textAsPaths = true;
        } else if (a == "--scale") {
            args.picture.scale = positiveNumber(argc, argv, i, a);
            args.scaleGiven = true;
        } else if (a == "--dpi") {
            args.picture.dpi = positiveNumber(argc, argv, i, a);
        } else {
            paths.push_back(a);
        }
    }
    if (paths.size() != 2) throw CliError(kUsage);
    // A resolution fixes the pixel count for the picture's printed size; a scale as well
    // would contradict it.
    if (args.scaleGiven && args.picture.dpi > 0)
        throw CliError("Give either --scale or --dpi, not both.");
    args.in = paths[0];
    args.out = paths[1];
    return args;
}

} // namespace

int runConvert(int argc, char** argv) {
    const ConvertArgs args = parseConvertArgs(argc, argv);
    HeadlessHost host;
    Engine engine(host);
    openInto(engine, args.in);
    const std::string ext = extensionOf(args.out);
    if (ext == ".bsc") {
        writeFile(args.out, engine.exportMolvane());
    } else if (ext == ".mol") {
        writeFile(args.out, molfileText(engine));
    } else if (ext == ".sdf") {
        writeFile(args.out, molfileText(engine) + "$$$$\n");
    } else if (isPictureFile(QString::fromStdString(args.out))) {
        const QString error =
            writePictureFile(engine, QString::fromStdString(args.out), args.picture);
        if (!error.isEmpty()) throw CliError(error.toStdString());
    } else {
        throw CliError("Cannot write " + (ext.empty() ? args.out : ext) + " files");
    }
    return 0;
}

} // namespace bondscape::cli
