// Atoms whose bonds make no normal valence of their element: the SMILES must carry their
// hydrogen count, or a reader fills them up with hydrogens the drawing does not have.
#include "engine/summary/chem_summary.h"
#include "engine/chemistry/formula.h"
#include "engine/chemistry/mol_builder.h"
#include "engine/smiles/smiles_writer.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <vector>

namespace bondscape {
namespace {

using test::MolBuilder;

struct Neighbour {
    const char* el;
    int order;
};

struct Case {
    const char* what;
    const char* centre;
    int charge;
    std::vector<Neighbour> neighbours;
    const char* smiles;
};

Mol centredMolecule(const Case& c) {
    MolBuilder m;
    int centre = m.atom(c.centre, 0, 0, c.charge);
    double x = 1;
    for (const Neighbour& n : c.neighbours)
        m.bond(centre, m.atom(n.el, x++, 0), n.order);
    return m.mol();
}

// Element counts of a formula text such as "C2H6O" (the order of elements differs between
// writers).
std::map<std::string, int> countsOf(const std::string& formula) {
    std::map<std::string, int> counts;
    std::size_t i = 0;
    while (i < formula.size()) {
        std::string el(1, formula[i++]);
        while (i < formula.size() && std::islower(static_cast<unsigned char>(formula[i])))
            el += formula[i++];
        int n = 0;
        while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i])))
            n = n * 10 + (formula[i++] - '0');
        counts[el] += n > 0 ? n : 1;
    }
    return counts;
}

std::map<std::string, int> ourFormula(const Mol& mol) {
    MolGraph g(mol);
    std::vector<int> all(mol.atoms.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    return countsOf(formulaText(chemistryOf(g, all, FragmentRegistry{}).formula));
}

// Open Babel's formula for each SMILES line, charge suffix removed; empty when it is not
// installed.
std::vector<std::string> obabelFormulas(const std::vector<std::string>& smiles) {
    const QString exe = QStandardPaths::findExecutable("obabel");
    if (exe.isEmpty()) return {};
    QProcess p;
    p.start(exe, {"-ismi", "-otxt", "--append", "formula"});
    std::string input;
    for (const auto& s : smiles)
        input += s + "\n";
    p.write(input.data(), static_cast<qint64>(input.size()));
    p.closeWriteChannel();
    p.waitForFinished(60000);
    std::vector<std::string> out;
    std::istringstream lines(p.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(lines, line);) {
        out.push_back(line.substr(0, line.find_first_of("+-")));
    }
    return out;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // Sulfur: 2, 4 and 6 are normal; 3 and 5 bonds leave one hydrogen that must be said.
        {"sulfone", "S", 0, {{"C", 1}, {"C", 1}, {"O", 2}, {"O", 2}}, "S(C)(C)(=O)=O"},
        {"sulfoxide", "S", 0, {{"C", 1}, {"C", 1}, {"O", 2}}, "S(C)(C)=O"},
        {"sulfonyl", "S", 0, {{"C", 1}, {"O", 2}, {"O", 2}}, "[SH](C)(=O)=O"},
        {"three-bonded sulfur", "S", 0, {{"C", 1}, {"C", 1}, {"C", 1}}, "[SH](C)(C)C"},
        {"sulfonium", "S", 1, {{"C", 1}, {"C", 1}, {"C", 1}}, "[S+](C)(C)C"},
        {"thiolate", "S", -1, {{"C", 1}}, "[S-]C"},
        // Phosphorus: 3 and 5.
        {"phosphine", "P", 0, {{"C", 1}, {"C", 1}, {"C", 1}}, "P(C)(C)C"},
        {"phosphine oxide", "P", 0, {{"C", 1}, {"C", 1}, {"C", 1}, {"O", 2}}, "P(C)(C)(C)=O"},
        {"four-bonded phosphorus",
         "P",
         0,
         {{"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}},
         "[PH](C)(C)(C)C"},
        {"phosphonium", "P", 1, {{"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}}, "[P+](C)(C)(C)C"},
        // Nitrogen: 3 and 5; a neutral four-bonded N has no hydrogen to add.
        {"amine", "N", 0, {{"C", 1}, {"C", 1}}, "N(C)C"},
        {"neutral four-bonded nitrogen",
         "N",
         0,
         {{"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}},
         "[N](C)(C)(C)C"},
        {"nitro drawn pentavalent", "N", 0, {{"C", 1}, {"O", 2}, {"O", 2}}, "N(C)(=O)=O"},
        {"ammonium", "N", 1, {{"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}}, "[N+](C)(C)(C)C"},
        // Halogens: 1 only; anything more is bracketed.
        {"iodine dichloride", "I", 0, {{"Cl", 1}, {"Cl", 1}}, "[I](Cl)Cl"},
        {"iodine trichloride", "I", 0, {{"Cl", 1}, {"Cl", 1}, {"Cl", 1}}, "[I](Cl)(Cl)Cl"},
        {"diaryliodonium", "I", 1, {{"C", 1}, {"C", 1}}, "[I+](C)C"},
        {"iodomethane", "I", 0, {{"C", 1}}, "IC"},
        {"chlorine trifluoride", "Cl", 0, {{"F", 1}, {"F", 1}, {"F", 1}}, "[Cl](F)(F)F"},
        {"perchloric acid", "Cl", 0, {{"O", 2}, {"O", 2}, {"O", 2}, {"O", 1}}, "[Cl](=O)(=O)(=O)O"},
        {"chloronium", "Cl", 1, {{"C", 1}, {"C", 1}}, "[Cl+](C)C"},
        {"bromine pentafluoride",
         "Br",
         0,
         {{"F", 1}, {"F", 1}, {"F", 1}, {"F", 1}, {"F", 1}},
         "[Br](F)(F)(F)(F)F"},
        {"bromide", "Br", -1, {}, "[Br-]"},
        // Selenium is always bracketed and never given hydrogens.
        {"dimethyl selenide", "Se", 0, {{"C", 1}, {"C", 1}}, "[Se](C)C"},
        {"selenoxide", "Se", 0, {{"C", 1}, {"C", 1}, {"O", 2}}, "[Se](C)(C)=O"},
        {"selenonium", "Se", 1, {{"C", 1}, {"C", 1}, {"C", 1}}, "[Se+](C)(C)C"},
        // Boron: 3; the borate's extra bond comes from its charge.
        {"trimethylborane", "B", 0, {{"C", 1}, {"C", 1}, {"C", 1}}, "B(C)(C)C"},
        // Beyond what any reader fills a bare atom up to, nothing is added: bare is exact.
        {"neutral four-bonded boron",
         "B",
         0,
         {{"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}},
         "B(C)(C)(C)C"},
        {"hypervalent carbon",
         "C",
         0,
         {{"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}},
         "C(C)(C)(C)(C)C"},
        {"borate", "B", -1, {{"C", 1}, {"C", 1}, {"C", 1}, {"C", 1}}, "[B-](C)(C)(C)C"},
        {"borane anion with hydrogen", "B", -1, {{"C", 1}, {"C", 1}}, "[BH2-](C)C"},
    };
    return table;
}

TEST(SmilesValence, AtomsOutsideTheirNormalValencesCarryTheirHydrogens) {
    for (const Case& c : cases()) {
        Mol mol = centredMolecule(c);
        EXPECT_EQ(writeSmiles(mol, FragmentRegistry{}), c.smiles) << c.what;
    }
}

TEST(SmilesValence, EveryWrittenSmilesReadsBackAsTheSameFormula) {
    std::vector<std::string> smiles;
    std::vector<std::map<std::string, int>> formulas;
    for (const Case& c : cases()) {
        Mol mol = centredMolecule(c);
        smiles.push_back(writeSmiles(mol, FragmentRegistry{}));
        formulas.push_back(ourFormula(mol));
    }
    const auto theirs = obabelFormulas(smiles);
    if (theirs.empty()) GTEST_SKIP() << "Open Babel is not installed";
    ASSERT_EQ(theirs.size(), smiles.size());
    for (std::size_t i = 0; i < smiles.size(); ++i)
        EXPECT_EQ(countsOf(theirs[i]), formulas[i])
            << cases()[i].what << ": " << smiles[i] << " read back as " << theirs[i];
}

} // namespace
} // namespace bondscape
