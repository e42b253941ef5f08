#pragma once
// Facts the drawing needs about the sheet that do not change between frames: implicit
// hydrogens and valence problems, double-bond sides, small-ring flags and the rings drawn in
// the circle notation. Built once per document revision and reused by every frame until the
// sheet changes; the adjacency and rings they stand on come from a ring cache the caller
// keeps, which lives longer (it holds while only positions or labels change).
#include "engine/chemistry/fragments.h"
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document.h"
#include "engine/geometry/ring_cache.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace bondscape {

struct AtomFacts {
    int degree = 0;    // bonds touching the atom
    int implicitH = 0; // from the chemistry rules
    bool valenceIssue = false;
    bool fragment = false; // the label is a fragment or abbreviation
    bool generic = false;  // ... and a placeholder
    bool group = false;    // set as a group: a known group, or a formula as typed ("CO2H")
    bool carbon = false;   // element C
    bool labelled = false; // not carbon, or marked explicit: bonds stop short of it
};

struct BondFacts {
    int ia = -1, ib = -1;   // atom positions; -1 when an atom is missing
    int innerSign = 0;      // double bonds: side of the inner line, 0 when nothing decides
    bool smallRing = false; // double bonds: closes a ring of at most six atoms
    bool circle = false;    // in a ring drawn in the circle notation, drawn as single
};

// A six-ring listed for the circle notation whose six bonds exist: its atom and bond
// positions. Its centre is taken from the atoms at draw time, so it follows a drag.
struct CircleRing {
    std::vector<int> atoms;
    std::vector<int> bonds;
};

class SceneData {
public:
    // Rebuilds the facts when the sheet object, `facts` (the revision of topology and label
    // changes), its atom or bond count, the ring cache or the fragment table moved on; when
    // only `geometry` (the revision of moves) did, just the double bonds' inner sides are
    // worked out again over the rings already chosen. `rings` is synced to `mol` by the
    // caller (else std::logic_error) and must outlive the use of these facts: the engine hands
    // in its own, a lone picture keeps one beside this.
    void sync(const Mol& mol, std::uint64_t facts, std::uint64_t geometry,
              const FragmentRegistry& frags, RingCache& rings);
    // The same with one revision for every kind of change.
    void sync(const Mol& mol, std::uint64_t revision, const FragmentRegistry& frags,
              RingCache& rings) {
        sync(mol, revision, revision, frags, rings);
    }

    const MolGraph& graph() const { return rings_->graph(); }
    const std::vector<AtomFacts>& atoms() const { return atoms_; }
    const std::vector<BondFacts>& bonds() const { return bonds_; }
    const std::vector<CircleRing>& circles() const { return circles_; }
    // Some bond has its own join, so the corner-patch pass has work to do.
    bool anyBondJoin() const { return anyBondJoin_; }
    // How many times the facts were rebuilt (for tests of the cache); moves do not count.
    int builds() const { return builds_; }

private:
    void build(const Mol& mol, const FragmentRegistry& frags, RingCache& rings);
    void placeInnerLines(const MolGraph& g);

    const Mol* mol_ = nullptr;
    std::optional<std::uint64_t> facts_, geometry_;
    std::size_t atomCount_ = 0, bondCount_ = 0;
    const FragmentRegistry* frags_ = nullptr;
    std::uint64_t fragsVersion_ = 0;
    RingCache* rings_ = nullptr; // shared with the caller, never owned
    std::vector<AtomFacts> atoms_;
    std::vector<BondFacts> bonds_;
    // Per bond: the ring a double bond's inner line leans into, chosen once per topology.
    std::vector<std::optional<Ring>> innerRings_;
    std::vector<CircleRing> circles_;
    bool anyBondJoin_ = false;
    int builds_ = 0;
};

// The facts of a sheet drawn once, with no engine around it (an exported picture, a tool's
// ghost): the ring cache is its own. Stays put, since the facts point at that cache.
struct StandaloneScene {
    StandaloneScene(const Mol& mol, const FragmentRegistry& frags) {
        rings.sync(mol, 0);
        data.sync(mol, 0, frags, rings);
    }
    StandaloneScene(const StandaloneScene&) = delete;
    StandaloneScene& operator=(const StandaloneScene&) = delete;

    RingCache rings;
    SceneData data;
};

// The ring a double bond's inner line leans into, as ringInnerSign chooses it with the cycle
// search shared over many bonds: the shortest, but a six-ring over a five-ring of a fused
// system; none off rings.
std::optional<Ring> innerRingOf(const MolGraph& g, CycleFinder& finder,
                                const std::vector<bool>& cycleBonds, int bond);

} // namespace bondscape
