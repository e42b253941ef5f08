// bondscape-cli info FILE...: what each document holds.
#include "cli/cli_common.h"
#include "engine/headless_host.h"

namespace bondscape::cli {

int runInfo(int argc, char** argv) {
    if (argc < 1) throw CliError("Usage: bondscape-cli info FILE...");
    for (int i = 0; i < argc; ++i) {
        HeadlessHost host;
        Engine engine(host);
        openInto(engine, argv[i]);
        Json out = Json::object();
        out["counts"] = sheetCounts(engine.mol());
        printJson(out);
    }
    return 0;
}

} // namespace bondscape::cli
