// A `bondscape-cli run` script: any list of steps runs on a fresh engine, and a step either
// does its work or is refused with a sentence naming it; nothing else escapes. The sheet it
// leaves behind is a document that opens again.
#include "cli/cli_common.h"
#include "engine/model/document_format.h"
#include "engine/facade/headless_host.h"
#include "engine/model/json_text.h"
#include "fuzz/fuzz_targets.h"

namespace bondscape::fuzz {

int fuzzCliScript(const std::uint8_t* data, std::size_t size) {
    auto steps = parseJsonText(asText(data, size));
    if (!steps) return 0;
    if (steps->is_object() && steps->contains("steps")) steps = Json((*steps)["steps"]);
    if (!steps->is_array()) return 0;
    HeadlessHost host;
    Engine engine(host);
    // Scripts here never reach the network.
    engine.setStructureFetcher([](const std::string&, const std::string&,
                                  std::function<void(const Engine::LookupOutcome&)> done) {
        done(Engine::LookupOutcome{std::nullopt, "offline"});
    });
    for (std::size_t i = 0; i < steps->size() && i < 32; ++i) {
        try {
            (void)cli::runStep(engine, (*steps)[i], i);
        } catch (const cli::CliError& e) {
            FUZZ_CHECK(std::string(e.what()).rfind("Step ", 0) == 0);
        }
    }
    OpenedText reopened = openDocumentText(engine.exportMolvane());
    if (!reopened.sheet)
        fuzzFailure(("the sheet does not open again: " + reopened.detail).c_str(), __FILE__,
                    __LINE__);
    return 0;
}

} // namespace bondscape::fuzz
