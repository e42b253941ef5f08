// bondscape-cli convert IN OUT [IN OUT ...] [options]: between the formats the program reads
// and writes, and to SVG, PNG, TIFF and PDF pictures (SVG and PNG carry the drawing, so they
// open again).
#include "cli/cli_common.h"
#include "cli/convert_batch.h"
#include "engine/facade/engine_picture_export.h"
#include "engine/facade/headless_host.h"
#include "engine/themes/builtin_themes.h"
#include "host/custom_themes.h"
#include "host/settings_store.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bondscape::cli {
namespace {

const char* const kUsage = "Usage: bondscape-cli convert IN OUT [IN OUT ...] [--scale N | --dpi N]"
                           " [--transparent] [--text-as-paths] [--theme KEY] [--jobs N]";

struct ConvertArgs {
    std::vector<std::string> paths; // IN OUT pairs
    std::vector<int> notForwarded;  // the arguments a batch hands out itself (paths, --jobs)
    int jobs = 1;
    PictureOptions picture;
    bool scaleGiven = false;
    std::optional<std::string> theme;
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
        } else if (a == "--theme") {
            if (i + 1 >= argc || !*argv[i + 1]) throw CliError("--theme needs a theme key.");
            args.theme = argv[++i];
        } else if (a == "--jobs") {
            args.jobs = jobsArgument(i + 1 < argc ? argv[i + 1] : nullptr);
            args.notForwarded.push_back(i++);
            args.notForwarded.push_back(i);
        } else {
            args.paths.push_back(a);
            args.notForwarded.push_back(i);
        }
    }
    if (args.paths.size() < 2 || args.paths.size() % 2) throw CliError(kUsage);
    // A resolution fixes the pixel count for the picture's printed size; a scale as well
    // would contradict it.
    if (args.scaleGiven && args.picture.dpi > 0)
        throw CliError("Give either --scale or --dpi, not both.");
    return args;
}

// A built-in theme, or one the user saved in the program.
void applyTheme(Engine& engine, const std::string& key) {
    engine.setCustomThemes(loadCustomThemes(SettingsStore()));
    if (engine.applyJournalStyle(key)) return;
    std::string shown;
    for (char c : key.substr(0, 64))
        shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    std::string known;
    for (const ThemeRecord& t : builtinThemes())
        known += (known.empty() ? "" : ", ") + t.key;
    throw CliError("There is no theme with the key \"" + shown + "\"; use one of " + known +
                   " or the key of a saved theme.");
}

} // namespace

int runConvert(int argc, char** argv) {
    const ConvertArgs args = parseConvertArgs(argc, argv);
    if (args.paths.size() > 2)
        return convertBatch(argc, argv, args.paths, args.notForwarded, args.jobs);
    const std::string& in = args.paths[0];
    const std::string& out = args.paths[1];
    HeadlessHost host;
    Engine engine(host);
    openInto(engine, in);
    if (args.theme) applyTheme(engine, *args.theme);
    const FileFormat& format = writableFormat(out);
    FileWrite written = format.write(engine, args.picture);
    if (!written.bytes) {
        std::string message = std::move(written.error);
        // A picture too large at this scale may fit at a smaller one.
        if (!message.empty() && message.back() == ')' && format.picture &&
            (*format.picture == PictureFormat::Png || *format.picture == PictureFormat::Tiff))
            if (auto fits = largestPictureScale(engine, args.picture)) {
                char hint[96];
                std::snprintf(hint, sizeof hint, "; --scale %g or less fits", *fits);
                message.insert(message.size() - 1, hint);
            }
        throw CliError(message);
    }
    writeFile(out, *written.bytes);
    return 0;
}

} // namespace bondscape::cli
