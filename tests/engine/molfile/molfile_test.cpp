/*
 * Exercises the V2000 molfile writer and reader together, mostly as round trips. Helpers split
 * text into lines, compute a formula over every atom, read a connection table into a Mol
 * (recording a parse failure without stopping), and build connection-table text from short atom
 * and bond specs. Writer tests pin exact column layout, rounding, charge lines, stereo direction,
 * abbreviation expansion, aliases, and refusal of oversized sheets or values. Reader tests cover
 * failures, bond-line filtering, hydrogen removal, SDF record splitting and template scaling, and
 * finally compare PubChem records against their own data items and Open Babel's canonical SMILES.
 */
#include "engine/model/caffeine.h"
#include "engine/summary/chem_summary.h"
#include "engine/chemistry/mol_builder.h"
#include "engine/molfile/molfile_reader.h"
#include "engine/molfile/molfile_writer.h"
#include "engine/smiles/smiles_writer.h"
#include "support/test_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace bondscape {
namespace {

using test::MolBuilder;

// getline drops each newline, so text ending in "M  END\n" gives no empty last line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every atom index is passed, so the formula covers the whole Mol; the default is an empty
// fragment registry.
std::string formulaOf(const Mol& mol, const FragmentRegistry& frags = {}) {
    MolGraph g(mol);
    std::vector<int> all(mol.atoms.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    return formulaText(chemistryOf(g, all, frags).formula);
}

// A parse failure is reported with its error text, yet an empty Mol is returned so the test can
// continue.
Mol readMol(const std::string& text) {
    CtabRead r = readConnectionTable(text);
    EXPECT_TRUE(r.ctab) << r.error;
    return r.ctab ? molFromCtab(*r.ctab) : Mol{};
}

// A connection table from atom lines ("C 0 0") and bond lines ("1 2 1 0"), plus extra
// property lines.
std::string ctab(const std::vector<std::string>& atoms, const std::vector<std::string>& bonds,
                 const std::vector<std::string>& props = {}) {
    // Right-aligns s in a field of width w; a longer s is returned whole, not cut.
    auto pad = [](const std::string& s, std::size_t w) {
        return std::string(w > s.size() ? w - s.size() : 0, ' ') + s;
    };
    // Three header lines (name, program, blank), then the counts line with atoms and bonds in
    // 3-wide fields, e.g. 2 atoms and 1 bond give "  2  1".
    std::string t = "name\n  test\n\n" + pad(std::to_string(atoms.size()), 3) +
                    pad(std::to_string(bonds.size()), 3) + "  0  0  0  0  0  0  0  0999 V2000\n";
    for (const auto& a : atoms) {
        std::istringstream in(a);
        std::string el, x, y;
        in >> el >> x >> y;
        // The symbol is left-aligned in three columns, so "C" becomes "C  ".
        std::string sym = el + std::string(el.size() < 3 ? 3 - el.size() : 0, ' ');
        t +=
            pad(x, 10) + pad(y, 10) + "    0.0000 " + sym + " 0  0  0  0  0  0  0  0  0  0  0  0\n";
    }
    for (const auto& b : bonds) {
        std::istringstream in(b);
        std::string line;
        // Each whitespace-separated field is right-aligned in 3 columns, so "1 2 1 0" becomes "  1
        // 2  1  0".
        for (std::string f; in >> f;)
            line += pad(f, 3);
        t += line + "\n";
    }
    for (const auto& p : props)
        t += p + "\n";
    return t + "M  END\n";
}

TEST(MolfileWriter, CaffeineLayout) {
    MolfileText m = writeMolfile(caffeineMol(), FragmentRegistry{});
    ASSERT_TRUE(m.error.empty());
    auto lines = linesOf(m.text);
    // 4 header lines, then caffeine's 14 atom lines and 15 bond lines, then M  END.
    ASSERT_EQ(lines.size(), 4u + 14 + 15 + 1);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "  Bondscape");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], " 14 15  0  0  0  0  0  0  0  0999 V2000");
    EXPECT_EQ(lines[4], "   -1.7300    0.5000    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0");
    // Atom numbers in bond lines are 1-based.
    EXPECT_EQ(lines[4 + 14], "  1  2  1  0  0  0  0");
    EXPECT_EQ(lines[4 + 14 + 1], "  2 10  2  0  0  0  0");
    EXPECT_EQ(lines.back(), "M  END");
    EXPECT_EQ(m.text.back(), '\n');
    // Reading the written text back must still give caffeine's formula.
    EXPECT_EQ(formulaOf(readMol(m.text)), "C8H10N4O2");
}

TEST(MolfileWriter, FixedFieldsRoundHalfUpAndNeverShowMinusZero) {
    // -0.00001 rounds to -0.0000 and is printed without the sign.
    EXPECT_EQ(fixedField(-0.00001, 10, 4), "    0.0000");
    EXPECT_EQ(fixedField(-0.0, 10, 4), "    0.0000");
    // Exact halves round toward +∞: 0.00005 gives 0.0001 and -0.00005 gives 0.0000.
    EXPECT_EQ(fixedField(0.00005, 10, 4), "    0.0001");
    EXPECT_EQ(fixedField(-0.00005, 10, 4), "    0.0000");
    EXPECT_EQ(fixedField(-1.23456, 10, 4), "   -1.2346");
    // 12345.6 fills all ten columns exactly.
    EXPECT_EQ(fixedField(12345.6, 10, 4), "12345.6000");
}

TEST(MolfileWriter, ChargeLinesHoldEightAtomsEach) {
    MolBuilder m;
    m.chain("C", 2);
    // The charged oxygen is the third atom, so its entry is "  1   3  -1".
    m.atom("O", 2, 0, -1);
    std::string text = writeMolfile(m.mol(), {}).text;
    EXPECT_NE(text.find("\nM  CHG  1   3  -1\n"), std::string::npos) << text;

    MolBuilder nine;
    // Charges alternate 2 and 1, starting with 2 at i = 0; nine entries need two lines, eight on
    // the first and the ninth on the second.
    for (int i = 0; i < 9; ++i)
        nine.atom("N", i, 0, i % 2 ? 1 : 2);
    auto lines = linesOf(writeMolfile(nine.mol(), {}).text);
    std::vector<std::string> chg;
    for (const auto& l : lines)
        if (l.rfind("M  CHG", 0) == 0) chg.push_back(l);
    ASSERT_EQ(chg.size(), 2u);
    EXPECT_EQ(chg[0], "M  CHG  8   1   2   2   1   3   2   4   1   5   2   6   1   7   2   8   1");
    EXPECT_EQ(chg[1], "M  CHG  1   9   2");
}

TEST(MolfileWriter, StereoBondsStartAtTheirNarrowEnd) {
    MolBuilder m;
    int c = m.atom("C");
    int w = m.atom("C", 1, 0), h = m.atom("O", 0, 1), v = m.atom("N", -1, 0);
    // Each bond is given wide end first, so the writer must swap w–c and h–c to put c, atom 1,
    // first.
    m.bond(w, c).bond(h, c).bond(c, v); // wide end first on the sheet
    m.mol().bonds[0].stereo = "wedge";
    m.mol().bonds[1].stereo = "hash";
    m.mol().bonds[2].stereo = "wavy";
    auto lines = linesOf(writeMolfile(m.mol(), {}).text);
    // Bond lines start at index 8, after 4 header lines and 4 atom lines; stereo codes are wedge
    // 1, hash 6, wavy 4.
    EXPECT_EQ(lines[8], "  1  2  1  1  0  0  0");
    EXPECT_EQ(lines[9], "  1  3  1  6  0  0  0");
    EXPECT_EQ(lines[10], "  1  4  1  4  0  0  0");

    // Reading gives the sheet's form back.
    Mol back = readMol(writeMolfile(m.mol(), {}).text);
    ASSERT_EQ(back.bonds.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Reading swaps the ends back and restores the stereo names, so each bond matches the
        // sheet.
        EXPECT_EQ(back.bonds[i].a, m.mol().bonds[i].a);
        EXPECT_EQ(back.bonds[i].b, m.mol().bonds[i].b);
        EXPECT_EQ(back.bonds[i].stereo, m.mol().bonds[i].stereo);
    }
}

TEST(MolfileWriter, FragmentLabelsAreSpelledOutAsAbbreviationGroups) {
    MolBuilder m;
    int c = m.atom("C");
    int ph = m.atom("Ph", 1, 0);
    int no2 = m.atom("NO2", -1, 0);
    m.bond(c, ph).bond(c, no2);
    FragmentRegistry frags;
    MolfileOptions opt;
    // Expansions built from the registry make the writer spell the labels out as atoms.
    opt.expand = registryExpansions(frags);
    MolfileText out = writeMolfile(m.mol(), frags, opt);
    ASSERT_TRUE(out.error.empty()) << out.error;
    auto lines = linesOf(out.text);
    // C plus six Ph carbons plus N and two O make 10 atoms; 6 ring bonds plus C–Ph, C–N and two
    // N–O make 10 bonds.
    EXPECT_EQ(lines[3].substr(0, 6), " 10 10");
    // The two labels become superatom groups whose names are written as SMT lines.
    EXPECT_NE(out.text.find("M  STY  2   1 SUP   2 SUP\n"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("M  SMT   1 Ph\n"), std::string::npos);
    EXPECT_NE(out.text.find("M  SMT   2 NO2\n"), std::string::npos);
    EXPECT_NE(out.text.find("M  SBL   1  1   1\n"), std::string::npos);
    // Group 1 lists six atoms, the expanded phenyl ring, in SAL numbering.
    EXPECT_NE(out.text.find("M  SAL   1  6   2   4   5   6   7   8\n"), std::string::npos);

    Mol back = readMol(out.text);
    EXPECT_EQ(back.atoms.size(), 10u);
    // The formula is the same whether labels are counted through the registry or read back as
    // spelled-out atoms.
    EXPECT_EQ(formulaOf(back), formulaOf(m.mol(), frags));
    EXPECT_EQ(formulaOf(back), "C7H7NO2");
    // The spelled-out ring is a regular hexagon of the sheet's bond length.
    for (const auto& b : back.bonds) {
        const Atom* x = back.atom(b.a);
        const Atom* y = back.atom(b.b);
        EXPECT_NEAR(std::hypot(x->x - y->x, x->y - y->y), 1.0, 1e-3);
    }
}

TEST(MolfileWriter, LabelsThatAreNoElementTravelAsAliases) {
    MolBuilder m;
    int c = m.atom("C");
    // Xyz1 is no element, so it is written as an alias: an "A" line with atom number 2, and the
    // label on the next line.
    m.bond(c, m.atom("Xyz1"));
    m.atom("R", 3, 0);
    std::string text = writeMolfile(m.mol(), {}).text;
    auto lines = linesOf(text);
    // R fits the atom block's symbol columns (31–35), so it gets no alias line.
    EXPECT_EQ(lines[5].substr(30, 5), " R   ");
    EXPECT_NE(text.find("\nA    2\nXyz1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("A    3"), std::string::npos);
    Mol back = readMol(text);
    EXPECT_EQ(back.atoms[1].el, "Xyz1");
    EXPECT_EQ(back.atoms[2].el, "R");

    // Bytes that are not UTF-8 become replacement characters (three bytes each): an alias is
    // measured against the label limit as it will be held, so what is read writes back alike.
    for (const int n : {300, 400}) {
        std::string other = text;
        other.replace(other.find("Xyz1"), 4, std::string(static_cast<std::size_t>(n), '\xff'));
        const Mol read = readMol(other);
        std::string held;
        for (int k = 0; k < n; ++k)
            held += "\uFFFD";
        EXPECT_EQ(read.atoms[1].el, n == 300 ? held : std::string("R")) << n;
        // After one read, writing is stable: a second read/write round gives identical text.
        EXPECT_EQ(writeMolfile(read, {}).text,
                  writeMolfile(readMol(writeMolfile(read, {}).text), {}).text)
            << n;
    }
}

TEST(MolfileWriter, TooLargeASheetIsRefusedClearly) {
    MolBuilder m;
    // 1000 atoms exceed the limit; the 999-atom chain with 998 bonds is accepted.
    m.chain("C", 1000);
    MolfileText out = writeMolfile(m.mol(), {});
    EXPECT_TRUE(out.text.empty());
    EXPECT_EQ(out.error, "A molfile holds at most 999 atoms and 999 bonds; this sheet has 1000 "
                         "atoms and 999 bonds.");
    MolBuilder ok;
    ok.chain("C", 999);
    EXPECT_TRUE(writeMolfile(ok.mol(), {}).error.empty());
}

// A value too wide for its fixed columns would shift its line and another program would
// read another molecule: such sheets are refused, and labels stay on their own line.
TEST(MolfileWriter, ValuesThatDoNotFitTheirColumnsAreRefused) {
    // 99999.9999 and -9999.9999 just fit ten columns with four decimals; 100000 and -10000 need
    // one column more.
    const struct {
        double x;
        int q;
        std::string error;
    } cases[] = {
        {99999.9999, 0, ""},
        {-9999.9999, 0, ""},
        {100000, 0,
         "Atom 2 lies at 100000, further out than a molfile's coordinate columns reach "
         "(-9999.9999 to 99999.9999)."},
        {-10000, 0,
         "Atom 2 lies at -10000, further out than a molfile's coordinate columns reach "
         "(-9999.9999 to 99999.9999)."},
        {5.5e51, 0,
         "Atom 2 lies at 5.5e+51, further out than a molfile's coordinate columns reach "
         "(-9999.9999 to 99999.9999)."},
        {0, -999, ""},
        {0, 10000, "Atom 2 has the charge 10000, more than a molfile's charge field holds."},
    };
    for (const auto& c : cases) {
        MolBuilder m;
        m.atom("C");
        // The tested nitrogen is the second atom, so the error names atom 2.
        m.atom("N", c.x, 0, c.q);
        const MolfileText out = writeMolfile(m.mol(), {});
        EXPECT_EQ(out.error, c.error) << c.x << " " << c.q;
        if (c.error.empty()) {
            // An accepted charge, such as -999, must read back unchanged.
            EXPECT_EQ(readMol(out.text).atoms[1].q, c.q);
        }
    }
    MolBuilder broken;
    // A newline inside a label is written as a space, so the alias stays on one line.
    broken.atom("Two\nlines");
    const std::string text = writeMolfile(broken.mol(), {}).text;
    EXPECT_NE(text.find("\nTwo lines\n"), std::string::npos) << text;
    EXPECT_EQ(readMol(text).atoms[0].el, "Two lines");
}

TEST(MolfileWriter, ComponentAtomsCarryTheirDepth) {
    MolBuilder m;
    m.chain("C", 2);
    Component3D c;
    c.id = 1;
    // Both atoms belong to the 3D component, so their stored z values go into the z columns 21–30.
    c.atomIds = {0, 1};
    c.extra = Json::parse(R"({"coords": {"0": [0, 0, 0.45], "1": [1, 0, -0.2]},
                              "view": {"yaw": 0, "pitch": 0, "roll": 0}})");
    m.mol().components3d.push_back(c);
    auto lines = linesOf(writeMolfile(m.mol(), {}).text);
    EXPECT_EQ(lines[4].substr(20, 10), "    0.4500");
    EXPECT_EQ(lines[5].substr(20, 10), "   -0.2000");
}

TEST(MolfileReader, Failures) {
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"a\nb\nc\n", "Empty structure data"},
        {"", "Empty structure data"},
        {"a\nb\nc\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n",
         "No atoms in structure data"},
        {"a\nb\nc\nxx\n", "No atoms in structure data"},
        {ctab({"C 1e999 0"}, {}), "Atom 1 has a coordinate that is not a finite number."},
        {ctab({"C 0 0", "C nan 0"}, {}), "Atom 2 has a coordinate that is not a finite number."},
        {"a\nb\nc\n  3  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 C\n",
         "The structure data is incomplete."},
    };
    for (const auto& c : cases) {
        // Each malformed text must give no table and exactly the listed message.
        CtabRead r = readConnectionTable(c.text);
        EXPECT_FALSE(r.ctab) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
    }
    // Hydrogen alone is still a structure: it has no heavy neighbour to carry it.
    CtabRead h2 = readConnectionTable(ctab({"H 0 0", "H 1 0"}, {"1 2 1 0"}));
    ASSERT_TRUE(h2.ctab) << h2.error;
    EXPECT_EQ(h2.ctab->atoms.size(), 2u);
}

TEST(MolfileReader, BondLines) {
    // Of the bond lines, only 1–2, 2–3 and 3–4 survive: the self-bond 3–3, the repeated pairs, the
    // out-of-range atom 5, and the lines starting with 0 or x are all dropped.
    Mol m = readMol(ctab({"C 0 0", "C 1 0", "C 2 0", "O 3 0"},
                         {"1 2 1 1", "2 3 4 0", "3 4 9 0", "3 3 1 0", "2 1 2 0", "1 5 1 0",
                          "0 2 1 0", "x 2 1 0", "3 4 2 0", "2 3 2 6"}));
    ASSERT_EQ(m.bonds.size(), 3u);
    // A wedge keeps its wide end in `a`.
    EXPECT_EQ(m.bonds[0].a, 1);
    EXPECT_EQ(m.bonds[0].b, 0);
    EXPECT_EQ(m.bonds[0].stereo.value_or(""), "wedge");
    // Aromatic and query types read as single bonds.
    EXPECT_EQ(m.bonds[1].order, 1);
    EXPECT_FALSE(m.bonds[1].stereo);
    EXPECT_EQ(m.bonds[2].order, 1);

    Mol hashed = readMol(ctab({"C 0 0", "C 1 0", "C 2 0"}, {"1 2 1 6", "2 3 2 1", "1 3 1 4"}));
    EXPECT_EQ(hashed.bonds[0].stereo.value_or(""), "hash");
    // The hash is reversed like the wedge, so a is index 1.
    EXPECT_EQ(hashed.bonds[0].a, 1);
    EXPECT_FALSE(hashed.bonds[1].stereo) << "stereo codes on double bonds are ignored";
    EXPECT_EQ(hashed.bonds[2].stereo.value_or(""), "wavy");
    // The wavy bond keeps the file's order, a = 0.
    EXPECT_EQ(hashed.bonds[2].a, 0);
}

TEST(MolfileReader, HydrogensAndCharges) {
    // Methanol with explicit hydrogens, one on a wedge.
    Mol m = readMol(ctab({"C 0 0", "O 1 0", "H -1 0", "H 0 1", "H 0 -1", "H 2 0"},
                         {"1 2 1 0", "1 3 1 0", "1 4 1 1", "1 5 1 0", "2 6 1 0"}));
    // Of six atoms only C, O and the wedged hydrogen remain; the other hydrogens become implicit.
    ASSERT_EQ(m.atoms.size(), 3u);
    EXPECT_EQ(m.atoms[2].el, "H");
    EXPECT_EQ(m.bonds.size(), 2u);
    EXPECT_EQ(m.bonds[1].a, 2) << "the hydrogen is the wide end";
    // Implicit hydrogens restore the full count, CH4O.
    EXPECT_EQ(formulaOf(m), "CH4O");

    // Charges from properties; radicals too.
    Mol c = readMol(ctab({"N 0 0", "O 1 0", "C 2 0"}, {"1 2 1 0"},
                         {"M  CHG  2   1   1   2  -1", "M  RAD  1   3   2"}));
    EXPECT_EQ(c.atoms[0].q, 1);
    EXPECT_EQ(c.atoms[1].q, -1);
    EXPECT_TRUE(c.atoms[2].isRadical());

    // Without property lines the atom block's charge field counts.
    std::string block = ctab({"N 0 0", "O 1 0"}, {"1 2 1 0"});
    auto pos = block.find("N   0  0");
    // In the atom block's charge field, code 3 stands for +1.
    block.replace(pos, 8, "N   0  3");
    EXPECT_EQ(readMol(block).atoms[0].q, 1);

    // Hydrogens the valence model would not give back stay: a metal hydride, a bridging one.
    Mol hydride = readMol(ctab({"Fe 0 0", "H 1 0", "B 0 0", "B 2 0", "H 1 1"},
                               {"1 2 1 0", "3 5 1 0", "4 5 1 0", "3 4 1 0"}));
    // The metal hydride and the bridging hydrogen are kept, so all five atoms remain.
    EXPECT_EQ(hydride.atoms.size(), 5u);

    // Dropping hydrogens never changes how many the atom has: only as many go as come back
    // implicitly from the bonds that remain.
    const struct {
        const char* centre;
        int hydrogens;
        const char* formula;
        std::size_t atoms;
    } counts[] = {
        {"O", 2, "H2O", 1},
        {"O", 3, "H3O", 4},
        {"C", 4, "CH4", 1},
        {"C", 2, "CH4", 1}, // a carbon drawn with two hydrogens still gets the others
    };
    // Each row draws the centre with n bonded hydrogens; O with 3 keeps them all (H3O, 4 atoms),
    // while C with 2 drops both and still reads as CH4.
    for (const auto& row : counts) {
        std::vector<std::string> atoms = {std::string(row.centre) + " 0 0"}, bonds;
        for (int k = 0; k < row.hydrogens; ++k) {
            atoms.push_back("H " + std::to_string(k + 1) + " 1");
            bonds.push_back("1 " + std::to_string(k + 2) + " 1 0");
        }
        const Mol read = readMol(ctab(atoms, bonds));
        EXPECT_EQ(formulaOf(read), row.formula) << row.centre << " with " << row.hydrogens;
        EXPECT_EQ(read.atoms.size(), row.atoms) << row.centre << " with " << row.hydrogens;
    }
}

TEST(MolfileReader, SdfRecordsAndTemplateForm) {
    // A separator line may carry trailing spaces or CR; a trailing record of blank lines is
    // dropped, so three records remain.
    auto records = splitSdfRecords("a\n$$$$\nb\r\n$$$$  \r\nc\n\n  \n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], "a\n");
    EXPECT_EQ(records[1], "b\r\n");
    EXPECT_EQ(splitSdfRecords("x\n$$$$\n \n").size(), 1u);

    // Bonds 1.5 long arrive at the bond length, centred.
    CtabRead r = readConnectionTable(ctab({"C 10 10", "C 11.5 10", "O 11.5 11.5"},
                                          {"1 2 1 0", "2 3 2 0"}, {"M  CHG  1   3  -1"}));
    ASSERT_TRUE(r.ctab);
    // Bonds 1.5 long are scaled to the bond length 1.0, and atoms are centred on their mean
    // position.
    Json t = templateFromCtab(*r.ctab, 1.0);
    ASSERT_EQ(t["atoms"].size(), 3u);
    double sx = 0, sy = 0;
    for (const auto& a : t["atoms"]) {
        sx += a["x"].get<double>();
        sy += a["y"].get<double>();
    }
    EXPECT_NEAR(sx, 0, 1e-9);
    EXPECT_NEAR(sy, 0, 1e-9);
    // The first bond's x span becomes 1.0 after scaling.
    EXPECT_NEAR(t["atoms"][1]["x"].get<double>() - t["atoms"][0]["x"].get<double>(), 1.0, 1e-9);
    EXPECT_EQ(t["atoms"][2]["id"], 2);
    EXPECT_EQ(t["atoms"][2]["q"], -1);
    EXPECT_EQ(t["atoms"][0]["q"], 0);
    EXPECT_EQ(t["bonds"][1], Json::parse(R"({"a": 1, "b": 2, "order": 2})"));
    // The x values 10, 11.5, 11.5 have mean 11; atom 1 lies 0.5 from it, and scaling by 0.5/1.5
    // gives 0.5/3.
    EXPECT_NEAR(templateFromCtab(*r.ctab, 0.5)["atoms"][1]["x"].get<double>(), 0.5 / 3, 1e-9);
}

// The value of one data item of an SDF record.
std::string dataItem(const std::string& record, const std::string& name) {
    // Finds the "> <name>" header line and returns the line after it, or an empty string when the
    // item is absent.
    auto at = record.find("> <" + name + ">\n");
    if (at == std::string::npos) return "";
    auto start = record.find('\n', at) + 1;
    return record.substr(start, record.find('\n', start) - start);
}

// Canonical SMILES from Open Babel, or empty when it is not installed.
std::string obabelCanonical(const QStringList& args) {
    // The static keeps the looked-up path for every later call.
    static const QString exe = QStandardPaths::findExecutable("obabel");
    if (exe.isEmpty()) return "";
    QProcess p;
    p.start(exe, args);
    p.waitForFinished(60000);
    // Keeps only the first tab-separated field of the trimmed output, the SMILES itself.
    return p.readAllStandardOutput().trimmed().split('\t').first().toStdString();
}

TEST(MolfileReader, RealPubChemRecords) {
    const std::string sdf = test::readFile(test::dataPath("pubchem_2d.sdf"));
    auto records = splitSdfRecords(sdf);
    ASSERT_EQ(records.size(), 3u);
    FragmentRegistry frags;
    for (const auto& rec : records) {
        // The record's first line labels failure messages.
        const std::string cid = rec.substr(0, rec.find('\n'));
        Mol mol = readMol(rec);
        MolGraph g(mol);
        std::vector<int> all(mol.atoms.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<int>(i);
        AtomSetChemistry c = chemistryOf(g, all, frags);
        // Formula and weight are compared with the record's own data items, the weight within
        // 0.01.
        EXPECT_EQ(formulaText(c.formula), dataItem(rec, "PUBCHEM_MOLECULAR_FORMULA")) << cid;
        EXPECT_NEAR(c.mw, std::stod(dataItem(rec, "PUBCHEM_MOLECULAR_WEIGHT")), 0.01) << cid;

        const std::string smiles = writeSmiles(mol, frags);
        // "-:" passes the SMILES text on the command line.
        const std::string ours = obabelCanonical({"-:" + QString::fromStdString(smiles), "-ocan"});
        // A missing Open Babel skips the test at the first record.
        if (ours.empty()) GTEST_SKIP() << "Open Babel is not installed";
        // Open Babel reads the record itself as the reference.
        QStringList args{"-isdf",
                         QString::fromStdString(test::dataPath("pubchem_2d.sdf")),
                         "-ocan",
                         "-l",
                         QString::number(&rec - &records[0] + 1),
                         "-f",
                         QString::number(&rec - &records[0] + 1)};
        EXPECT_EQ(ours, obabelCanonical(args)) << cid << " " << smiles;
    }
}

} // namespace
} // namespace bondscape
