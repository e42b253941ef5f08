// bondscape-cli convert IN OUT: between the formats the program reads and writes.
#include "cli/cli_common.h"
#include "engine/headless_host.h"

namespace bondscape::cli {

int runConvert(int argc, char** argv) {
    if (argc < 2) throw CliError("Usage: bondscape-cli convert IN OUT");
    const std::string in = argv[0], out = argv[1];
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
    else
        throw CliError("Cannot write " + (ext.empty() ? out : ext) + " files");
    return 0;
}

} // namespace bondscape::cli
