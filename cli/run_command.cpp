// bondscape-cli run SCRIPT.json [--doc FILE] [--size WxH] [--out FILE]: replays operations, the
// window's commands and input events on an off-screen engine and prints the final state,
// document and step results.
#include "cli/cli_common.h"
#include "engine/facade/headless_host.h"
#include "engine/model/json_text.h"
#include "engine/facade/operations.h"
#include "host/settings_store.h"
#include "host/structure_lookup.h"
#include "host/window_commands.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace bondscape::cli {
namespace {

// A field of an input step: a finite number, or the fallback when the step leaves it out.
double number(const Json& step, const char* key, double fallback = 0) {
    auto it = step.find(key);
    if (it == step.end() || it->is_null()) return fallback;
    // A string, a boolean, NaN or an infinity is rejected rather than replaced by the fallback.
    // The message has no step prefix here because runStep adds it.
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        throw CliError(std::string("\"") + key + "\" must be a finite number");
    return it->get<double>();
}
// Only a JSON true counts. A number 1, the string "true" or a missing key all give false, so the
// modifier flags never throw.
bool boolean(const Json& step, const char* key) {
    auto it = step.find(key);
    return it != step.end() && it->is_boolean() && it->get<bool>();
}

PointerEvent pointerFrom(const Json& step) {
    PointerEvent ev;
    ev.x = number(step, "x");
    ev.y = number(step, "y");
    // A missing button reads as 0. A fractional value such as 1.5 fails the check below.
    const double button = number(step, "button");
    if (button != 0 && button != 1 && button != 2) throw CliError("\"button\" must be 0, 1 or 2");
    // 0 maps to Primary, 1 to Middle and 2 to Secondary.
    ev.button = button == 1   ? PointerButton::Middle
                : button == 2 ? PointerButton::Secondary
                              : PointerButton::Primary;
    ev.shift = boolean(step, "shift");
    ev.ctrl = boolean(step, "ctrl");
    return ev;
}

// Runs one step; its return value goes into "results".
Json runStepUnchecked(Engine& engine, const Json& step, std::size_t index) {
    // Steps are numbered from 1 in messages, so index 0 prints "Step 1: ".
    auto where = [&] { return "Step " + std::to_string(index + 1) + ": "; };
    if (!step.is_object()) throw CliError(where() + "a step must be an object");
    // The keys are tried in a fixed order: op, command, pointer, dblclick, wheel, key, wait. A
    // step holding several of them runs only the first that matches.
    if (auto op = step.find("op"); op != step.end()) {
        if (!op->is_string()) throw CliError(where() + "\"op\" must be a name");
        Json args = step.value("args", Json::array());
        // A missing args gives an empty list, and a single non-array value is wrapped, so "args":
        // 5 calls the operation with [5].
        if (!args.is_array()) args = Json::array({args});
        try {
            return callOperation(engine, op->get<std::string>(), args);
        } catch (const OperationError& e) {
            throw CliError(where() + e.what());
        }
    }
    if (auto id = step.find("command"); id != step.end()) {
        if (!id->is_string()) throw CliError(where() + "\"command\" must be a command id");
        const WindowCommand* command = findWindowCommand(id->get<std::string>());
        if (!command)
            throw CliError(where() + "There is no command named " + id->get<std::string>() + ".");
        try {
            CommandOutcome outcome = runWindowCommand(engine, *command);
            // A refusal is not an error. The script goes on, and the step's result is {"refused":
            // reason} instead of the command's answer.
            if (outcome.refusal.empty()) return outcome.answer;
            Json refused = Json::object();
            refused["refused"] = outcome.refusal;
            return refused;
        } catch (const OperationError& e) {
            throw CliError(where() + e.what());
        }
    }
    if (auto p = step.find("pointer"); p != step.end()) {
        // A non-string kind becomes empty and reaches the unknown-event error. pointerFrom runs
        // first, though, so a bad coordinate or button is reported before the kind.
        const std::string kind = p->is_string() ? p->get<std::string>() : "";
        PointerEvent ev = pointerFrom(step);
        if (kind == "down")
            engine.pointerDown(ev);
        else if (kind == "move")
            engine.pointerMove(ev);
        else if (kind == "up")
            engine.pointerUp(ev);
        else if (kind == "cancel")
            engine.pointerCancel();
        else if (kind == "leave")
            engine.pointerLeave();
        else
            throw CliError(where() + "unknown pointer event " + kind);
        return nullptr;
    }
    if (step.contains("dblclick")) {
        const Json& d = step["dblclick"];
        // dblclick may hold its own object with x, y, button and modifiers; any other value, such
        // as true, reads those fields from the step itself.
        engine.doublePress(pointerFrom(d.is_object() ? d : step));
        return nullptr;
    }
    if (step.contains("wheel")) {
        WheelEvent ev;
        // The wheel field is itself the delta, and "wheel": null gives a delta of 0.
        ev.delta = number(step, "wheel");
        ev.x = number(step, "x");
        ev.y = number(step, "y");
        ev.shift = boolean(step, "shift");
        ev.ctrl = boolean(step, "ctrl");
        engine.wheel(ev);
        return nullptr;
    }
    if (auto k = step.find("key"); k != step.end()) {
        if (!k->is_string()) throw CliError(where() + "\"key\" must be a key name");
        KeyEvent ev;
        ev.key = k->get<std::string>();
        ev.shift = boolean(step, "shift");
        ev.ctrl = boolean(step, "ctrl");
        // A key step is a press and release unless it asks for just one of them.
        bool onlyDown = boolean(step, "down"), onlyUp = boolean(step, "up");
        // The first call sends ev as built, and the second sends it with down cleared. With
        // down:true only the first runs, with up:true only the second, and with both set nothing
        // is sent.
        if (!onlyUp) engine.key(ev);
        if (!onlyDown) {
            ev.down = false;
            engine.key(ev);
        }
        return nullptr;
    }
    if (step.contains("wait")) {
        const double ms = number(step, "wait");
        // Zero is allowed and a null wait counts as 0; only a negative value is rejected.
        if (ms < 0) throw CliError("\"wait\" must not be negative");
        engine.advanceClock(ms);
        return nullptr;
    }
    throw CliError(where() + "not an operation or an input event");
}

} // namespace

// Makes every CliError carry the step prefix exactly once. Messages built with where() pass
// unchanged, and the rest gain it: a bad "x" in the third step becomes "Step 3: \"x\" must be a
// finite number".
Json runStep(Engine& engine, const Json& step, std::size_t index) {
    try {
        return runStepUnchecked(engine, step, index);
    } catch (const CliError& e) {
        const std::string prefix = "Step " + std::to_string(index + 1) + ": ";
        const std::string what = e.what();
        // rfind from position 0 is a starts-with test.
        if (what.rfind(prefix, 0) == 0) throw;
        throw CliError(prefix + what);
    }
}

int runScript(int argc, char** argv) {
    std::string script, doc, out;
    double width = 1000, height = 700;
    // The first argument that is not an option becomes the script path; a second such argument is
    // an error.
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the next argument by advancing i, so the loop does not read the value as an
        // option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw CliError(a + " needs a value");
            return argv[++i];
        };
        if (a == "--doc")
            doc = value();
        else if (a == "--out")
            out = value();
        else if (a == "--size") {
            std::string s = value();
            // "800x600" yields width 800 and height 600. Each side must lie in (0, 20000], and
            // anything with fewer than two numbers is rejected.
            if (std::sscanf(s.c_str(), "%lfx%lf", &width, &height) != 2 || width <= 0 ||
                height <= 0 || width > 20000 || height > 20000)
                throw CliError("--size must look like 1000x700");
        } else if (script.empty())
            script = a;
        else
            throw CliError("Unexpected argument " + a);
    }
    if (script.empty())
        throw CliError(
            "Usage: bondscape-cli run SCRIPT.json [--doc FILE] [--size WxH] [--out FILE]");

    auto steps = parseJsonText(readTextFile(script));
    if (!steps) throw CliError("The script is not valid JSON.");
    // The script may be a bare list of steps or an object whose "steps" holds that list.
    if (steps->is_object() && steps->contains("steps")) steps = (*steps)["steps"];
    if (!steps->is_array()) throw CliError("The script must be a list of steps.");

    HeadlessHost host(width, height);
    Engine engine(host);
    // Lookups run to their end before the step returns, so scripts see their result.
    SettingsStore settings;
    StructureLookup lookup(pubchemOrigin(&settings));
    // done is called inside the fetcher, before the engine call that asked for the lookup returns.
    // An empty result passes nullopt along with the lookup's error text.
    engine.setStructureFetcher([&lookup](const std::string& kind, const std::string& query,
                                         std::function<void(const Engine::LookupOutcome&)> done) {
        LookupResult r =
            lookup.fetchAndWait(QString::fromStdString(kind), QString::fromStdString(query));
        done(Engine::LookupOutcome{r.text ? std::optional<std::string>(r.text->toStdString())
                                          : std::nullopt,
                                   r.error.toStdString()});
    });
    // The document is opened before the first step, so every step acts on it.
    if (!doc.empty()) openInto(engine, doc);
    Json results = Json::array();
    // Each step adds one result in order, and input events add null. The first failing step throws
    // out of the loop, so nothing is written or printed.
    for (std::size_t i = 0; i < steps->size(); ++i)
        results.push_back(runStep(engine, (*steps)[i], i));

    if (!out.empty()) {
        // A script's result is a document; pictures and structures come from convert.
        writeSheetFile(engine, out, writableFormat(out, {FileKind::Document}));
    }
    Json result = Json::object();
    result["state"] = engine.lastState();
    // The exported text is parsed back so that "doc" nests as a JSON value rather than a string.
    result["doc"] = *parseJsonText(engine.exportMolvane());
    result["results"] = std::move(results);
    printJson(result);
    return 0;
}

} // namespace bondscape::cli
