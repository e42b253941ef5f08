/*
 * Resolves arrow anchors against the molecule. anchorResolves() is the single test; anchorPoint()
 * runs it before reading coordinates, and dropDanglingArrows() runs it to prune arrows in place.
 */
#include "engine/model/arrow_anchors.h"

#include "engine/model/settings.h"

#include <algorithm>

namespace bondscape {

bool anchorResolves(const Mol& mol, const Anchor& anchor) {
    if (anchor.kind == "free") return true;
    if (anchor.kind == "atom") return mol.atom(anchor.id) != nullptr;
    // Charge and lone-pair anchors need both the atom and that feature on it.
    if (anchor.kind == "charge") {
        const Atom* a = mol.atom(anchor.id);
        return a && a->q != 0;
    }
    if (anchor.kind == "lp") {
        const Atom* a = mol.atom(anchor.id);
        return a && a->lonePairs() > 0;
    }
    // A bond anchor whose bond went falls back to the middle of its two atoms while they exist.
    if (anchor.kind == "bond")
        return anchor.a != anchor.b && mol.atom(anchor.a) != nullptr &&
               mol.atom(anchor.b) != nullptr;
    // Any other kind string never resolves.
    return false;
}

std::optional<Point> anchorPoint(const Mol& mol, const Anchor& anchor) {
    // Past this check the atoms read below exist.
    if (!anchorResolves(mol, anchor)) return std::nullopt;
    if (anchor.kind == "free") return Point{anchor.x, anchor.y};
    if (anchor.kind == "bond") {
        const Atom* a = mol.atom(anchor.a);
        const Atom* b = mol.atom(anchor.b);
        return Point{(a->x + b->x) / 2, (a->y + b->y) / 2};
    }
    // Atom, charge and lone-pair anchors all sit at the atom centre.
    const Atom* a = mol.atom(anchor.id);
    return Point{a->x, a->y};
}

int dropDanglingArrows(Mol& mol) {
    auto before = mol.arrows.size();
    std::erase_if(mol.arrows, [&](const Arrow& ar) {
        if (!anchorResolves(mol, ar.from)) return true;
        // Point symbols have only a tail, so their head is not checked.
        return !isPointSymbolType(ar.type) && !anchorResolves(mol, ar.to);
    });
    return static_cast<int>(before - mol.arrows.size());
}

} // namespace bondscape
