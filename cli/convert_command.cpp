// bondscape-cli convert IN OUT [IN OUT ...] [--scale N] [--transparent] [--jobs N]: between
// the formats the program reads and writes, and to SVG and PNG pictures.
#include "cli/cli_common.h"
#include "cli/convert_batch.h"
#include "engine/headless_host.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace bondscape::cli {

int runConvert(int argc, char** argv) {
    const char* usage =
        "Usage: bondscape-cli convert IN OUT [IN OUT ...] [--scale N] [--transparent] [--jobs N]";
    std::vector<std::string> paths;
    std::vector<int> notForwarded; // the arguments a batch hands out itself (paths, --jobs)
    int jobs = 1;
    double scale = 2;
    bool transparent = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--transparent") {
            transparent = true;
        } else if (a == "--scale") {
            char* end = nullptr;
            scale = i + 1 < argc ? std::strtod(argv[i + 1], &end) : 0;
            if (i + 1 >= argc || end == argv[i + 1] || *end || !std::isfinite(scale) || scale <= 0)
                throw CliError("--scale needs a positive number.");
            ++i;
        } else if (a == "--jobs") {
            jobs = jobsArgument(i + 1 < argc ? argv[i + 1] : nullptr);
            notForwarded.push_back(i++);
            notForwarded.push_back(i);
        } else {
            paths.push_back(a);
            notForwarded.push_back(i);
        }
    }
    if (paths.size() < 2 || paths.size() % 2) throw CliError(usage);
    if (paths.size() > 2) return convertBatch(argc, argv, paths, notForwarded, jobs);
    const std::string in = paths[0], out = paths[1];
    HeadlessHost host;
    Engine engine(host);
    openInto(engine, in);
    const std::string ext = extensionOf(out);
    if (ext == ".bsc")
        writeFile(out, engine.exportMolvane());
    else if (ext == ".mol")
        writeFile(out, molfileText(engine));
    else if (ext == ".sdf")
        writeFile(out, molfileText(engine) + "$$$$\n");
    else if (ext == ".svg")
        writeFile(out, engine.exportSVG(false, transparent));
    else if (ext == ".png")
        writeFile(out, pngBytes(engine, scale, transparent));
    else
        throw CliError("Cannot write " + (ext.empty() ? out : ext) + " files");
    return 0;
}

} // namespace bondscape::cli
