// Engine operations of the drawing tools: templates, the stereo of the selected bond, and
// the charge, scale and spacing of the selected atom's marks.
#include "engine/model/bond_stereo.h"
#include "engine/model/clipboard_record.h"
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/model/template_data.h"

#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// A value that is not a JSON number, or a number that is NaN or infinite, gives none.
std::optional<double> finite(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Rounds half up through floor(d + 0.5): 2.5 becomes 3, -2.5 becomes -2 and -2.6 becomes -3.
// Magnitudes above 1e6 are refused, which keeps the int cast in range.
std::optional<int> wholeNumber(const Json& v) {
    auto d = finite(v);
    if (!d || std::abs(*d) > 1e6) return std::nullopt;
    return static_cast<int>(std::floor(*d + 0.5));
}

} // namespace

// --- Templates ---------------------------------------------------------------------------

Json Engine::getTemplateData() const {
    // With nothing selected, every atom of the sheet goes into the template, so it captures either
    // the selection or the whole drawing.
    std::set<int> ids = sel_.atoms;
    if (ids.empty())
        for (const Atom& a : mol_.atoms)
            ids.insert(a.id);
    return captureTemplateForIds(mol_, ids);
}

Json Engine::getMoleculeTemplate(int atomId) const {
    // An unknown atom id gives null. Otherwise only the atoms that moleculeOf returns for that
    // atom are captured.
    if (!mol_.atom(atomId)) return nullptr;
    auto molecule = moleculeOf(mol_, atomId);
    return captureTemplateForIds(mol_, std::set<int>(molecule.begin(), molecule.end()));
}

bool Engine::armTemplate(const Json& data) {
    // The data is stored exactly as given, but only when templateStructure can read it. A bad
    // template leaves any armed one in place.
    if (!templateStructure(data)) return false;
    armedTemplate_ = data;
    setTool("template"); // drops other previews, redraws and emits
    return true;
}

void Engine::clearTemplate() {
    // When the template tool is active, switching to select does the redraw. Otherwise changed()
    // must be called so the disarm is still seen.
    armedTemplate_.reset();
    if (edit_.tool == "template")
        setTool("select");
    else
        changed();
}

Json Engine::getArmedTemplate() const {
    if (!armedTemplate_) return nullptr;
    const Json& t = *armedTemplate_;
    Json out = Json::object();
    // Only the atoms and bonds of the armed template are returned, and each defaults to an empty
    // array when the stored data lacks it.
    out["atoms"] = t.value("atoms", Json::array());
    out["bonds"] = t.value("bonds", Json::array());
    return out;
}

bool Engine::stampTemplate(const Json& data, std::optional<double> px, std::optional<double> py) {
    // A null argument stamps the armed template. With none armed, the null itself goes to
    // templateStructure.
    const Json& source = data.is_null() && armedTemplate_ ? *armedTemplate_ : data;
    auto tpl = templateStructure(source);
    if (!tpl) return false;
    const ViewTransform v = view();
    // The screen point is used only when both coordinates are present and finite. Otherwise the
    // template lands at the camera centre in model space.
    const Point at = px && py && std::isfinite(*px) && std::isfinite(*py) ? v.toModel(*px, *py)
                                                                          : Point{cam_.cx, cam_.cy};
    EditTransaction tx(*this);
    std::vector<int> ids = stampTemplateAt(mol_, *tpl, at);
    // Generic labels a template brings (the metal "M", ligands "L1" …) are placeholders.
    for (const Atom& a : tpl->atoms)
        frags_.addPlaceholder(a.el);
    Json info = Json::object();
    info["atoms"] = ids.size();
    bugEvent("template_stamp", info);
    // After the stamp, the selection is exactly the new atoms, so they can be moved at once.
    sel_.clear();
    sel_.atoms.insert(ids.begin(), ids.end());
    tx.commit();
    setTool("select"); // disarms the template
    return true;
}

// --- Stereo of the selected bond ---------------------------------------------------------

bool Engine::setStereo(const std::string& kind) {
    // Needs a selected bond and a kind that isStereoKind accepts. The bond is found again by its
    // end atoms, and a negative index means it no longer exists.
    if (!sel_.bond || !isStereoKind(kind)) return false;
    const int i = mol_.bondIndex(sel_.bond->a, sel_.bond->b);
    if (i < 0) return false;
    EditTransaction tx(*this);
    Bond& b = mol_.bonds[static_cast<std::size_t>(i)];
    // On a double or higher bond, repeated "bold" steps through outer, inner, both and then plain.
    // For a plain double bond the first call sets bold/outer and the fourth clears both fields. A
    // bold bond with any other part is cleared straight away.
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
            b.stereo.reset();
            b.boldPart.reset();
        }
    } else {
        // Every other kind, and "bold" on a single bond, is left to applyStereo.
        applyStereo(b, kind);
    }
    tx.commit();
    return true;
}

bool Engine::flipStereoBond() {
    if (!sel_.bond) return false;
    const int i = mol_.bondIndex(sel_.bond->a, sel_.bond->b);
    if (i < 0) return false;
    EditTransaction tx(*this);
    Bond& b = mol_.bonds[static_cast<std::size_t>(i)];
    std::swap(b.a, b.b);
    // The selection is rewritten with the swapped ends so that it names the bond as it is now
    // stored.
    sel_.bond = BondRef{b.a, b.b};
    tx.commit();
    return true;
}

// --- Charges and marks of the selection --------------------------------------------------

bool Engine::setSelectedCharge(const Json& n) {
    // The charge is rounded first, so 1.6 sets +2. A non-number fails before anything is touched.
    auto q = wholeNumber(n);
    if (!q) return false;
    std::vector<Atom*> targets;
    // Targets are chosen in this order: the selected charge badge if its atom exists, then the
    // single selected atom, then every atom in the multi-selection in sheet order.
    const bool badge = sel_.charge && mol_.atom(*sel_.charge);
    if (badge)
        targets.push_back(mol_.atom(*sel_.charge));
    else if (sel_.atom && mol_.atom(*sel_.atom))
        targets.push_back(mol_.atom(*sel_.atom));
    else
        for (Atom& a : mol_.atoms)
            if (sel_.atoms.count(a.id)) targets.push_back(&a);
    if (targets.empty()) return false;
    EditTransaction tx(*this);
    for (Atom* a : targets)
        a->q = *q;
    // Setting the badge's atom to zero drops the badge from the selection.
    if (badge && *q == 0) sel_.charge.reset();
    tx.commit();
    return true;
}

bool Engine::bumpSelectedCharge(const Json& d) {
    // Unlike setSelectedCharge, only the badge atom or the single selected atom is bumped, never a
    // multi-selection. For example, q 1 with delta -1 gives 0 and deselects the badge.
    auto delta = wholeNumber(d);
    if (!delta) return false;
    const bool badge = sel_.charge && mol_.atom(*sel_.charge);
    Atom* a = badge ? mol_.atom(*sel_.charge) : sel_.atom ? mol_.atom(*sel_.atom) : nullptr;
    if (!a) return false;
    EditTransaction tx(*this);
    a->q += *delta;
    if (badge && a->q == 0) sel_.charge.reset();
    tx.commit();
    return true;
}

namespace {

double clampScale(const Json& percent) {
    auto p = finite(percent);
    // Percent becomes a factor clamped to 0.4–2.0: 250 gives 2.0, 30 gives 0.4, and a missing or
    // non-finite value gives the default 1.0.
    return p ? std::clamp(*p / 100, 0.4, 2.0) : 1.0;
}

// Stores a scale or spacing: absent at its default, one step when it changes.
bool storeMark(Engine& e, std::optional<double>& field, double value, double defaultValue) {
    const std::optional<double> next =
        value == defaultValue ? std::optional<double>() : std::optional<double>(value);
    // An unchanged value returns true without opening a transaction, so no empty edit is
    // committed.
    if (field == next) return true;
    EditTransaction tx(e);
    field = next;
    tx.commit(change::Labels);
    return true;
}

} // namespace

Json Engine::getSelectedChargeScale() const {
    const Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr;
    if (!a) return nullptr;
    // An unset scale reads as 100 percent. Without a charge badge on an existing atom the result
    // is null.
    return a->qScale.value_or(1) * 100;
}

bool Engine::setSelectedChargeScale(const Json& percent) {
    Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr;
    if (!a) return false;
    return storeMark(*this, a->qScale, clampScale(percent), 1);
}

Json Engine::getSelectedMarkScale() const {
    // A charge badge takes precedence over a radical mark. With neither selected the result is
    // null.
    if (const Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr)
        return a->qScale.value_or(1) * 100;
    if (const Atom* a = sel_.radical ? mol_.atom(*sel_.radical) : nullptr)
        return a->radScale.value_or(1) * 100;
    return nullptr;
}

bool Engine::setSelectedMarkScale(const Json& percent) {
    if (Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr)
        return storeMark(*this, a->qScale, clampScale(percent), 1);
    if (Atom* a = sel_.radical ? mol_.atom(*sel_.radical) : nullptr)
        return storeMark(*this, a->radScale, clampScale(percent), 1);
    return false;
}

Json Engine::getSelectedMarkSpacing() const {
    if (sel_.charge && mol_.atom(*sel_.charge)) {
        // The spacing comes from chargeOrbitSpacing or radicalOrbitSpacing, and is null when they
        // give none.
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
    // Clamped to 6–32 pixels, so 40 stores 32. A missing or non-finite value stores 16.
    const double value = p ? std::clamp(*p, 6.0, 32.0) : 16.0;
    // A spacing is always stored once set: the effective default depends on the theme.
    auto store = [&](std::optional<double>& field) {
        if (field == value) return true;
        EditTransaction tx(*this);
        field = value;
        tx.commit();
        return true;
    };
    if (Atom* a = sel_.charge ? mol_.atom(*sel_.charge) : nullptr) return store(a->qSpacing);
    if (Atom* a = sel_.radical ? mol_.atom(*sel_.radical) : nullptr) return store(a->radSpacing);
    return false;
}

// Each entry binds an operation name to the Engine method of the same name. The Args positions
// follow the listed argument specs.
void registerDrawingToolOperations(OperationRegistry& r) {
    r.add("getTemplateData", {}, [](Engine& e, const Args&) { return e.getTemplateData(); });
    r.add("getMoleculeTemplate", {idArg("atomId")},
          [](Engine& e, const Args& a) { return e.getMoleculeTemplate(a.integer(0)); });
    r.add("armTemplate", {valueArg("data")},
          [](Engine& e, const Args& a) { return e.armTemplate(a.value(0)); });
    r.add("clearTemplate", {}, [](Engine& e, const Args&) { e.clearTemplate(); });
    r.add("getArmedTemplate", {}, [](Engine& e, const Args&) { return e.getArmedTemplate(); });
    r.edit("stampTemplate", {valueArg("data"), optNumberArg("px"), optNumberArg("py")},
           [](Engine& e, const Args& a) {
               return e.stampTemplate(a.value(0), a.optNumber(1), a.optNumber(2));
           });
    r.edit("setStereo", {textArg("kind", "")},
           [](Engine& e, const Args& a) { return e.setStereo(a.text(0)); });
    r.edit("flipStereoBond", {}, [](Engine& e, const Args&) { return e.flipStereoBond(); });
    r.edit("setSelectedCharge", {wholeArg("charge")},
           [](Engine& e, const Args& a) { return e.setSelectedCharge(a.value(0)); });
    r.edit("bumpSelectedCharge", {wholeArg("delta")},
           [](Engine& e, const Args& a) { return e.bumpSelectedCharge(a.value(0)); });
    r.add("getSelectedChargeScale", {},
          [](Engine& e, const Args&) { return e.getSelectedChargeScale(); });
    // A null percentage or spacing goes back to the default.
    r.edit("setSelectedChargeScale", {optNumberArg("percent")},
           [](Engine& e, const Args& a) { return e.setSelectedChargeScale(a.value(0)); });
    r.add("getSelectedMarkScale", {},
          [](Engine& e, const Args&) { return e.getSelectedMarkScale(); });
    r.edit("setSelectedMarkScale", {optNumberArg("percent")},
           [](Engine& e, const Args& a) { return e.setSelectedMarkScale(a.value(0)); });
    r.add("getSelectedMarkSpacing", {},
          [](Engine& e, const Args&) { return e.getSelectedMarkSpacing(); });
    r.edit("setSelectedMarkSpacing", {optNumberArg("pixels")},
           [](Engine& e, const Args& a) { return e.setSelectedMarkSpacing(a.value(0)); });
}

} // namespace bondscape
