// bondscape-cli info FILE...: what each document holds, with its chemistry summary; an .sdf
// file gives one line per record.
#include "cli/cli_common.h"
#include "engine/headless_host.h"
#include "engine/molfile/molfile_reader.h"

namespace bondscape::cli {

int runInfo(int argc, char** argv) {
    if (argc < 1) throw CliError("Usage: bondscape-cli info FILE...");
    for (int i = 0; i < argc; ++i) {
        if (extensionOf(argv[i]) == ".sdf") {
            // One line per record; a record that cannot be read says why and the rest go on.
            for (const auto& record : splitSdfRecords(readTextFile(argv[i]))) {
                HeadlessHost host;
                Engine engine(host);
                try {
                    loadStructureInto(engine, record);
                    printJson(sheetInfo(engine));
                } catch (const CliError& e) {
                    Json err = Json::object();
                    err["error"] = e.what();
                    printJson(err);
                }
            }
            continue;
        }
        HeadlessHost host;
        Engine engine(host);
        openInto(engine, argv[i]);
        printJson(sheetInfo(engine));
    }
    return 0;
}

} // namespace bondscape::cli
