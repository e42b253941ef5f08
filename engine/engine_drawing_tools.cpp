// Engine operations of the drawing tools: templates, the stereo of the selected bond, and
// the charge, scale and spacing of the selected atom's marks.
#include "engine/clipboard_record.h"
#include "engine/engine.h"
#include "engine/template_data.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// Accepts only finite JSON numbers; strings and NaN give nothing.
std::optional<double> finite(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Rounds half up to an int and refuses magnitudes over a million: 2.5 gives 3, -2.5 gives -2, and
// 1e7 gives nothing.
std::optional<int> wholeNumber(const Json& v) {
    auto d = finite(v);
    if (!d || std::abs(*d) > 1e6) return std::nullopt;
    return static_cast<int>(std::floor(*d + 0.5));
}

} // namespace

// --- Templates ---------------------------------------------------------------------------

Json Engine::getTemplateData() const {
    // With nothing selected, the whole sheet is captured.
    std::set<int> ids = sel_.atoms;
    if (ids.empty())
        for (const Atom& a : mol_.atoms)
            ids.insert(a.id);
    return captureTemplateForIds(mol_, ids);
}

Json Engine::getMoleculeTemplate(int atomId) const {
    // An unknown atom gives null; otherwise the template covers every atom that moleculeOf reports
    // for it.
    if (!mol_.atom(atomId)) return nullptr;
    auto molecule = moleculeOf(mol_, atomId);
    return captureTemplateForIds(mol_, std::set<int>(molecule.begin(), molecule.end()));
}

bool Engine::armTemplate(const Json& data) {
    // Data that templateStructure cannot read is refused, and the armed template stays as it was.
    if (!templateStructure(data)) return false;
    drawTools_.armedTemplate = data;
    drawTools_.templateGhost.reset();
    setTool("template"); // drops other previews, redraws and emits
    return true;
}

void Engine::clearTemplate() {
    drawTools_.armedTemplate.reset();
    drawTools_.templateGhost.reset();
    if (edit_.tool == "template")
        setTool("select");
    else
        changed();
}

Json Engine::getArmedTemplate() const {
    // Returns null when nothing is armed. Only the atoms and bonds arrays are exposed, each one
    // empty when it is missing.
    if (!drawTools_.armedTemplate) return nullptr;
    const Json& t = *drawTools_.armedTemplate;
    Json out = Json::object();
    out["atoms"] = t.value("atoms", Json::array());
    out["bonds"] = t.value("bonds", Json::array());
    return out;
}

bool Engine::stampTemplate(const Json& data, std::optional<double> px, std::optional<double> py) {
    // A null argument stamps the armed template; any other value is used as given, even while a
    // template is armed.
    const Json& source =
        data.is_null() && drawTools_.armedTemplate ? *drawTools_.armedTemplate : data;
    auto tpl = templateStructure(source);
    if (!tpl) return false;
    const ViewTransform v = view();
    // Unless both screen coordinates are given and finite, the template is placed at the camera
    // centre in model space.
    const Point at = px && py && std::isfinite(*px) && std::isfinite(*py) ? v.toModel(*px, *py)
                                                                          : Point{cam_.cx, cam_.cy};
    // The step is recorded only after the template has been read, so bad data leaves the history
    // untouched.
    recordStep();
    std::vector<int> ids = stampTemplateAt(mol_, *tpl, at);
    Json info = Json::object();
    info["atoms"] = ids.size();
    bugEvent("template_stamp", info);
    sel_.clear();
    // The newly stamped atoms become the whole selection.
    sel_.atoms.insert(ids.begin(), ids.end());
    setTool("select"); // disarms the template; redraws and emits
    return true;
}

// --- Stereo of the selected bond ---------------------------------------------------------

bool Engine::setStereo(const std::string& kind) {
    // An unknown kind, or having no bond selected, is refused before any step is recorded.
    static const std::set<std::string> kinds = {"wedge", "hash", "wavy", "bold", "dash"};
    if (!sel_.bond || !kinds.count(kind)) return false;
    // The selection stores the bond's end ids, so the bond is looked up again; a stale selection
    // returns false.
    const int i = mol_.bondIndex(sel_.bond->a, sel_.bond->b);
    if (i < 0) return false;
    recordStep();
    Bond& b = mol_.bonds[static_cast<std::size_t>(i)];
    if (kind == "bold" && b.order > 1) {
        // Which lines are heavy: outer, inner, both, then plain again.
        if (b.stereo != "bold") {
            b.stereo = "bold";
            b.boldPart = "outer";
        } else if (b.boldPart == "outer") {
            b.boldPart = "inner";
        } else if (b.boldPart == "inner") {
            b.boldPart = "both";
        } else {
            // Any other bold part, "both" included, clears both stereo and part, so the next press
            // starts again at outer.
            b.stereo.reset();
            b.boldPart.reset();
        }
    } else {
        b.stereo = kind;
        b.boldPart.reset();
        // Wedge, hash and wavy force a single bond. Bold and dash keep the order, and on a single
        // bond bold sets no part.
        if (kind == "wedge" || kind == "hash" || kind == "wavy") b.order = 1;
    }
    changed();
    return true;
}

bool Engine::flipStereoBond() {
    if (!sel_.bond) return false;
    const int i = mol_.bondIndex(sel_.bond->a, sel_.bond->b);
    if (i < 0) return false;
    recordStep();
    Bond& b = mol_.bonds[static_cast<std::size_t>(i)];
    // Swapping the ends reverses the bond's direction; the selection is rewritten with the swapped
    // ends so it still names this bond.
    std::swap(b.a, b.b);
    sel_.bond = BondRef{b.a, b.b};
    changed();
    return true;
}

// --- Charges and marks of the selection --------------------------------------------------

bool Engine::setSelectedCharge(const Json& n) {
    auto q = wholeNumber(n);
    if (!q) return false;
    std::vector<Atom*> targets;
    // Targets, in priority order: a selected charge badge, then a single selected atom, then every
    // atom in the multi-selection.
    const bool badge = sel_.charge && mol_.atom(*sel_.charge);
    if (badge)
        targets.push_back(mol_.atom(*sel_.charge));
    else if (sel_.atom && mol_.atom(*sel_.atom))
        targets.push_back(mol_.atom(*sel_.atom));
    else
        for (Atom& a : mol_.atoms)
            if (sel_.atoms.count(a.id)) targets.push_back(&a);
    if (targets.empty()) return false;
    recordStep();
    for (Atom* a : targets)
        a->q = *q;
    // A badge set to zero has no charge left to show, so its selection is dropped.
    if (badge && *q == 0) sel_.charge.reset();
    changed();
    return true;
}

bool Engine::bumpSelectedCharge(const Json& d) {
    auto delta = wholeNumber(d);
    if (!delta) return false;
    const bool badge = sel_.charge && mol_.atom(*sel_.charge);
    // Unlike setSelectedCharge, only a badge or a single atom is bumped; a multi-selection on its
    // own gives false.
    Atom* a = badge ? mol_.atom(*sel_.charge) : sel_.atom ? mol_.atom(*sel_.atom) : nullptr;
    if (!a) return false;
    recordStep();
    a->q += *delta;
    if (badge && a->q == 0) sel_.charge.reset();
    changed();
    return true;
}

namespace {

// Turns a percentage into a factor limited to 0.4–2.0: 150 gives 1.5, 500 gives 2.0, and a
// non-number gives 1.0.
double clampScale(const Json& percent) {
    auto p = finite(percent);
    return p ? std::clamp(*p / 100, 0.4, 2.0) : 1.0;
}

// Stores a scale or spacing: absent at its default, one step when it changes.
template <class Apply>
bool storeMark(Engine& e, std::optional<double>& field, double value, double defaultValue,
               Apply&& afterChange) {
    // The default value is stored as empty, so resetting to it clears the field. Asking for the
    // value already stored returns true without recording a history step.
    const std::optional<double> next =
        value == defaultValue ? std::optional<double>() : std::optional<double>(value);
    if (field == next) return true;
    e.recordStep();
    field = next;
    afterChange();
    return true;
}

} // namespace

Json Engine::getSelectedChargeScale() const {
    const Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr;
    if (!a) return nullptr;
    // Reported as a percentage, which is 100 when no scale is stored.
    return a->qScale.value_or(1) * 100;
}

bool Engine::setSelectedChargeScale(const Json& percent) {
    Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr;
    if (!a) return false;
    return storeMark(*this, a->qScale, clampScale(percent), 1, [this] { changed(); });
}

Json Engine::getSelectedMarkScale() const {
    // A selected charge takes precedence over a selected radical, both here and in the setter.
    if (const Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr)
        return a->qScale.value_or(1) * 100;
    if (const Atom* a = sel_.radical ? mol_.atom(*sel_.radical) : nullptr)
        return a->radScale.value_or(1) * 100;
    return nullptr;
}

bool Engine::setSelectedMarkScale(const Json& percent) {
    if (Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr)
        return storeMark(*this, a->qScale, clampScale(percent), 1, [this] { changed(); });
    if (Atom* a = sel_.radical ? mol_.atom(*sel_.radical) : nullptr)
        return storeMark(*this, a->radScale, clampScale(percent), 1, [this] { changed(); });
    return false;
}

Json Engine::getSelectedMarkSpacing() const {
    if (sel_.charge && mol_.atom(*sel_.charge)) {
        auto s = chargeOrbitSpacing(*sel_.charge);
        return s ? Json(*s) : Json(nullptr);
    }
    if (sel_.radical && mol_.atom(*sel_.radical)) {
        auto s = radicalOrbitSpacing(*sel_.radical);
        return s ? Json(*s) : Json(nullptr);
    }
    return nullptr;
}

bool Engine::setSelectedMarkSpacing(const Json& pixels) {
    auto p = finite(pixels);
    // Limited to 6–32 pixels; a non-number stores 16.
    const double value = p ? std::clamp(*p, 6.0, 32.0) : 16.0;
    // A spacing is always stored once set: the effective default depends on the theme.
    auto store = [&](std::optional<double>& field) {
        // An unchanged value records no step but still counts as success.
        if (field == value) return true;
        recordStep();
        field = value;
        changed();
        return true;
    };
    if (Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr) return store(a->qSpacing);
    if (Atom* a = sel_.radical ? mol_.atom(*sel_.radical) : nullptr) return store(a->radSpacing);
    return false;
}

} // namespace bondscape
