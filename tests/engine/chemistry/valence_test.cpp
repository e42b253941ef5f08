/*
 * Tables of small sheets check implicitHydrogens, hasValenceIssue and electronSummary for single
 * atoms. Each case builds its sheet in a fresh MolBuilder and returns the atom to examine. A
 * MolGraph over that sheet supplies the atom's index, degree and bond order sum, and the functions
 * take these with the atom and a registry of built-ins only. Cases cover charges, radicals,
 * electropositive metals, the higher valences of sulfur and phosphorus, elements with no modelled
 * valence, and fragment and unknown labels.
 */
#include "engine/chemistry/mol_builder.h"
#include "engine/chemistry/mol_graph.h"
#include "engine/chemistry/valence.h"

#include <gtest/gtest.h>

#include <functional>

namespace bondscape {
namespace {

using test::MolBuilder;

// what labels a failing row, while hydrogens and issue are the expected results for the returned
// atom.
struct HydrogenCase {
    const char* what;
    std::function<int(MolBuilder&)> build; // returns the atom to look at
    int hydrogens;
    bool issue;
};

// Builds a centre atom with `n` substituents joined by bonds of the given orders.
int centre(MolBuilder& m, const char* el, int q,
           std::initializer_list<std::pair<const char*, int>> subs) {
    // The centre is added first, and each substituent is added and bonded right after it.
    // Positions play no part here.
    int c = m.atom(el, 0, 0, q);
    for (const auto& [sub, order] : subs)
        m.bond(c, m.atom(sub), order);
    return c;
}

// In these rows, one charge or one radical each takes one hydrogen from carbon: 4 alone, 3 with
// one, 2 with both. N+ reaches 4 and O− drops to 1.
TEST(Valence, ImplicitHydrogensAndIssues) {
    const HydrogenCase cases[] = {
        {"lone C", [](MolBuilder& m) { return m.atom("C"); }, 4, false},
        {"C+", [](MolBuilder& m) { return m.atom("C", 0, 0, 1); }, 3, false},
        {"C-", [](MolBuilder& m) { return m.atom("C", 0, 0, -1); }, 3, false},
        {"C radical",
         [](MolBuilder& m) {
             int c = m.atom("C");
             m.at(c).rad = true;
             return c;
         },
         3, false},
        {"C+ radical",
         [](MolBuilder& m) {
             int c = m.atom("C", 0, 0, 1);
             m.at(c).rad = true;
             return c;
         },
         2, false},
        {"N+", [](MolBuilder& m) { return m.atom("N", 0, 0, 1); }, 4, false},
        {"O-", [](MolBuilder& m) { return m.atom("O", 0, 0, -1); }, 1, false},
        {"explicit H on C",
         [](MolBuilder& m) {
             int h = m.atom("H");
             m.bond(m.atom("C"), h);
             return h;
         },
         0, false},
        {"five-bonded C",
         [](MolBuilder& m) {
             // An order sum of 5 exceeds carbon's 4, giving no hydrogens and an issue. A neutral N
             // with four bonds is flagged the same way.
             return centre(m, "C", 0, {{"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}});
         },
         0, true},
        {"four-bonded neutral N",
         [](MolBuilder& m) {
             return centre(m, "N", 0, {{"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}});
         },
         0, true},
        // Electropositive elements lose bonds with a positive charge and gain with a negative.
        {"Na+", [](MolBuilder& m) { return m.atom("Na", 0, 0, 1); }, 0, false},
        {"K+", [](MolBuilder& m) { return m.atom("K", 0, 0, 1); }, 0, false},
        {"Mg2+", [](MolBuilder& m) { return m.atom("Mg", 0, 0, 2); }, 0, false},
        {"BH4-", [](MolBuilder& m) { return m.atom("B", 0, 0, -1); }, 4, false},
        {"BF4-",
         [](MolBuilder& m) {
             return centre(m, "B", -1, {{"F", 1}, {"F", 1}, {"F", 1}, {"F", 1}});
         },
         0, false},
        {"neutral NaCl Na",
         [](MolBuilder& m) {
             return centre(m, "Na", 0, {{"Cl", 1}});
         },
         0, false},
        // Sulfur and phosphorus take their higher valences.
        {"thiol S",
         [](MolBuilder& m) {
             // Sulfur fills up to its next allowed valence. Order 1 rises to 2 with one H, 4 and 6
             // fill exactly, and order 3 rises to 4 with one H.
             return centre(m, "S", 0, {{"C", 1}});
         },
         1, false},
        {"sulfoxide S",
         [](MolBuilder& m) {
             return centre(m, "S", 0, {{"C", 1}, {"C", 1}, {"O", 2}});
         },
         0, false},
        {"sulfone S",
         [](MolBuilder& m) {
             return centre(m, "S", 0, {{"C", 1}, {"C", 1}, {"O", 2}, {"O", 2}});
         },
         0, false},
        {"sulfonamide S",
         [](MolBuilder& m) {
             return centre(m, "S", 0, {{"C", 1}, {"N", 1}, {"O", 2}, {"O", 2}});
         },
         0, false},
        {"sulfinic S (fills to 4)",
         [](MolBuilder& m) {
             return centre(m, "S", 0, {{"C", 1}, {"O", 2}});
         },
         1, false},
        {"seven-bonded S",
         [](MolBuilder& m) {
             // An order sum of 2 + 2 + 2 + 1 = 7 exceeds sulfur's highest valence of 6.
             return centre(m, "S", 0, {{"O", 2}, {"O", 2}, {"O", 2}, {"C", 1}});
         },
         0, true},
        {"phosphate P",
         [](MolBuilder& m) {
             return centre(m, "P", 0, {{"O", 2}, {"O", 1}, {"O", 1}, {"O", 1}});
         },
         0, false},
        {"phosphine oxide P",
         [](MolBuilder& m) {
             return centre(m, "P", 0, {{"O", 2}, {"C", 1}, {"C", 1}, {"C", 1}});
         },
         0, false},
        {"phosphine P",
         [](MolBuilder& m) {
             // Order 1 rises to phosphorus's valence 3, leaving two H. The phosphate and
             // phosphine-oxide centres reach 5.
             return centre(m, "P", 0, {{"C", 1}});
         },
         2, false},
        {"phosphonium P+",
         [](MolBuilder& m) {
             return centre(m, "P", 1, {{"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}});
         },
         0, false},
        {"iron",
         [](MolBuilder& m) {
             // Elements with no valence list, fragment labels and unknown labels get no hydrogens
             // and no issue.
             return centre(m, "Fe", 2, {{"C", 1}});
         },
         0, false},
        {"Ph label",
         [](MolBuilder& m) {
             return centre(m, "Ph", 0, {{"C", 1}, {"C", 1}, {"C", 1}});
         },
         0, false},
        {"free label", [](MolBuilder& m) { return m.atom("Xy"); }, 0, false},
    };
    FragmentRegistry frags;
    for (const auto& c : cases) {
        MolBuilder m;
        int id = c.build(m);
        MolGraph g(m.mol());
        int i = g.indexOf(id);
        const Atom& a = m.mol().atoms[static_cast<std::size_t>(i)];
        // Both functions take the bond order sum, not the number of neighbours.
        EXPECT_EQ(implicitHydrogens(a, g.orderSum(i), frags), c.hydrogens) << c.what;
        EXPECT_EQ(hasValenceIssue(a, g.orderSum(i), frags), c.issue) << c.what;
    }
}

// The expected values follow ElectronSummary's field order: lonePairs, hybridization, octetOk,
// shellE, target, formalCharge, implicitH. For hydroxide O, one O–H bond and three lone pairs give
// 2 + 6 = 8 shell electrons. The carbocation's three C–H bonds give only 6 of 8.
TEST(Valence, ElectronSummary) {
    FragmentRegistry frags;
    struct Case {
        const char* what;
        std::function<int(MolBuilder&)> build;
        ElectronSummary expect;
    } cases[] = {
        {"methane C", [](MolBuilder& m) { return m.atom("C"); }, {0, "sp³", true, 8, 8, 0, 4}},
        {"carbonyl O",
         [](MolBuilder& m) {
             return centre(m, "O", 0, {{"C", 2}});
         },
         {2, "sp²", true, 8, 8, 0, 0}},
        {"nitrile N",
         [](MolBuilder& m) {
             return centre(m, "N", 0, {{"C", 3}});
         },
         {1, "sp", true, 8, 8, 0, 0}},
        {"carbocation",
         [](MolBuilder& m) { return m.atom("C", 0, 0, 1); },
         {0, "sp²", false, 6, 8, 1, 3}},
        {"explicit H",
         [](MolBuilder& m) {
             return centre(m, "H", 0, {{"C", 1}});
         },
         {0, "—", true, 2, 2, 0, 0}},
        {"hydroxide O",
         [](MolBuilder& m) { return m.atom("O", 0, 0, -1); },
         {3, "sp³", true, 8, 8, -1, 1}},
    };
    for (const auto& c : cases) {
        MolBuilder m;
        int id = c.build(m);
        MolGraph g(m.mol());
        int i = g.indexOf(id);
        // Unlike the hydrogen functions, electronSummary also takes the degree.
        ElectronSummary s = electronSummary(m.mol().atoms[static_cast<std::size_t>(i)], g.degree(i),
                                            g.orderSum(i), frags);
        EXPECT_EQ(s.lonePairs, c.expect.lonePairs) << c.what;
        EXPECT_EQ(s.hybridization, c.expect.hybridization) << c.what;
        EXPECT_EQ(s.octetOk, c.expect.octetOk) << c.what;
        EXPECT_EQ(s.shellE, c.expect.shellE) << c.what;
        EXPECT_EQ(s.target, c.expect.target) << c.what;
        EXPECT_EQ(s.formalCharge, c.expect.formalCharge) << c.what;
        EXPECT_EQ(s.implicitH, c.expect.implicitH) << c.what;
    }
}

} // namespace
} // namespace bondscape
