#pragma once
// Ring data of one document revision (graph index, ring-bond flags, small rings, aromatic
// six-rings), computed when first asked for and kept until the revision moves on.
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
