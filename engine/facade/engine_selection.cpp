// Selection operations and deleting what is selected.
#include "engine/model/arrow_anchors.h"
#include "engine/model/clipboard_record.h"
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/geometry/aromaticity.h"
#include "engine/model/selection_upkeep.h"

#include <unordered_set>

namespace bondscape {

// Returns false on an empty sheet and leaves the selection untouched. Otherwise it replaces the
// selection with every atom, every text and every arrow. Brackets and images have only single
// slots here, so one of them is picked only when the sheet has no atoms, texts or arrows.
bool Engine::selectAll() {
    if (mol_.empty()) return false;
    sel_.clear();
    for (const auto& a : mol_.atoms)
        sel_.atoms.insert(a.id);
    for (const auto& t : mol_.texts)
        sel_.texts.insert(t.id);
    // Arrows are selected by their position in mol_.arrows, not by an id: with three arrows the
    // set becomes {0, 1, 2}.
    for (std::size_t i = 0; i < mol_.arrows.size(); ++i)
        sel_.arrows.insert(static_cast<int>(i));
    // The single arrow slot also names the first arrow, so code that reads only sel_.arrow still
    // sees one.
    if (!mol_.arrows.empty()) sel_.arrow = 0;
    // An image is picked before a bracket. With neither, the selection stays empty, but true is
    // still returned.
    if (mol_.atoms.empty() && mol_.texts.empty() && mol_.arrows.empty()) {
        if (!mol_.images.empty())
            sel_.image = mol_.images.front().id;
        else if (!mol_.brackets.empty())
            sel_.bracket = mol_.brackets.front().id;
    }
    // Only the selection changed: what is derived from the sheet itself is kept.
    changed(change::Selection);
    return true;
}

// Also resets rotateMemory_, which none of the select calls in this file touch.
void Engine::clearSelection() {
    sel_.clear();
    rotateMemory_.reset();
    changed(change::Selection);
}

// Fails without any change when no atom has this id. Otherwise that atom becomes the only selected
// item, replacing a selection of any kind.
bool Engine::selectAtomById(int id) {
    if (!mol_.atom(id)) return false;
    sel_.clear();
    sel_.atom = id;
    changed(change::Selection);
    return true;
}

// Unlike selectAtomById, this does not clear the whole selection. Only the single atom and bond
// slots are dropped and the atom set is replaced, so selected texts, arrows, marks, images and
// brackets stay selected.
bool Engine::selectMolecule(int atomId) {
    auto ids = moleculeOf(mol_, atomId);
    if (ids.empty()) return false;
    sel_.atom.reset();
    sel_.bond.reset();
    sel_.atoms = std::set<int>(ids.begin(), ids.end());
    changed(change::Selection);
    return true;
}

// Drops every selection slot that no longer names an existing item, so that a later id reuse
// cannot revive an old selection.
void Engine::cleanSelection() {
    // Atom ids are gathered once into a hash set, so each lookup below avoids a scan of the atom
    // list.
    std::unordered_set<int> atoms;
    for (const auto& a : mol_.atoms)
        atoms.insert(a.id);
    auto hasAtom = [&](int id) { return atoms.count(id) > 0; };
    if (sel_.atom && !hasAtom(*sel_.atom)) sel_.atom.reset();
    // A bond slot survives only while some bond still joins its two recorded ends.
    if (sel_.bond && !mol_.bondBetween(sel_.bond->a, sel_.bond->b)) sel_.bond.reset();
    std::erase_if(sel_.atoms, [&](int id) { return !hasAtom(id); });
    // Arrows are addressed by position, so a slot is stale once it reaches the current count: with
    // two arrows left, indices 2 and up are dropped.
    int arrows = static_cast<int>(mol_.arrows.size());
    if (sel_.arrow && *sel_.arrow >= arrows) sel_.arrow.reset();
    std::erase_if(sel_.arrows, [&](int i) { return i >= arrows; });
    // Texts, images and brackets are checked by linear scans of their lists.
    auto hasText = [&](int id) {
        for (const auto& t : mol_.texts)
            if (t.id == id) return true;
        return false;
    };
    if (sel_.text && !hasText(*sel_.text)) sel_.text.reset();
    std::erase_if(sel_.texts, [&](int id) { return !hasText(id); });
    if (sel_.image) {
        bool found = false;
        for (const auto& im : mol_.images)
            found = found || im.id == *sel_.image;
        if (!found) sel_.image.reset();
    }
    if (sel_.bracket) {
        bool found = false;
        for (const auto& br : mol_.brackets)
            found = found || br.id == *sel_.bracket;
        if (!found) sel_.bracket.reset();
    }
    // Mark slots need more than a live atom. A charge slot goes once the atom's charge is zero,
    // and a radical slot once the atom is no longer a radical. A lone-pair slot goes once its
    // index is not below the atom's pair count, e.g. index 2 on an atom with two pairs.
    const Atom* a = nullptr;
    if (sel_.charge && (!(a = mol_.atom(*sel_.charge)) || a->q == 0)) sel_.charge.reset();
    if (sel_.radical && (!(a = mol_.atom(*sel_.radical)) || !a->isRadical())) sel_.radical.reset();
    if (sel_.lonePair &&
        (!(a = mol_.atom(sel_.lonePair->atom)) || a->lonePairs() <= sel_.lonePair->idx))
        sel_.lonePair.reset();
}

// Only one kind of mark is removed per call, in the order lone pair, radical, charge. Items are
// deleted only when no mark slot is set, and in that branch the whole selection is cleared
// afterwards.
bool Engine::deleteSelected() {
    if (!hasSelection()) return false;
    // Begun before anything below holds a pointer into the sheet.
    EditTransaction tx(*this);
    if (sel_.lonePair) {
        Atom* a = mol_.atom(sel_.lonePair->atom);
        if (!a || a->lonePairs() == 0) return false;
        // Lone pairs go one at a time: with three pairs, lp becomes 2. When the last one goes, lp
        // and its angle are unset rather than set to zero.
        int left = a->lonePairs() - 1;
        if (left > 0)
            a->lp = left;
        else {
            a->lp.reset();
            a->lpAngle.reset();
        }
        sel_.lonePair.reset();
    } else if (sel_.radical) {
        // Removing a radical unsets its value and all three placement fields, so no old angle,
        // scale or spacing stays on the atom.
        Atom* a = mol_.atom(*sel_.radical);
        if (!a) return false;
        a->rad.reset();
        a->radAngle.reset();
        a->radScale.reset();
        a->radSpacing.reset();
        sel_.radical.reset();
    } else if (sel_.charge) {
        // The charge is a plain number, so it is set to 0, while its placement fields are unset.
        Atom* a = mol_.atom(*sel_.charge);
        if (!a) return false;
        a->q = 0;
        a->qAngle.reset();
        a->qScale.reset();
        a->qSpacing.reset();
        sel_.charge.reset();
    } else {
        // Returns false when none of the item slots below is set, even though hasSelection
        // reported a selection.
        if (!sel_.bracket && sel_.texts.empty() && !sel_.text && !sel_.image &&
            sel_.arrows.empty() && !sel_.arrow && sel_.atoms.empty() && !sel_.bond && !sel_.atom)
            return false;
        if (sel_.bracket)
            std::erase_if(mol_.brackets, [&](const Bracket& b) { return b.id == *sel_.bracket; });
        // The text set takes precedence; the single text slot is used only when the set is empty.
        if (!sel_.texts.empty())
            std::erase_if(mol_.texts, [&](const Text& t) { return sel_.texts.count(t.id) > 0; });
        else if (sel_.text)
            std::erase_if(mol_.texts, [&](const Text& t) { return t.id == *sel_.text; });
        if (sel_.image)
            std::erase_if(mol_.images, [&](const Image& im) { return im.id == *sel_.image; });
        // Indices are erased from the highest down so that each erase leaves the indices still to
        // come unchanged. For {1, 3}, erasing 3 first keeps index 1 on the same arrow.
        // Out-of-range indices are skipped.
        std::set<int> arrows = sel_.arrows;
        if (arrows.empty() && sel_.arrow) arrows.insert(*sel_.arrow);
        for (auto it = arrows.rbegin(); it != arrows.rend(); ++it)
            if (*it >= 0 && *it < static_cast<int>(mol_.arrows.size()))
                mol_.arrows.erase(mol_.arrows.begin() + *it);

        std::unordered_set<int> doomed;
        // Atom removal follows the same precedence: the atom set, else the bond, else the single
        // atom.
        if (!sel_.atoms.empty()) {
            doomed.insert(sel_.atoms.begin(), sel_.atoms.end());
        } else if (sel_.bond) {
            // Every bond joining the two ends is removed, and then each end is checked.
            int a = sel_.bond->a, b = sel_.bond->b;
            std::erase_if(mol_.bonds, [&](const Bond& bd) { return bd.joins(a, b); });
            // An end left bare is removed too when it is a plain carbon.
            for (int end : {a, b}) {
                const Atom* at = mol_.atom(end);
                // An end stays if it is missing, is not carbon, has a charge or lone pairs, or
                // still has any bond. Only a bare, neutral carbon without pairs is removed.
                if (!at || at->el != "C" || at->q != 0 || at->lonePairs() > 0) continue;
                bool bonded = false;
                for (const auto& bd : mol_.bonds)
                    bonded = bonded || bd.touches(end);
                if (!bonded) doomed.insert(end);
            }
        } else if (sel_.atom) {
            doomed.insert(*sel_.atom);
        }
        // Bonds that touch a removed atom are dropped as well, so no bond is left naming a missing
        // atom.
        if (!doomed.empty()) {
            std::erase_if(mol_.atoms, [&](const Atom& a) { return doomed.count(a.id) > 0; });
            std::erase_if(mol_.bonds, [&](const Bond& b) {
                return doomed.count(b.a) > 0 || doomed.count(b.b) > 0;
            });
        }
        sel_.clear();
    }
    // Arrows anchored to a removed mark go too; selected positions follow the arrows that stay.
    dropDanglingArrowsKeepingSelection(mol_, sel_);
    // Runs after every removal above, so it sees the final atoms and bonds.
    dropStaleAromCircleRings(mol_);
    // Drops slots left naming removed items, e.g. an arrow index now past the end of the shorter
    // arrow list.
    cleanSelection();
    clearTransient();
    // Reached only on the success path; each earlier return leaves without calling commit.
    tx.commit();
    return true;
}

// Each lambda reads its arguments by the index of their place in the list. Of these operations,
// only deleteSelected is registered through edit rather than add.
void registerSelectionOperations(OperationRegistry& r) {
    r.add("selectAll", {}, [](Engine& e, const Args&) { return e.selectAll(); });
    r.add("clearSelection", {}, [](Engine& e, const Args&) { e.clearSelection(); });
    r.add("hasSelection", {}, [](Engine& e, const Args&) { return e.hasSelection(); });
    r.add("selectAtomById", {idArg("id")},
          [](Engine& e, const Args& a) { return e.selectAtomById(a.integer(0)); });
    r.add("selectMolecule", {idArg("atomId")},
          [](Engine& e, const Args& a) { return e.selectMolecule(a.integer(0)); });
    r.edit("deleteSelected", {}, [](Engine& e, const Args&) { return e.deleteSelected(); });
    r.add("invertSelection", {}, [](Engine& e, const Args&) { return e.invertSelection(); });
    r.add("selectBond", {wholeArg("position")},
          [](Engine& e, const Args& a) { return e.selectBond(a.integer(0)); });
    r.add("selectMoleculeAt", {numberArg("px"), numberArg("py")},
          [](Engine& e, const Args& a) { return e.selectMoleculeAt(a.number(0), a.number(1)); });
    r.add("selectTextAt", {numberArg("px"), numberArg("py")},
          [](Engine& e, const Args& a) { return e.selectTextAt(a.number(0), a.number(1)); });
    r.add("selectForContext", {numberArg("px"), numberArg("py")},
          [](Engine& e, const Args& a) { return e.selectForContext(a.number(0), a.number(1)); });
    r.add("selectionScreenPos", {}, [](Engine& e, const Args&) { return e.selectionScreenPos(); });
    r.add("deselect", {}, [](Engine& e, const Args&) { return e.deselect(); });
}

} // namespace bondscape
