// Structures looked up by name, SMILES or CAS number: the host fetches the structure-data
// text, the engine reads it and arms it as a template for the next click.
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/molfile/molfile_reader.h"

namespace bondscape {

namespace {

Json failure(const std::string& error) {
    Json out = Json::object();
    out["ok"] = false;
    out["error"] = error;
    return out;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

} // namespace

Json Engine::armStructureData(const std::string& text) {
    CtabRead read = readConnectionTable(text);
    if (!read.ctab) return failure(read.error);
    Json data = templateFromCtab(*read.ctab, edit_.bondLen);
    if (!armTemplate(data)) return failure("No atoms in structure data");
    Json out = Json::object();
    out["ok"] = true;
    out["atomCount"] = data["atoms"].size();
    out["armed"] = true;
    return out;
}

void Engine::importStructureByQuery(const std::string& kind, const std::string& query,
                                    std::function<void(const Json&)> done) {
    auto reply = [&done](const Json& result) {
        if (done) done(result);
    };
    const std::string q = trimmed(query);
    if (q.empty()) return reply(failure("Enter a value first"));
    if (!fetcher_) return reply(failure("Structure lookup is not available here."));
    std::weak_ptr<int> alive = alive_;
    fetcher_(kind, q, [this, alive, done = std::move(done)](const LookupOutcome& outcome) {
        if (alive.expired()) return;
        Json result = outcome.text ? armStructureData(*outcome.text) : failure(outcome.error);
        if (done) done(result);
    });
}

void registerLookupOperations(OperationRegistry& r) {
    r.add("armStructureData", {textArg("text")},
          [](Engine& e, const Args& a) { return e.armStructureData(a.text(0)); });
    // A fetcher that answers at once (the command-line tool's) gives the result here; one that
    // answers later leaves {pending: true} and arms the structure when its answer comes.
    r.add("importStructureByQuery", {textArg("kind", "name"), textArg("query", "")},
          [](Engine& e, const Args& a) {
              auto result = std::make_shared<Json>(Json{{"pending", true}});
              e.importStructureByQuery(a.text(0), a.text(1),
                                       [result](const Json& answer) { *result = answer; });
              return *result;
          });
}

} // namespace bondscape
