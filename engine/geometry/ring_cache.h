#pragma once
// Ring data of one sheet topology (the bond graph, ring-bond flags, small rings, aromatic
// six-rings), computed when first asked for and kept until the revision moves on. All of it
// reads atoms, bonds, bond orders and ids only, so the revision to key it on is that of
// Topology changes: moving atoms or relabelling them keeps it (positions read through the
// graph are the sheet's own).
#include "engine/chemistry/mol_graph.h"
#include "engine/geometry/aromaticity.h"
#include "engine/geometry/rings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace bondscape {

class RingCache {
public:
    // Binds to the sheet as it is at `revision`; a different revision (or sheet, or a sheet
    // whose atom or bond count moved without a new revision) drops everything computed.
    void sync(const Mol& mol, std::uint64_t revision);
    // Whether the cache is bound to this sheet as it is now (same object, same counts).
    bool boundTo(const Mol& mol) const {
        return mol_ == &mol && atoms_ == mol.atoms.size() && bonds_ == mol.bonds.size();
    }
    const MolGraph& graph();
    const std::vector<bool>& cycleBonds();
    // uniqueRings(8): the rings of at most k <= 8 atoms are these, filtered, in order.
    const std::vector<Ring>& smallRings();
    const std::vector<AromaticRing>& aromaticRings();

private:
    const Mol* mol_ = nullptr;
    std::optional<std::uint64_t> revision_;
    std::size_t atoms_ = 0, bonds_ = 0;
    std::unique_ptr<MolGraph> graph_;
    std::optional<std::vector<bool>> cycleBonds_;
    std::optional<std::vector<Ring>> smallRings_;
    std::optional<std::vector<AromaticRing>> aromatic_;
};

} // namespace bondscape
