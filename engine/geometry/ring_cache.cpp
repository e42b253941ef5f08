/*
 * Lazily builds and keeps ring data for one bound sheet: sync decides whether the stored pieces
 * still apply, and each getter builds its piece on first call, pulling in the graph and the pieces
 * it depends on. sync must run before any getter, because graph() reads the sheet through the
 * stored pointer.
 */
#include "engine/geometry/ring_cache.h"

namespace bondscape {

void RingCache::sync(const Mol& mol, std::uint64_t revision) {
    // Counts are compared as well, so an edit that changed the atom or bond count without a new
    // revision still clears the cache.
    if (mol_ == &mol && revision_ == revision && atoms_ == mol.atoms.size() &&
        bonds_ == mol.bonds.size())
        return;
    mol_ = &mol;
    revision_ = revision;
    atoms_ = mol.atoms.size();
    bonds_ = mol.bonds.size();
    graph_.reset();
    cycleBonds_.reset();
    smallRings_.reset();
    aromatic_.reset();
}

const MolGraph& RingCache::graph() {
    if (!graph_) graph_ = std::make_unique<MolGraph>(*mol_);
    return *graph_;
}

const std::vector<bool>& RingCache::cycleBonds() {
    if (!cycleBonds_) cycleBonds_ = cycleBondFlags(graph());
    return *cycleBonds_;
}

const std::vector<Ring>& RingCache::smallRings() {
    if (!smallRings_) smallRings_ = uniqueRings(graph(), 8);
    return *smallRings_;
}

const std::vector<AromaticRing>& RingCache::aromaticRings() {
    if (!aromatic_) aromatic_ = aromaticCircleRings(graph(), smallRings(), cycleBonds());
    return *aromatic_;
}

} // namespace bondscape
