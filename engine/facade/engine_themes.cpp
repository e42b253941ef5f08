// Themes: applying one to the drawing, the text and fill defaults it brings, and the theme a
// document carries so that it looks the same on a machine without that theme.
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/themes/builtin_themes.h"
#include "engine/themes/theme_application.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// True only when the key exists and holds a JSON boolean true; a string "true" or the number 1
// reads as false.
bool flagOf(const Json& options, const char* key) {
    auto it = options.find(key);
    return it != options.end() && it->is_boolean() && it->get<bool>();
}

// A missing or non-string value gives an empty string, which the callers treat as not set.
std::string textOf(const Json& options, const char* key) {
    auto it = options.find(key);
    return it != options.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Any value other than left, right or justify falls back to center, whether it is missing or, say,
// "middle".
std::string alignFrom(const Json& options) {
    const std::string a = textOf(options, "align");
    return a == "left" || a == "right" || a == "justify" ? a : "center";
}

} // namespace

// Returns false and leaves theme_, themeKey_ and themeRecord_ untouched when the key cannot be
// resolved against the embedded style and the custom themes. It does not redraw; callers that need
// a redraw call viewChanged themselves.
bool Engine::applyThemeQuietly(const std::string& key, const Json& embeddedStyle,
                               bool preserveExisting) {
    auto resolved = resolveTheme(key, embeddedStyle, customThemes_);
    if (!resolved) return false;
    // Must read resolved->record before it is moved into themeRecord_ below, because the move
    // leaves the source unspecified.
    applyThemeVariables(theme_, resolved->record);
    themeKey_ = resolved->key;
    themeRecord_ = std::move(resolved->record);
    // Defaults are taken from the stored record, so they match what getDocumentTheme will later
    // report.
    setThemeDefaults(themeDefaultOptions(themeRecord_), preserveExisting);
    if (themeListener_) themeListener_(themeRecord_);
    return true;
}

// Unlike applyThemeQuietly, this snapshots the resolved theme into documentTheme_ and redraws, so
// the document carries the theme it now shows.
bool Engine::applyJournalStyle(const std::string& key, const Json& embeddedStyle,
                               bool preserveExisting) {
    if (!applyThemeQuietly(key, embeddedStyle, preserveExisting)) return false;
    documentTheme_ = getDocumentTheme();
    viewChanged();
    return true;
}

// The bond, atom and arrow defaults and the arrow colour are reset on every call, whatever
// preserveExisting says. Options that are not an object act as an empty one: all flags off, align
// center, the TextOptions default size and the fallback fill.
void Engine::setThemeDefaults(const Json& options, bool preserveExisting) {
    const Json opts = options.is_object() ? options : Json::object();
    edit_.defBondStyle = Json::object();
    edit_.defAtomStyle = Json::object();
    edit_.defArrowStyle = Json::object();
    edit_.arrowColor.reset();

    TextOptions next;
    // The size is used only when it is a finite number, clamped to 6..220. So 300 gives 220 and 2
    // gives 6, while a string or NaN keeps the TextOptions default.
    if (auto it = opts.find("size");
        it != opts.end() && it->is_number() && std::isfinite(it->get<double>()))
        next.size = std::clamp(it->get<double>(), 6.0, 220.0);
    next.bold = flagOf(opts, "bold");
    next.italic = flagOf(opts, "italic");
    next.underline = flagOf(opts, "underline");
    next.align = alignFrom(opts);
    // Captured before textOpts is overwritten, so the loop can tell which texts still show the old
    // defaults.
    const TextOptions prev = edit_.textOpts;

    // With preserveExisting set, or with no texts, only the defaults change and existing texts
    // keep what they show.
    if (!preserveExisting && !mol_.texts.empty()) {
        // Texts that still show the previous defaults follow the new ones, field by field;
        // a text's own values stay.
        EditTransaction tx(*this);
        for (Text& t : mol_.texts) {
            // An unset size counts as following the defaults. With prev 12 and next 14, a text
            // with no size or size 12 becomes 14, while one at 18 stays. A followed field is
            // written out explicitly rather than left unset.
            if (next.size != prev.size && (!t.size || *t.size == prev.size)) t.size = next.size;
            // An unset flag reads as false, so it follows only when the previous default was false
            // as well.
            if (next.bold != prev.bold && t.bold.value_or(false) == prev.bold) t.bold = next.bold;
            if (next.italic != prev.italic && t.italic.value_or(false) == prev.italic)
                t.italic = next.italic;
            if (next.underline != prev.underline && t.underline.value_or(false) == prev.underline)
                t.underline = next.underline;
            // An unset alignment reads as center, matching alignFrom's fallback.
            if (next.align != prev.align && t.align.value_or("center") == prev.align)
                t.align = next.align;
        }
        // Set inside the transaction, before commit, so the new defaults are part of the same
        // document change as the text rewrites.
        edit_.textOpts = next;
        tx.commit(change::Document);
    } else {
        edit_.textOpts = next;
    }
    // The value "none" is kept as is. Any other name, or a missing one, goes through themeColor
    // and falls back to the fixed colour when that yields nothing.
    const std::string fill = textOf(opts, "fill");
    edit_.fillColor = fill == "none" ? fill : themeColor(fill).value_or("#ffd66b");
}

// Changes only theme_; themeRecord_, themeKey_ and documentTheme_ are left as they were.
void Engine::setThemeVariable(const std::string& name, const std::string& value) {
    theme_.setDocumentValue(name, value);
    viewChanged();
}

// The {key, style} shape is what applyDocumentTheme reads back.
Json Engine::getDocumentTheme() const {
    Json out = Json::object();
    out["key"] = themeKey_;
    out["style"] = themeToJson(themeRecord_);
    return out;
}

// preserveExisting is true throughout, so the loaded document's texts keep their own values. It
// neither redraws nor updates documentTheme_.
void Engine::applyDocumentTheme(const Json& value) {
    // Anything that is not an object is read as a request for the default theme.
    const Json v = value.is_object() ? value : Json{{"key", "default"}};
    const auto keyIt = v.find("key");
    const std::string key =
        keyIt != v.end() && keyIt->is_string() ? keyIt->get<std::string>() : std::string("default");
    const auto styleIt = v.find("style");
    // A style that is not an object becomes null, so only the key is resolved.
    const Json style = styleIt != v.end() && styleIt->is_object() ? *styleIt : Json(nullptr);
    // A document whose theme is neither embedded nor installed here is drawn in the house
    // theme rather than in whatever the previous document left behind.
    if (!applyThemeQuietly(key.empty() ? "default" : key, style, true))
        applyThemeQuietly("default", nullptr, true);
}

// The two setters go through edit, so a held gesture is cancelled before they run. The
// setThemeDefaults handler adds viewChanged, which the engine method itself does not call.
void registerThemeOperations(OperationRegistry& r) {
    r.edit("applyJournalStyle",
           {textArg("key", ""), valueArg("embeddedStyle"), boolArg("preserveExisting", false)},
           [](Engine& e, const Args& a) {
               return e.applyJournalStyle(a.text(0), a.value(1), a.boolean(2));
           });
    r.edit("setThemeDefaults", {valueArg("options"), boolArg("preserveExisting", false)},
           [](Engine& e, const Args& a) {
               e.setThemeDefaults(a.value(0), a.boolean(1));
               e.viewChanged();
           });
    r.add("getDocumentTheme", {}, [](Engine& e, const Args&) { return e.getDocumentTheme(); });
}

} // namespace bondscape
