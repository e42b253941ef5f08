// The bond graph on sheets that are not clean: ids given twice, bonds that name a missing atom
// or one atom at both ends, and neighbour order when the bond list is not in atom order.
#include "engine/chemistry/mol_builder.h"
#include "engine/chemistry/mol_graph.h"

#include <gtest/gtest.h>

namespace bondscape {
namespace {

using test::MolBuilder;

std::vector<int> neighbourAtoms(const MolGraph& g, int pos) {
    std::vector<int> out;
    for (const GraphNeighbor& n : g.neighbors(pos))
        out.push_back(n.atom);
    return out;
}

std::vector<int> neighbourBonds(const MolGraph& g, int pos) {
    std::vector<int> out;
    for (const GraphNeighbor& n : g.neighbors(pos))
        out.push_back(n.bond);
    return out;
}

TEST(MolGraph, TheFirstAtomOfAnIdOwnsItsBonds) {
    MolBuilder m;
    m.atom("C");       // position 0, id 0
    m.atom("O", 1, 0); // position 1, id 1
    m.atom("N", 2, 0); // position 2, id 2, renumbered below
    m.bond(0, 1, 2).bond(1, 0, 1);
    Mol mol = m.mol();
    mol.atoms[2].id = 0; // a second atom claiming id 0
    const MolGraph g(mol);

    EXPECT_EQ(g.atomCount(), 3);
    EXPECT_EQ(g.indexOf(0), 0);
    EXPECT_EQ(g.idAt(2), 0);
    EXPECT_EQ(g.degree(0), 2);
    EXPECT_EQ(g.orderSum(0), 3);
    EXPECT_EQ(g.degree(2), 0);
    EXPECT_EQ(g.orderSum(2), 0);
    // Both bonds join positions 0 and 1, each seen from both ends, in bond-list order.
    EXPECT_EQ(neighbourAtoms(g, 1), (std::vector<int>{0, 0}));
    EXPECT_EQ(neighbourBonds(g, 1), (std::vector<int>{0, 1}));
    EXPECT_EQ(g.bondBetween(0, 1), 0);
    EXPECT_EQ(g.endA(1), 1);
    EXPECT_EQ(g.endB(1), 0);
    // The bondless duplicate is a molecule of its own.
    EXPECT_EQ(g.components(), (std::vector<std::vector<int>>{{0, 1}, {2}}));
}

TEST(MolGraph, BondsToMissingAtomsAndSelfBondsAreLeftOut) {
    MolBuilder m;
    m.atom("C");
    m.atom("C", 1, 0);
    m.atom("C", 2, 0);
    m.bond(0, 1).bond(1, 7, 2).bond(2, 2, 3).bond(1, 2);
    const MolGraph g(m.mol());

    EXPECT_EQ(g.bondCount(), 4);
    EXPECT_EQ(neighbourBonds(g, 1), (std::vector<int>{0, 3}));
    EXPECT_EQ(g.orderSum(1), 2);
    EXPECT_EQ(g.degree(2), 1);
    EXPECT_EQ(g.orderSum(2), 1);
    for (int b : {1, 2}) {
        EXPECT_EQ(g.endA(b), -1) << b;
        EXPECT_EQ(g.endB(b), -1) << b;
    }
    EXPECT_EQ(g.components(), (std::vector<std::vector<int>>{{0, 1, 2}}));
    // Neither leftover bond closes a ring.
    EXPECT_EQ(cycleBondFlags(g), (std::vector<bool>{false, false, false, false}));
}

TEST(MolGraph, NeighboursComeInBondListOrder) {
    // A centre whose bonds are listed neither in atom order nor in id order, ids shuffled.
    Mol mol;
    for (int id : {5, 9, 2, 7}) {
        Atom a;
        a.id = id;
        a.el = "C";
        mol.atoms.push_back(a);
    }
    for (int other : {7, 2, 9}) {
        Bond b;
        b.a = other == 2 ? 5 : other; // seen from either end
        b.b = other == 2 ? other : 5;
        mol.bonds.push_back(b);
    }
    const MolGraph g(mol);
    EXPECT_EQ(neighbourAtoms(g, 0), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(neighbourBonds(g, 0), (std::vector<int>{0, 1, 2}));
    // Breadth-first from the first atom, so in the same order.
    EXPECT_EQ(g.components(), (std::vector<std::vector<int>>{{0, 3, 2, 1}}));
}

} // namespace
} // namespace bondscape
