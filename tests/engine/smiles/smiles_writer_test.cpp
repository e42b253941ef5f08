#include "engine/model/caffeine.h"
#include "engine/chemistry/mol_builder.h"
#include "engine/smiles/smiles_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace bondscape {
namespace {

using test::MolBuilder;

std::string smiles(Mol& mol) {
    return writeSmiles(mol, FragmentRegistry{});
}

TEST(SmilesWriter, WorkedExamples) {
    struct Case {
        const char* what;
        std::function<void(MolBuilder&)> build;
        const char* smiles;
    } cases[] = {
        {"ethanol",
         [](MolBuilder& m) {
             m.chain("C", 2);
             m.bond(1, m.atom("O"));
         },
         "C(C)O"},
        {"benzene", [](MolBuilder& m) { m.benzene(); }, "C1=CC=CC=C1"},
        {"ammonium", [](MolBuilder& m) { m.atom("N", 0, 0, 1); }, "[NH4+]"},
        {"hydroxide", [](MolBuilder& m) { m.atom("O", 0, 0, -1); }, "[OH-]"},
        {"methyl radical", [](MolBuilder& m) { m.at(m.atom("C")).rad = true; }, "[CH3]"},
        {"water with lone pairs", [](MolBuilder& m) { m.at(m.atom("O")).lp = 2; }, "[OH2]"},
        {"explicit hydrogen", [](MolBuilder& m) { m.pair("C", "H"); }, "C[H]"},
        {"salt",
         [](MolBuilder& m) {
             m.atom("Na", 0, 0, 1);
             m.atom("Cl", 1, 0, -1);
         },
         "[Na+].[Cl-]"},
        {"dication", [](MolBuilder& m) { m.atom("Mg", 0, 0, 2); }, "[Mg+2]"},
        {"borohydride", [](MolBuilder& m) { m.atom("B", 0, 0, -1); }, "[BH4-]"},
        {"free label", [](MolBuilder& m) { m.pair("C", "Xy"); }, "C[Xy]"},
        {"triple bond", [](MolBuilder& m) { m.pair("C", "N", 3); }, "C#N"},
        {"sulfone stays bare",
         [](MolBuilder& m) {
             int s = m.atom("S");
             m.bond(s, m.atom("C"))
                 .bond(s, m.atom("C"))
                 .bond(s, m.atom("O"), 2)
                 .bond(s, m.atom("O"), 2);
         },
         "S(C)(C)(=O)=O"},
        {"phosphine oxide with P-H",
         [](MolBuilder& m) {
             int p = m.atom("P");
             m.bond(p, m.atom("C")).bond(p, m.atom("C")).bond(p, m.atom("O"), 2);
         },
         "[PH](C)(C)=O"},
        {"empty", [](MolBuilder&) {}, ""},
    };
    for (const auto& c : cases) {
        MolBuilder m;
        c.build(m);
        EXPECT_EQ(smiles(m.mol()), c.smiles) << c.what;
    }
}

TEST(SmilesWriter, Caffeine) {
    Mol mol = caffeineMol();
    EXPECT_EQ(smiles(mol), "N1(C(=O)N(C2=C(C1=O)N(C=N2)C)C)C");
}

TEST(SmilesWriter, FragmentExpansionsTakeFreshClosureNumbers) {
    MolBuilder m;
    int c = m.atom("C");
    m.bond(c, m.atom("Ph")).bond(c, m.atom("Ph"));
    EXPECT_EQ(smiles(m.mol()), "C(c%51ccccc%51)c%52ccccc%52");

    MolBuilder nitro;
    nitro.pair("C", "NO2");
    EXPECT_EQ(smiles(nitro.mol()), "C[N+](=O)[O-]");
}

TEST(SmilesWriter, TenRingClosuresContinueWithPercentNumbers) {
    // A fan: a path of eleven carbons, each also bonded to a hub.
    MolBuilder m;
    m.chain("C", 11);
    int hub = m.atom("C", 5, 5);
    for (int i = 0; i < 11; ++i)
        m.bond(hub, i);
    // The hub opens every ring; the walk runs down the path and closes them on the way.
    EXPECT_EQ(smiles(m.mol()), "C123456789%10CC%10C9C8C7C6C5C4C3C2C1");
}

TEST(SmilesWriter, LabelNeighboursAttachToTheExpansionsFirstAtom) {
    // Ts is the start atom: the amine belongs on sulfur, not on the ring's last carbon.
    MolBuilder ts;
    ts.pair("Ts", "N");
    EXPECT_EQ(smiles(ts.mol()), "S(N)(=O)(=O)c%51ccc(C)cc%51");

    // A label with two bonds in the middle of a chain.
    MolBuilder et;
    int a = et.atom("C");
    int b = et.atom("Et");
    et.bond(a, b).bond(b, et.atom("O"));
    EXPECT_EQ(smiles(et.mol()), "C(C)(O)C");

    // Reached from its one neighbour, the expansion is written in place.
    MolBuilder ph;
    ph.pair("C", "Ph");
    EXPECT_EQ(smiles(ph.mol()), "Cc%51ccccc%51");
}

TEST(SmilesWriter, ExpansionNumbersNeverClashWithTheMoleculesOwnRings) {
    // 55 fused rings would use 1..55; a phenyl label on it must not reuse %51.
    MolBuilder m;
    int prevA = m.atom("C"), prevB = m.atom("C", 0, 1);
    m.bond(prevA, prevB);
    for (int i = 1; i <= 55; ++i) {
        int a = m.atom("C", i, 0), b = m.atom("C", i, 1);
        m.bond(prevA, a).bond(prevB, b).bond(a, b);
        prevA = a;
        prevB = b;
    }
    m.bond(prevA, m.atom("Ph"));
    std::string s = smiles(m.mol());
    EXPECT_NE(s.find("c%56ccccc%56"), std::string::npos) << s;
}

} // namespace
} // namespace bondscape
