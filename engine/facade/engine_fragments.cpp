// Engine operations of fragments, abbreviations and placeholders: arming labels, placing and
// expanding superatoms, capturing and collapsing selections, assigning placeholders and the
// abbreviation-label editor.
#include "engine/chemistry/elements.h"
#include "engine/model/clipboard_record.h"
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/geometry/fragment_edit.h"
#include "engine/geometry/hit_test.h"

#include <algorithm>

namespace bondscape {
namespace {

// The empty placeholder box, shown to users as "Unassigned".
constexpr const char* kEmptyBox = "\u2610";

} // namespace

// --- Arming ----------------------------------------------------------------------------------

void Engine::armLabel(const std::string& tool, const std::string& label) {
    // An empty label disarms. The palette flag is set before setTool so the tool change sees it.
    if (label.empty())
        edit_.fragMode.reset();
    else
        edit_.fragMode = label;
    edit_.fragPalette = true;
    setTool(tool); // keeps the armed label for the fragment and abbreviation tools
}

void Engine::setFragMode(const std::string& label) {
    armLabel("frag", label);
}
void Engine::setAbbrMode(const std::string& label) {
    armLabel("abbr", label);
}

void Engine::clearFragMode() {
    // Only the armed label is dropped. The current tool and the palette stay as they are.
    edit_.fragMode.reset();
    changed();
}

Json Engine::getFragMode() const {
    return edit_.fragMode ? Json(*edit_.fragMode) : Json(nullptr);
}

void Engine::setLabelPalette(const std::string& tool, bool on) {
    if (on) {
        // Opening the palette takes up its tool (which keeps whatever label is armed).
        edit_.fragPalette = true;
        setTool(tool);
        return;
    }
    // When another tool is active, only the view needs notifying, because the sheet is unchanged.
    edit_.fragPalette = false;
    // Closing the palette leaves its tool for the atom tool.
    if (edit_.tool == tool)
        setTool("atom");
    else
        viewChanged();
}

void Engine::setFragPalette(bool on) {
    setLabelPalette("frag", on);
}
void Engine::setAbbrPalette(bool on) {
    setLabelPalette("abbr", on);
}

// --- Geometry and expansion --------------------------------------------------------------

void Engine::setFragGeometry(const Json& map) {
    // When merge reports nothing taken, no sync or redraw follows.
    if (!fragGeometry_.merge(map)) return;
    syncDrawnFragments();
    changed(); // labels on the sheet may have gained their chemistry
}

// Every drawing in the table also tells what its label is made of, for labels that have no
// definition of their own.
void Engine::syncDrawnFragments() {
    frags_.setDrawnTable(drawnFragmentsOf(fragGeometry_));
}

std::optional<FragGeometry> Engine::fragGeometryOf(const std::string& label) const {
    // Looks in both the geometry table and the fragment definitions for the label.
    return fragGeomFor(fragGeometry_, frags_, label);
}

bool Engine::isFragmentAtom(int id) const {
    const Atom* a = mol_.atom(id);
    return a && fragGeometryOf(a->el).has_value();
}

Json Engine::fragmentAtomAt(double px, double py) const {
    // Reports {id, label} only when the hit atom's label has fragment geometry. A miss or a plain
    // atom gives null.
    auto id = hitAtom(mol_, view(), Point{px, py});
    if (!id || !isFragmentAtom(*id)) return nullptr;
    Json o = Json::object();
    o["id"] = *id;
    o["label"] = mol_.atom(*id)->el;
    return o;
}

bool Engine::expandFragmentAt(int id) {
    const Atom* a = mol_.atom(id);
    if (!a) return false;
    auto g = fragGeometryOf(a->el);
    if (!g) return false;
    EditTransaction tx(*this);
    // The expansion uses the editor's current bond length. The expanded atoms become the
    // selection, which cleanSelection then tidies.
    std::vector<int> ids = expandSuperatom(mol_, id, *g, edit_.bondLen);
    sel_.clear();
    sel_.atoms.insert(ids.begin(), ids.end());
    cleanSelection();
    tx.commit();
    return true;
}

// --- Placing -----------------------------------------------------------------------------

bool Engine::placeFragmentAt(double px, double py) {
    // Needs a non-empty armed label. A hit atom becomes the superatom and keeps its id; a miss
    // adds a new one at the model point.
    if (!edit_.fragMode || edit_.fragMode->empty()) return false;
    const std::string label = *edit_.fragMode;
    auto hit = hitAtom(mol_, view(), Point{px, py});
    EditTransaction tx(*this);
    int id = 0;
    if (hit) {
        turnIntoSuperatom(mol_, *hit, label);
        id = *hit;
    } else {
        id = addSuperatom(mol_, edit_, label, view().toModel(px, py));
    }
    sel_.clear();
    sel_.atom = id;
    if (edit_.tool == "abbr" && label == kEmptyBox) {
        setTool("select"); // emits
        return true;
    }
    tx.commit();
    return true;
}

// --- Capturing and abbreviating ----------------------------------------------------------

bool Engine::captureSelectionAsFragment(const std::string& label, std::optional<int> attachment) {
    // Only registers the selection as the label's user definition; the sheet is left as it is.
    // abbreviateSelection below also collapses the atoms.
    if (sel_.atoms.empty() || label.empty()) return false;
    auto def = captureDefinition(mol_, sel_.atoms, label, attachment, frags_);
    if (!def || !frags_.setUser(label, *def)) return false;
    changed(); // the label's chemistry may have changed
    return true;
}

bool Engine::abbreviateSelection(const std::string& label, std::optional<int> attachment) {
    if (sel_.atoms.empty() || label.empty()) return false;
    auto def = captureDefinition(mol_, sel_.atoms, label, attachment, frags_);
    if (!def || !frags_.setUser(label, *def)) return false;
    EditTransaction tx(*this);
    // collapseSelection may return no atom, in which case the selection ends up empty.
    auto fresh = collapseSelection(mol_, sel_.atoms, label, attachment, molNames_, edit_);
    sel_.clear();
    if (fresh) sel_.atoms.insert(*fresh);
    tx.commit();
    return true;
}

Json Engine::autoConnAtom() const {
    auto id = bondscape::autoConnAtom(mol_, sel_.atoms);
    return id ? Json(*id) : Json(nullptr);
}

// --- Placeholders ------------------------------------------------------------------------

bool Engine::isPlaceholderAtom(int id) const {
    const Atom* a = mol_.atom(id);
    return a && frags_.isPlaceholder(a->el);
}

bool Engine::assignPlaceholderLabel(int id, const std::string& text) {
    // The text is normalised first. The result must be a real element or a known fragment, and
    // must not itself be a placeholder.
    const std::string label = placeholderLabel(text);
    if (!isPlaceholderAtom(id) || label.empty() || frags_.isPlaceholder(label)) return false;
    if (!elementInfo(label) && !frags_.isFragment(label)) return false;
    EditTransaction tx(*this);
    turnIntoSuperatom(mol_, id, label);
    placeholderAssignId_.reset();
    sel_.clear();
    sel_.atom = id;
    tx.commit();
    setTool("select"); // also clears the armed label and the palette
    return true;
}

bool Engine::assignPlaceholderFromSource(int target, int source,
                                         const std::vector<int>& selectedIds) {
    // The source must exist, differ from the target and not be a placeholder itself.
    if (!isPlaceholderAtom(target) || source == target || !mol_.atom(source) ||
        isPlaceholderAtom(source))
        return false;
    std::vector<int> set;
    // Duplicates, missing atoms and the target are dropped from the chosen ids. With none left,
    // the source's whole molecule is used.
    for (int id : selectedIds)
        if (id != target && mol_.atom(id) && std::find(set.begin(), set.end(), id) == set.end())
            set.push_back(id);
    if (set.empty()) set = moleculeOf(mol_, source);
    // A set that reaches the target is refused, so a placeholder never takes itself in.
    if (std::find(set.begin(), set.end(), target) != set.end()) return false;
    if (std::find(set.begin(), set.end(), source) == set.end()) set.push_back(source);
    // A lone source atom hands over its own label; for example, a single "Cl" makes the
    // placeholder "Cl".
    if (set.size() == 1) return assignPlaceholderLabel(target, mol_.atom(source)->el);

    // Named after the molecule the source belongs to.
    const std::vector<int> molecule = moleculeOf(mol_, source);
    // Molecule names are keyed by the lowest atom id as decimal text, so the molecule {7, 3, 9}
    // looks up "3".
    const int key = *std::min_element(molecule.begin(), molecule.end());
    std::string name;
    if (auto it = molNames_.find(std::to_string(key)); it != molNames_.end() && it->is_string())
        name = it->get<std::string>();
    std::vector<int> ordered;
    // The ids are put in sheet order rather than selection order before the definition is built.
    for (const auto& a : mol_.atoms)
        if (std::find(set.begin(), set.end(), a.id) != set.end()) ordered.push_back(a.id);
    auto [label, def] = sourceDefinition(mol_, ordered, source, name, frags_);
    // The built definition is registered under its label before the placeholder takes that label.
    // A refused registration fails the whole assignment.
    if (!frags_.setUser(label, def)) return false;
    return assignPlaceholderLabel(target, label);
}

bool Engine::beginPlaceholderAssign(int id) {
    if (!isPlaceholderAtom(id)) return false;
    // Something else already selected is the source at once.
    std::optional<int> source;
    // The source is picked in this order: the single selected atom, then the lowest other id in
    // the multi-selection, then the end of a selected bond that is not the target.
    if (sel_.atom && *sel_.atom != id) source = sel_.atom;
    if (!source)
        for (int a : sel_.atoms)
            if (a != id) {
                source = a;
                break;
            }
    if (!source && sel_.bond) source = sel_.bond->a != id ? sel_.bond->a : sel_.bond->b;
    if (source && *source != id && mol_.atom(*source)) {
        std::vector<int> set(sel_.atoms.begin(), sel_.atoms.end());
        if (assignPlaceholderFromSource(id, *source, set)) return true;
    }
    // Without a usable source, the editor enters assign mode: the target is selected and
    // remembered so that a later pick supplies the source.
    sel_.clear();
    sel_.atom = id;
    pickMode_ = false;
    placeholderAssignId_ = id;
    setTool("select"); // emits
    return true;
}

bool Engine::cancelPlaceholderAssign() {
    if (!placeholderAssignId_) return false;
    placeholderAssignId_.reset();
    changed();
    return true;
}

// --- Abbreviation-label editor -----------------------------------------------------------

bool Engine::beginAtomLabelEdit(int id) {
    if (!mol_.atom(id)) return false;
    sel_.clear();
    sel_.atom = id;
    editingAtomLabel_ = id;
    changed();
    return true;
}

std::optional<AtomLabelEditState> Engine::editingAtomLabel() const {
    // The state exists only while the edited atom is still on the sheet. The empty box is offered
    // as empty text at the atom's screen position.
    const Atom* a = editingAtomLabel_ ? mol_.atom(*editingAtomLabel_) : nullptr;
    if (!a) return std::nullopt;
    const Point s = view().toScreen(a->x, a->y);
    return AtomLabelEditState{a->id, a->el == kEmptyBox ? std::string() : a->el, s.x, s.y};
}

Json Engine::getEditingAtomLabelInfo() const {
    const auto edit = editingAtomLabel();
    // A default Json is null, so the answer is null when nothing is being edited.
    return edit ? toJson(*edit) : Json();
}

bool Engine::commitAtomLabel(const std::string& text) {
    if (!editingAtomLabel_) return false;
    const int id = *editingAtomLabel_;
    // Editing ends before any check. An empty or unchanged label just redraws and returns false.
    editingAtomLabel_.reset();
    Atom* a = mol_.atom(id);
    const std::string label = placeholderLabel(text);
    if (!a || label.empty() || label == a->el) {
        changed();
        return false;
    }
    EditTransaction tx(*this);
    a->el = label;
    a->explicitLabel.reset();
    // An element symbol makes the atom that element; anything unknown becomes a placeholder.
    frags_.addPlaceholder(label);
    tx.commit();
    return true;
}

bool Engine::cancelAtomLabel() {
    if (!editingAtomLabel_) return false;
    editingAtomLabel_.reset();
    changed();
    return true;
}

// Each entry binds an operation name to the Engine method of the same name, with argument
// positions following the listed specs.
void registerFragmentOperations(OperationRegistry& r) {
    r.add("setFragMode", {textArg("label", "")},
          [](Engine& e, const Args& a) { e.setFragMode(a.text(0)); });
    r.add("clearFragMode", {}, [](Engine& e, const Args&) { e.clearFragMode(); });
    r.add("getFragMode", {}, [](Engine& e, const Args&) { return e.getFragMode(); });
    r.add("setFragPalette", {boolArg("on")},
          [](Engine& e, const Args& a) { e.setFragPalette(a.boolean(0)); });
    r.add("getFragPalette", {}, [](Engine& e, const Args&) { return e.getFragPalette(); });
    r.add("setAbbrMode", {textArg("label", "")},
          [](Engine& e, const Args& a) { e.setAbbrMode(a.text(0)); });
    r.add("setAbbrPalette", {boolArg("on")},
          [](Engine& e, const Args& a) { e.setAbbrPalette(a.boolean(0)); });
    r.add("setFragGeometry", {valueArg("map")},
          [](Engine& e, const Args& a) { e.setFragGeometry(a.value(0)); });
    r.add("isFragmentAtom", {idArg("id")},
          [](Engine& e, const Args& a) { return e.isFragmentAtom(a.integer(0)); });
    r.add("fragmentAtomAt", {numberArg("px"), numberArg("py")},
          [](Engine& e, const Args& a) { return e.fragmentAtomAt(a.number(0), a.number(1)); });
    r.edit("expandFragmentAt", {idArg("id")},
           [](Engine& e, const Args& a) { return e.expandFragmentAt(a.integer(0)); });
    r.add("captureSelectionAsFragment", {textArg("label"), optIdArg("attachment")},
          [](Engine& e, const Args& a) {
              return e.captureSelectionAsFragment(a.text(0), a.optInteger(1));
          });
    r.edit(
        "abbreviateSelection", {textArg("label"), optIdArg("attachment")},
        [](Engine& e, const Args& a) { return e.abbreviateSelection(a.text(0), a.optInteger(1)); });
    r.add("autoConnAtom", {}, [](Engine& e, const Args&) { return e.autoConnAtom(); });
    r.add("isPlaceholderAtom", {idArg("id")},
          [](Engine& e, const Args& a) { return e.isPlaceholderAtom(a.integer(0)); });
    r.edit("assignPlaceholderLabel", {idArg("id"), textArg("label")}, [](Engine& e, const Args& a) {
        return e.assignPlaceholderLabel(a.integer(0), a.text(1));
    });
    r.edit("beginPlaceholderAssign", {idArg("id")},
           [](Engine& e, const Args& a) { return e.beginPlaceholderAssign(a.integer(0)); });
    r.add("cancelPlaceholderAssign", {},
          [](Engine& e, const Args&) { return e.cancelPlaceholderAssign(); });
    r.edit("placeFragmentAt", {numberArg("px"), numberArg("py")},
           [](Engine& e, const Args& a) { return e.placeFragmentAt(a.number(0), a.number(1)); });
    r.edit("beginAtomLabelEdit", {idArg("id")},
           [](Engine& e, const Args& a) { return e.beginAtomLabelEdit(a.integer(0)); });
    r.add("getEditingAtomLabelInfo", {},
          [](Engine& e, const Args&) { return e.getEditingAtomLabelInfo(); });
    r.edit("commitAtomLabel", {textArg("text")},
           [](Engine& e, const Args& a) { return e.commitAtomLabel(a.text(0)); });
    r.add("cancelAtomLabel", {}, [](Engine& e, const Args&) { return e.cancelAtomLabel(); });
}

} // namespace bondscape
