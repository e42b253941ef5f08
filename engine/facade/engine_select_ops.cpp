// Selection operations of the pointer frame: inverting, picking by screen point, the context
// press, the selection's screen position and stepping back out of transient states (Escape).
#include "engine/facade/engine.h"
#include "engine/geometry/hit_test.h"
#include "engine/render/text_box.h"
#include "engine/tools/selection_view.h"

#include <cmath>

namespace bondscape {

// Selects every atom that was in neither the multi-selection nor the single atom selection, then
// clears the single atom and bond. Texts, arrows and images stay as they were. An empty sheet
// changes nothing and gives false.
bool Engine::invertSelection() {
    if (mol_.atoms.empty()) return false;
    std::set<int> next;
    for (const auto& a : mol_.atoms)
        if (!sel_.atoms.count(a.id) && sel_.atom != a.id) next.insert(a.id);
    sel_.atoms = std::move(next);
    sel_.atom.reset();
    sel_.bond.reset();
    viewChanged();
    return true;
}

bool Engine::selectBond(int position) {
    if (position < 0 || position >= static_cast<int>(mol_.bonds.size())) return false;
    const Bond& b = mol_.bonds[static_cast<std::size_t>(position)];
    sel_.clear();
    rotateMemory_.reset();
    // position is an index into mol_.bonds, but the selection stores the bond by its two end atom
    // ids.
    sel_.bond = BondRef{b.a, b.b};
    viewChanged();
    return true;
}

bool Engine::selectMoleculeAt(double px, double py) {
    auto atom = atomAtScreen(px, py);
    if (!atom) return false;
    return selectMolecule(*atom);
}

bool Engine::selectTextAt(double px, double py) {
    auto text = hitText(mol_, view(), Point{px, py}, measureTextBox);
    if (!text) return false;
    sel_.clear();
    rotateMemory_.reset();
    sel_.text = *text;
    viewChanged();
    return true;
}

// Tries an image, then a text, then an atom under the point. A hit on something already selected
// leaves the selection untouched; a hit on anything else replaces the selection with it.
bool Engine::selectForContext(double px, double py) {
    const Point s{px, py};
    const ViewTransform v = view();
    if (auto image = imageAt(mol_, v, s)) {
        if (sel_.image != image) {
            sel_.clear();
            sel_.image = image;
            viewChanged();
        }
        return true;
    }
    if (auto text = hitText(mol_, v, s, measureTextBox)) {
        if (sel_.text != text && !sel_.texts.count(*text)) {
            sel_.clear();
            sel_.text = text;
            viewChanged();
        }
        return true;
    }
    if (auto atom = atomAtScreen(px, py)) {
        // An atom already in the multi-selection keeps that selection; any other atom selects its
        // whole molecule.
        if (!sel_.atoms.count(*atom)) selectMolecule(*atom);
        return true;
    }
    // With nothing hit, gives true only when atoms or texts are already selected.
    return sel_.atom || !sel_.atoms.empty() || sel_.text || !sel_.texts.empty();
}

Json Engine::selectionScreenPos() const {
    const ViewTransform v = view();
    // A selected bond's midpoint takes precedence over the single selected atom. A multi-selection
    // alone, or an id no longer in the sheet, gives null.
    if (sel_.bond) {
        const Atom* a = mol_.atom(sel_.bond->a);
        const Atom* b = mol_.atom(sel_.bond->b);
        if (a && b) {
            const Point p = v.toScreen((a->x + b->x) / 2, (a->y + b->y) / 2);
            Json o = Json::object();
            o["x"] = p.x;
            o["y"] = p.y;
            return o;
        }
    }
    if (sel_.atom)
        if (const Atom* a = mol_.atom(*sel_.atom)) {
            const Point p = v.toScreen(a->x, a->y);
            Json o = Json::object();
            o["x"] = p.x;
            o["y"] = p.y;
            return o;
        }
    return nullptr;
}

bool Engine::deselect() {
    // Each call leaves only the innermost state and returns. The order is: pan tool, placeholder
    // assignment, gesture, atom label editing, marks, bracket, texts, image, then atoms, bonds and
    // arrows. false means there was nothing left to leave.
    if (edit_.tool == "pan") {
        setTool("select");
        return true;
    }
    if (placeholderAssignId_) return cancelPlaceholderAssign();
    if (gesture_) {
        cancelGesture();
        updateCursor();
        return true;
    }
    if (editingAtomLabel_) return cancelAtomLabel();
    if (sel_.charge || sel_.radical || sel_.lonePair) {
        sel_.charge.reset();
        sel_.radical.reset();
        sel_.lonePair.reset();
        viewChanged();
        return true;
    }
    if (sel_.bracket) {
        // A bracket selected together with anything else clears the whole selection at once; a
        // bracket alone loses only the bracket.
        if (!sel_.atoms.empty() || sel_.atom || sel_.text || !sel_.texts.empty() || sel_.arrow ||
            !sel_.arrows.empty())
            sel_.clear();
        else
            sel_.bracket.reset();
        viewChanged();
        return true;
    }
    if (sel_.text || !sel_.texts.empty()) {
        sel_.text.reset();
        sel_.texts.clear();
        viewChanged();
        return true;
    }
    if (sel_.image) {
        sel_.image.reset();
        viewChanged();
        return true;
    }
    if (!sel_.atoms.empty() || sel_.atom || sel_.bond || sel_.arrow || !sel_.arrows.empty()) {
        sel_.atoms.clear();
        sel_.atom.reset();
        sel_.bond.reset();
        sel_.arrow.reset();
        sel_.arrows.clear();
        rotateMemory_.reset();
        resetPointerTransient();
        viewChanged();
        return true;
    }
    return false;
}

} // namespace bondscape
