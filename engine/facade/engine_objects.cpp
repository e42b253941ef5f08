// Texts, pictures and bracket labels: the text edit and its options, pasting text and
// pictures, and the bracket-label editor.
#include "engine/model/ascii.h"
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/render/bracket_draw.h"
#include "engine/render/text_draw.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// An absent value becomes JSON null rather than an empty string.
Json optText(const std::optional<std::string>& v) {
    return v ? Json(*v) : Json(nullptr);
}

// Color and font are null when unset; the other fields are always present.
Json textOptsJson(const TextOptions& t) {
    Json o = Json::object();
    o["bold"] = t.bold;
    o["italic"] = t.italic;
    o["underline"] = t.underline;
    o["size"] = t.size;
    o["color"] = optText(t.color);
    o["font"] = optText(t.font);
    o["align"] = t.align;
    return o;
}

// Trailing white space and leading blank lines removed; inner line breaks stay.
std::string tidyText(const std::string& in) {
    // Example: "  \n\nHi\n x \n" loses its trailing " \n", then its leading "  \n" and then "\n",
    // and the loop stops at 'H', giving "Hi\n x". Leading spaces of the first non-blank line stay.
    std::string s = in;
    while (!s.empty() && isSpace(s.back()))
        s.pop_back();
    for (;;) {
        std::size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
            ++i;
        if (i < s.size() && s[i] == '\n')
            s.erase(0, i + 1);
        else
            break;
    }
    return s;
}

// What is left once the invisible marks a clipboard may carry are removed.
bool onlyInvisible(const std::string& text) {
    // Walks UTF-16 code units and returns false at the first one outside the listed set. An empty
    // string returns true.
    const QString q = QString::fromStdString(text);
    for (const QChar c : q) {
        const char16_t u = c.unicode();
        if (u == 0xFFFC || u == 0xFFFD || (u >= 0x200B && u <= 0x200D) || u == 0xFEFF) continue;
        return false;
    }
    return true;
}

// The style fields of a text as an edit holds them: size 18 and centred when unset.
Text anchorOf(const Text& t) {
    // Fills in the defaults that applyStyle later drops again, so an edit always holds a size and
    // an alignment.
    Text a = t;
    if (!a.size) a.size = 18;
    if (!a.align) a.align = "center";
    return a;
}

// Writes an edit's style fields into a text, each absent where it holds its default.
void applyStyle(Text& t, const Text& a) {
    // The inverse of anchorOf: a size of 18, false flags, a rotation of 0 and "center" become
    // absent, while 24 or "left" are kept. Color and font are copied as they are.
    t.size = a.size && *a.size != 18 ? a.size : std::nullopt;
    t.bold = a.bold.value_or(false) ? a.bold : std::nullopt;
    t.italic = a.italic.value_or(false) ? a.italic : std::nullopt;
    t.underline = a.underline.value_or(false) ? a.underline : std::nullopt;
    t.color = a.color;
    t.font = a.font;
    t.rot = a.rot && *a.rot != 0 ? a.rot : std::nullopt;
    t.align = a.align && *a.align != "center" ? a.align : std::nullopt;
}

// Every style field comes out present, defaults included; color and font are wrapped only when
// set. Position, text and rotation are left unset.
Text fromOptions(const TextOptions& o) {
    Text t;
    t.size = o.size;
    t.bold = o.bold;
    t.italic = o.italic;
    t.underline = o.underline;
    if (o.color) t.color = std::optional<std::string>(*o.color);
    if (o.font) t.font = std::optional<std::string>(*o.font);
    t.align = o.align;
    return t;
}

// Merges the known keys of `options` into the text options; false when none fits.
bool mergeTextOptions(TextOptions& o, const Json& options) {
    // Keys that are unknown or have the wrong type are skipped. A size is clamped to 6..220, so
    // 300 becomes 220, and a non-finite size is ignored. Returns true if at least one key was
    // applied.
    if (!options.is_object()) return false;
    bool any = false;
    for (const char* key : {"bold", "italic", "underline"})
        if (auto it = options.find(key); it != options.end() && it->is_boolean()) {
            // The key's first letter picks the field: 'b' is bold, 'i' is italic, anything else is
            // underline.
            bool& field = key[0] == 'b' ? o.bold : key[0] == 'i' ? o.italic : o.underline;
            field = it->get<bool>();
            any = true;
        }
    if (auto it = options.find("size"); it != options.end() && it->is_number()) {
        const double v = it->get<double>();
        if (std::isfinite(v)) {
            o.size = std::clamp(v, 6.0, 220.0);
            any = true;
        }
    }
    for (const char* key : {"color", "font"})
        if (auto it = options.find(key); it != options.end()) {
            std::optional<std::string>& field = key[0] == 'c' ? o.color : o.font;
            // Null or an empty string clears color or font. Other non-string values are ignored.
            if (it->is_null() || (it->is_string() && it->get<std::string>().empty())) {
                field.reset();
                any = true;
            } else if (it->is_string()) {
                field = it->get<std::string>();
                any = true;
            }
        }
    if (auto it = options.find("align"); it != options.end() && it->is_string()) {
        const std::string a = it->get<std::string>();
        // Only these four alignments are accepted; any other string leaves align unchanged.
        if (a == "left" || a == "center" || a == "right" || a == "justify") {
            o.align = a;
            any = true;
        }
    }
    return any;
}

// A linear search by id that returns a mutable pointer, or null when no text has that id.
Text* findText(Mol& mol, int id) {
    for (Text& t : mol.texts)
        if (t.id == id) return &t;
    return nullptr;
}

const Text* textById(const Mol& mol, int id) {
    for (const Text& t : mol.texts)
        if (t.id == id) return &t;
    return nullptr;
}

// A linear search by id, returning null when no bracket has that id.
Bracket* findBracket(Mol& mol, int id) {
    for (Bracket& b : mol.brackets)
        if (b.id == id) return &b;
    return nullptr;
}

} // namespace

FrameStyle Engine::frameStyle() const {
    return FrameStyle::resolve(theme_, renderOptions(), cam_.zoom);
}

// --- Text edit ----------------------------------------------------------------------------------

bool Engine::beginTextEdit(std::optional<int> id, std::optional<double> px,
                           std::optional<double> py) {
    // A non-negative id must name an existing text, or the call returns false and nothing changes.
    // It is then edited in place with anchorOf's defaults.
    TextEdit edit;
    if (id && *id >= 0) {
        const Text* t = findText(mol_, *id);
        if (!t) return false;
        edit.id = *id;
        edit.anchor = anchorOf(*t);
    } else {
        // A new text goes at the given screen point converted to model space. If either coordinate
        // is missing or not finite, it goes at the camera centre. Its style comes from the default
        // text options, with rotation 0.
        Point at{cam_.cx, cam_.cy};
        if (px && py && std::isfinite(*px) && std::isfinite(*py)) at = view().toModel(*px, *py);
        edit.anchor = fromOptions(edit_.textOpts);
        edit.anchor.x = at.x;
        edit.anchor.y = at.y;
        edit.anchor.rot = 0;
    }
    // Replaces any edit already open without committing it. The selected text is cleared.
    textEdit_ = std::move(edit);
    sel_.text.reset();
    viewChanged();
    return true;
}

bool Engine::commitText(const std::string& raw) {
    if (!textEdit_) return false;
    // The edit is taken out and reset first, so it is closed on every path below.
    const TextEdit edit = std::move(*textEdit_);
    textEdit_.reset();
    const std::string text = tidyText(raw);
    if (edit.id < 0) {
        // A new text left empty adds nothing and only refreshes the view.
        if (text.empty()) {
            viewChanged();
            return true;
        }
        EditTransaction tx(*this);
        Text t;
        // The new text gets the next id and the edit's style through applyStyle, and it becomes
        // the only selection.
        t.id = mol_.nextTextId();
        t.x = edit.anchor.x;
        t.y = edit.anchor.y;
        t.text = text;
        applyStyle(t, edit.anchor);
        mol_.texts.push_back(std::move(t));
        mol_.listsPresent |= ListTexts;
        sel_.clear();
        sel_.text = mol_.texts.back().id;
        tx.commit();
        return true;
    }
    // The edited text was removed meanwhile: nothing is written and no transaction opens.
    if (!findText(mol_, edit.id)) {
        viewChanged();
        return true;
    }
    EditTransaction tx(*this);
    // Emptying an existing text deletes it and drops its id from the selection.
    if (text.empty()) {
        std::erase_if(mol_.texts, [&](const Text& t) { return t.id == edit.id; });
        sel_.texts.erase(edit.id);
        if (sel_.text == edit.id) sel_.text.reset();
    } else {
        Text* t = findText(mol_, edit.id);
        t->text = text;
        applyStyle(*t, edit.anchor);
        sel_.clear();
        sel_.text = edit.id;
    }
    tx.commit();
    return true;
}

bool Engine::cancelText() {
    if (!textEdit_) return false;
    textEdit_.reset();
    viewChanged();
    return true;
}

std::optional<TextEditState> Engine::editingText() const {
    if (!textEdit_) return std::nullopt;
    const Text& a = textEdit_->anchor;
    const Point s = view().toScreen(a.x, a.y);
    TextEditState o;
    o.id = textEdit_->id;
    o.sx = s.x;
    o.sy = s.y;
    // The font size on screen is the model size times zoom: size 18 at zoom 2 gives fs 36 and a
    // line height of 1.32 × 36 = 47.52.
    o.size = a.size.value_or(18);
    o.fs = o.size * cam_.zoom;
    o.bold = a.bold.value_or(false);
    o.italic = a.italic.value_or(false);
    o.underline = a.underline.value_or(false);
    // An unset or null color or font falls back to the theme's value.
    o.color = a.color && *a.color ? **a.color : theme_.value("--mol-text-color");
    o.rot = a.rot.value_or(0);
    o.align = a.align.value_or("center");
    o.text = a.text;
    o.lineH = 1.32 * o.fs;
    o.font = a.font && *a.font ? **a.font : theme_.value("--mol-atom-font");
    return o;
}

Json Engine::getEditingText() const {
    const auto edit = editingText();
    return edit ? toJson(*edit) : Json();
}

bool Engine::setTextOpts(const Json& options) {
    // The defaults are merged first. If no option fits, nothing else changes and the call returns
    // false.
    if (!mergeTextOptions(edit_.textOpts, options)) return false;
    if (textEdit_) {
        // The open edit's style is rebuilt from its own fields, so options not named keep the
        // edit's values rather than the defaults'.
        TextOptions live;
        live.bold = textEdit_->anchor.bold.value_or(false);
        live.italic = textEdit_->anchor.italic.value_or(false);
        live.underline = textEdit_->anchor.underline.value_or(false);
        live.size = textEdit_->anchor.size.value_or(18);
        if (textEdit_->anchor.color && *textEdit_->anchor.color)
            live.color = **textEdit_->anchor.color;
        if (textEdit_->anchor.font && *textEdit_->anchor.font) live.font = **textEdit_->anchor.font;
        live.align = textEdit_->anchor.align.value_or("center");
        mergeTextOptions(live, options);
        const Text styled = fromOptions(live);
        Text& a = textEdit_->anchor;
        a.size = styled.size;
        a.bold = styled.bold;
        a.italic = styled.italic;
        a.underline = styled.underline;
        a.color = styled.color;
        a.font = styled.font;
        a.align = styled.align;
    }
    // The target is the selected text if it still exists. With none and no edit open, the target
    // is every text. With an edit open and no selected text, only the defaults and the edit
    // change.
    std::vector<int> targets;
    if (sel_.text && findText(mol_, *sel_.text))
        targets.push_back(*sel_.text);
    else if (!textEdit_)
        for (const Text& t : mol_.texts)
            targets.push_back(t.id);
    if (targets.empty()) {
        viewChanged();
        return true;
    }
    // Each target is rebuilt from its own style, then merged, so one call can leave texts with
    // different sizes or colors.
    EditTransaction tx(*this);
    for (int id : targets) {
        Text* t = findText(mol_, id);
        TextOptions own;
        own.bold = t->bold.value_or(false);
        own.italic = t->italic.value_or(false);
        own.underline = t->underline.value_or(false);
        own.size = t->size.value_or(18);
        if (t->color && *t->color) own.color = **t->color;
        if (t->font && *t->font) own.font = **t->font;
        own.align = t->align.value_or("center");
        mergeTextOptions(own, options);
        Text styled = fromOptions(own);
        // fromOptions leaves rotation unset, and applyStyle would clear it, so the text's own
        // rotation is carried over.
        styled.rot = t->rot;
        applyStyle(*t, styled);
    }
    tx.commit();
    return true;
}

Json Engine::getTextOpts() const {
    return textOptsJson(edit_.textOpts);
}

Json Engine::getSelectedText() const {
    if (!sel_.text) return nullptr;
    const Text* t = textById(mol_, *sel_.text);
    if (!t) return nullptr;
    Json o = Json::object();
    o["id"] = t->id;
    o["text"] = t->text;
    o["x"] = t->x;
    o["y"] = t->y;
    // Absent fields are reported with the defaults anchorOf uses.
    o["size"] = t->size.value_or(18);
    o["bold"] = t->bold.value_or(false);
    o["italic"] = t->italic.value_or(false);
    o["underline"] = t->underline.value_or(false);
    o["color"] = t->color && *t->color ? Json(**t->color) : Json(nullptr);
    o["font"] = t->font && *t->font ? Json(**t->font) : Json(nullptr);
    o["rot"] = t->rot.value_or(0);
    o["align"] = t->align.value_or("center");
    return o;
}

bool Engine::deleteSelectedText() {
    // The multi-selection and the active text are joined, and ids with no text are dropped. With
    // nothing left, the call returns false without opening a transaction.
    std::set<int> ids = sel_.texts;
    if (sel_.text) ids.insert(*sel_.text);
    std::erase_if(ids, [&](int id) { return !textById(mol_, id); });
    if (ids.empty()) return false;
    EditTransaction tx(*this);
    std::erase_if(mol_.texts, [&](const Text& t) { return ids.count(t.id) > 0; });
    sel_.text.reset();
    sel_.texts.clear();
    tx.commit();
    return true;
}

bool Engine::deleteTextAt(double px, double py) {
    // The hit test uses screen coordinates and the current frame style. The removed id also leaves
    // the selection.
    const auto id = textHitAt(mol_, view(), frameStyle(), Point{px, py});
    if (!id) return false;
    EditTransaction tx(*this);
    std::erase_if(mol_.texts, [&](const Text& t) { return t.id == *id; });
    sel_.texts.erase(*id);
    if (sel_.text == *id) sel_.text.reset();
    tx.commit();
    return true;
}

std::optional<int> Engine::pasteTextAt(std::optional<double> px, std::optional<double> py,
                                       const std::string& raw) {
    // Only trailing white space and leading CR or LF are trimmed, unlike tidyText. "\r\n  a"
    // becomes "  a", keeping the spaces.
    std::string text = raw;
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
    while (!text.empty() && (text.front() == '\n' || text.front() == '\r'))
        text.erase(0, 1);
    // Empty text, or text made only of the listed invisible code units, adds nothing and returns
    // no id.
    if (onlyInvisible(text)) return std::nullopt;
    Point at{cam_.cx, cam_.cy};
    if (px && py && std::isfinite(*px) && std::isfinite(*py)) at = view().toModel(*px, *py);
    EditTransaction tx(*this);
    Text t;
    t.id = mol_.nextTextId();
    t.x = at.x;
    t.y = at.y;
    t.text = text;
    // A pasted text takes the default text options, stored in the applyStyle form.
    applyStyle(t, fromOptions(edit_.textOpts));
    const int id = t.id;
    mol_.texts.push_back(std::move(t));
    mol_.listsPresent |= ListTexts;
    sel_.clear();
    sel_.text = id;
    tx.commit();
    return id;
}

std::optional<int> Engine::pasteImage(std::optional<double> px, std::optional<double> py,
                                      const std::string& src, std::optional<double> naturalW,
                                      std::optional<double> naturalH) {
    // Any source that isRaster does not accept as embedded is refused with no edit.
    if (!isEmbeddedRaster(src)) return std::nullopt;
    Point at{cam_.cx, cam_.cy};
    if (px && py && std::isfinite(*px) && std::isfinite(*py)) at = view().toModel(*px, *py);
    // The aspect is width over height. It stays 1 unless both natural sizes are finite and
    // positive.
    double aspect = 1;
    if (naturalW && naturalH && std::isfinite(*naturalW) && std::isfinite(*naturalH) &&
        *naturalW > 0 && *naturalH > 0)
        aspect = *naturalW / *naturalH;
    EditTransaction tx(*this);
    Image im;
    im.id = mol_.nextImageId();
    im.x = at.x;
    im.y = at.y;
    // The longer side is 4 model units: 800×400 gives aspect 2 and a 4×2 image, 300×600 gives
    // aspect 0.5 and a 2×4 image, and no valid sizes give 4×4.
    im.w = aspect >= 1 ? 4 : 4 * aspect;
    im.h = aspect >= 1 ? 4 / aspect : 4;
    im.src = src;
    const int id = im.id;
    mol_.images.push_back(std::move(im));
    mol_.listsPresent |= ListImages;
    sel_.clear();
    sel_.image = id;
    tx.commit();
    return id;
}

// --- Bracket labels -----------------------------------------------------------------------------

bool Engine::setSelectedBracketLabel(const std::string& text) {
    // Requires a selected bracket that still exists. An empty label is stored as "n", the default
    // the getters report.
    if (!sel_.bracket || !findBracket(mol_, *sel_.bracket)) return false;
    EditTransaction tx(*this);
    findBracket(mol_, *sel_.bracket)->label = text.empty() ? "n" : text;
    tx.commit();
    return true;
}

// Returns null when no bracket is selected or the selected id no longer exists.
Json Engine::getSelectedBracket() const {
    if (!sel_.bracket) return nullptr;
    for (const Bracket& b : mol_.brackets)
        if (b.id == *sel_.bracket) {
            Json o = Json::object();
            o["id"] = b.id;
            o["label"] = b.label.value_or("n");
            return o;
        }
    return nullptr;
}

// Switches to the select tool before the label edit begins.
bool Engine::editBracketLabel(int id) {
    if (!findBracket(mol_, id)) return false;
    setTool("select");
    return beginBracketLabelEdit(id);
}

// The bracket becomes the only selection while its label is edited.
bool Engine::beginBracketLabelEdit(int id) {
    if (!findBracket(mol_, id)) return false;
    editingBracket_ = id;
    sel_.clear();
    sel_.bracket = id;
    viewChanged();
    return true;
}

// The label's anchor and rotation come from the bracket's frame in the current view. Returns no
// state once the bracket is gone.
std::optional<BracketLabelEditState> Engine::editingBracket() const {
    if (!editingBracket_) return std::nullopt;
    for (const Bracket& b : mol_.brackets) {
        if (b.id != *editingBracket_) continue;
        const BracketFrame f = bracketFrameOf(mol_, b, view(), edit_.bondLen);
        const Point at = bracketLabelAnchor(f);
        return BracketLabelEditState{b.id, b.label.value_or("n"), at.x, at.y, f.rot};
    }
    return std::nullopt;
}

Json Engine::getEditingBracketInfo() const {
    const auto edit = editingBracket();
    return edit ? toJson(*edit) : Json();
}

bool Engine::commitBracketLabel(const std::string& text) {
    if (!editingBracket_) return false;
    // The edit is closed before the lookup, so a bracket removed meanwhile only refreshes the
    // view. An empty label becomes "n".
    const int id = *editingBracket_;
    editingBracket_.reset();
    if (!findBracket(mol_, id)) {
        viewChanged();
        return true;
    }
    EditTransaction tx(*this);
    findBracket(mol_, id)->label = text.empty() ? "n" : text;
    tx.commit();
    return true;
}

bool Engine::cancelBracketLabel() {
    if (!editingBracket_) return false;
    editingBracket_.reset();
    viewChanged();
    return true;
}

// Each handler reads its arguments by position. A second argument to textArg, numberArg and the
// like is the default used when the caller omits that argument.
void registerObjectOperations(OperationRegistry& r) {
    r.add("beginTextEdit", {optIdArg("id"), optNumberArg("px"), optNumberArg("py")},
          [](Engine& e, const Args& a) {
              return e.beginTextEdit(a.optInteger(0), a.optNumber(1), a.optNumber(2));
          });
    r.edit("commitText", {textArg("text", "")},
           [](Engine& e, const Args& a) { return e.commitText(a.text(0)); });
    r.add("cancelText", {}, [](Engine& e, const Args&) { return e.cancelText(); });
    r.add("getEditingText", {}, [](Engine& e, const Args&) { return e.getEditingText(); });
    r.edit("setTextOpts", {valueArg("options")},
           [](Engine& e, const Args& a) { return e.setTextOpts(a.value(0)); });
    r.add("getTextOpts", {}, [](Engine& e, const Args&) { return e.getTextOpts(); });
    r.add("getSelectedText", {}, [](Engine& e, const Args&) { return e.getSelectedText(); });
    r.edit("deleteSelectedText", {}, [](Engine& e, const Args&) { return e.deleteSelectedText(); });
    r.edit("deleteTextAt", {numberArg("px"), numberArg("py")},
           [](Engine& e, const Args& a) { return e.deleteTextAt(a.number(0), a.number(1)); });
    r.edit("pasteTextAt", {optNumberArg("px"), optNumberArg("py"), textArg("text", "")},
           [](Engine& e, const Args& a) {
               return e.pasteTextAt(a.optNumber(0), a.optNumber(1), a.text(2));
           });
    r.edit("pasteImage",
           {optNumberArg("px"), optNumberArg("py"), textArg("source", ""), optNumberArg("naturalW"),
            optNumberArg("naturalH")},
           [](Engine& e, const Args& a) {
               return e.pasteImage(a.optNumber(0), a.optNumber(1), a.text(2), a.optNumber(3),
                                   a.optNumber(4));
           });
    r.edit("setSelectedBracketLabel", {textArg("text", "")},
           [](Engine& e, const Args& a) { return e.setSelectedBracketLabel(a.text(0)); });
    r.add("getSelectedBracket", {}, [](Engine& e, const Args&) { return e.getSelectedBracket(); });
    r.add("editBracketLabel", {idArg("id")},
          [](Engine& e, const Args& a) { return e.editBracketLabel(a.integer(0)); });
    r.edit("commitBracketLabel", {textArg("text", "")},
           [](Engine& e, const Args& a) { return e.commitBracketLabel(a.text(0)); });
    r.add("cancelBracketLabel", {}, [](Engine& e, const Args&) { return e.cancelBracketLabel(); });
}

} // namespace bondscape
