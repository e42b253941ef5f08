/*
 * Looks up atoms and bonds of a Mol by scanning their lists in order, giving -1 or a null pointer
 * when nothing matches. It also hands out a fresh id for each kind of record as one past the
 * largest id already present. The pointer lookups are built on the index lookups, so both always
 * find the same element.
 */
#include "engine/document.h"

#include <algorithm>

namespace bondscape {

// Returns the position of the first atom with this id, so with duplicate ids the earliest one
// wins; the cost grows with the number of atoms.
int Mol::atomIndex(int id) const {
    for (std::size_t i = 0; i < atoms.size(); ++i)
        if (atoms[i].id == id) return static_cast<int>(i);
    return -1;
}

const Atom* Mol::atom(int id) const {
    int i = atomIndex(id);
    return i < 0 ? nullptr : &atoms[static_cast<std::size_t>(i)];
}

Atom* Mol::atom(int id) {
    int i = atomIndex(id);
    return i < 0 ? nullptr : &atoms[static_cast<std::size_t>(i)];
}

// Bond::joins decides what counts as a match, including whether the order of the two ends matters;
// the first matching bond in list order is returned.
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
// Gives the largest id seen plus one, and never less than first. For ids {0, 3, 7} with first 0
// the result is 8; for an empty collection it is first itself.
template <class Items, class IdOf> int nextId(const Items& items, int first, IdOf idOf) {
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
// Bracket and component ids start at 1, so an empty list yields 1 rather than 0.
int Mol::nextBracketId() const {
    return nextId(brackets, 1, [](const Bracket& b) { return b.id; });
}
int Mol::nextComponentId() const {
    return nextId(components3d, 1, [](const Component3D& c) { return c.id; });
}

} // namespace bondscape
