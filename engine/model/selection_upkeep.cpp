/*
 * Filters the arrow list in one pass, recording each old position's new one, then rewrites the
 * single and group arrow slots of the selection through that table.
 */
#include "engine/model/selection_upkeep.h"

#include "engine/model/arrow_anchors.h"
#include "engine/model/settings.h"

#include <vector>

namespace bondscape {

int dropDanglingArrowsKeepingSelection(Mol& mol, Selection& sel) {
    const int n = static_cast<int>(mol.arrows.size());
    std::vector<int> newPos(static_cast<std::size_t>(n), -1);
    std::vector<Arrow> kept;
    kept.reserve(mol.arrows.size());
    for (int i = 0; i < n; ++i) {
        const Arrow& ar = mol.arrows[static_cast<std::size_t>(i)];
        // A point symbol needs only its from anchor; every other arrow needs both.
        const bool dangling = !anchorResolves(mol, ar.from) ||
                              (!isPointSymbolType(ar.type) && !anchorResolves(mol, ar.to));
        if (dangling) continue;
        newPos[static_cast<std::size_t>(i)] = static_cast<int>(kept.size());
        kept.push_back(ar);
    }
    const int removed = n - static_cast<int>(kept.size());
    // With nothing removed, arrows and selection stay untouched.
    if (removed == 0) return 0;
    mol.arrows = std::move(kept);
    // Example: three arrows with the middle one dangling give the table {0, -1, 1}. A selected 2
    // becomes 1 and a selected 1 is dropped. Positions outside the old list also map to -1.
    auto remap = [&](int i) { return i >= 0 && i < n ? newPos[static_cast<std::size_t>(i)] : -1; };
    if (sel.arrow) {
        const int p = remap(*sel.arrow);
        if (p >= 0)
            sel.arrow = p;
        else
            sel.arrow.reset();
    }
    std::set<int> arrows;
    for (int i : sel.arrows)
        if (const int p = remap(i); p >= 0) arrows.insert(p);
    sel.arrows = std::move(arrows);
    return removed;
}

} // namespace bondscape
