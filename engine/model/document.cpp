/*
 * Implements the sheet's lookups: an id-to-position cache for atoms, linear searches for bonds and
 * next-id helpers. AtomIdIndex keeps a dense table indexed by id minus the smallest id, built
 * lazily under its mutex at the first lookup. Each lookup checks the table against the atom list,
 * so a stale slot leads to a scan rather than a wrong atom.
 */
#include "engine/model/document.h"

#include <algorithm>
#include <cstdint>

namespace bondscape {

AtomIdIndex& AtomIdIndex::operator=(const AtomIdIndex& other) {
    // Copying drops the cached table instead of copying it, so the copy rebuilds from its own atom
    // list at its first lookup.
    if (this != &other) {
        std::lock_guard lock(mutex_);
        slots_.clear();
        mends_ = 0;
        sparseAt_ = 0;
    }
    return *this;
}

void AtomIdIndex::rebuild(const std::vector<Atom>& atoms) const {
    slots_.clear();
    mends_ = 0;
    if (atoms.empty()) return;
    const auto [lo, hi] = std::minmax_element(
        atoms.begin(), atoms.end(), [](const Atom& a, const Atom& b) { return a.id < b.id; });
    // Ids are dense in practice; a sheet whose ids are spread far apart is left to scans.
    const std::int64_t span = std::int64_t{hi->id} - lo->id + 1;
    // For example, 2 atoms with ids 0 and 5000 span 5001, which is above 4·2+1024, so no table is
    // built; sparseAt_ records the size so that find does not retry until the atom count changes.
    if (span > 4 * static_cast<std::int64_t>(atoms.size()) + 1024) {
        sparseAt_ = atoms.size();
        return;
    }
    sparseAt_ = 0;
    base_ = lo->id;
    slots_.assign(static_cast<std::size_t>(span), -1);
    // Filled from the back so that, when an id repeats, the first position wins, just as the scan
    // in find would pick it.
    for (std::size_t i = atoms.size(); i-- > 0;)
        slots_[static_cast<std::size_t>(atoms[i].id - base_)] = static_cast<int>(i);
}

int AtomIdIndex::find(const std::vector<Atom>& atoms, int id) const {
    std::lock_guard lock(mutex_);
    // An empty table is rebuilt only when the sheet has atoms and was not already found sparse at
    // this same size.
    if (slots_.empty() && !atoms.empty() && atoms.size() != sparseAt_) rebuild(atoms);
    const std::int64_t slot = std::int64_t{id} - base_;
    const bool inRange = slot >= 0 && slot < static_cast<std::int64_t>(slots_.size());
    if (inRange) {
        const int pos = slots_[static_cast<std::size_t>(slot)];
        // A slot is trusted only when it is in bounds and the atom there still has this id.
        if (pos >= 0 && static_cast<std::size_t>(pos) < atoms.size() &&
            atoms[static_cast<std::size_t>(pos)].id == id)
            return pos;
    }
    int found = -1;
    for (std::size_t i = 0; i < atoms.size(); ++i)
        if (atoms[i].id == id) {
            found = static_cast<int>(i);
            break;
        }
    if (found >= 0) {
        // The slot is mended in place; an id outside the table's range is found by scanning every
        // time.
        if (inRange) slots_[static_cast<std::size_t>(slot)] = found;
        // Many mends mean the list was reordered or renumbered: build afresh at the next use.
        if (++mends_ > 16 + atoms.size() / 8) slots_.clear();
    }
    return found;
}

int Mol::atomIndex(int id) const {
    return atomIds.find(atoms, id);
}

const Atom* Mol::atom(int id) const {
    int i = atomIndex(id);
    return i < 0 ? nullptr : &atoms[static_cast<std::size_t>(i)];
}

Atom* Mol::atom(int id) {
    int i = atomIndex(id);
    return i < 0 ? nullptr : &atoms[static_cast<std::size_t>(i)];
}

int Mol::bondIndex(int x, int y) const {
    for (std::size_t i = 0; i < bonds.size(); ++i)
        if (bonds[i].joins(x, y)) return static_cast<int>(i);
    return -1;
}

const Bond* Mol::bondBetween(int x, int y) const {
    int i = bondIndex(x, y);
    return i < 0 ? nullptr : &bonds[static_cast<std::size_t>(i)];
}

bool Mol::empty() const {
    return atoms.empty() && arrows.empty() && texts.empty() && brackets.empty() && images.empty();
}

namespace {
template <class Items, class IdOf> int nextId(const Items& items, int first, IdOf idOf) {
    // Returns one past the largest id, or first when the list is empty; ids {0, 3, 7} give 8, and
    // gaps are never refilled.
    int best = first - 1;
    for (const auto& item : items)
        best = std::max(best, idOf(item));
    return best + 1;
}
} // namespace

int Mol::nextAtomId() const {
    return nextId(atoms, 0, [](const Atom& a) { return a.id; });
}
int Mol::nextTextId() const {
    return nextId(texts, 0, [](const Text& t) { return t.id; });
}
int Mol::nextImageId() const {
    return nextId(images, 0, [](const Image& i) { return i.id; });
}
int Mol::nextBracketId() const {
    return nextId(brackets, 1, [](const Bracket& b) { return b.id; });
}
int Mol::nextComponentId() const {
    return nextId(components3d, 1, [](const Component3D& c) { return c.id; });
}

} // namespace bondscape
