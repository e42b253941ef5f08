/*
 * Checks the built-in template table, which builtinTemplates builds for a given bond length as
 * named entries with JSON data. Tests look entries up by name with find, then check ring geometry
 * and bond orders, stamp every entry through the engine as a single undo step, compare drawn sugar
 * stereochemistry with Open Babel's canonical SMILES (skipped when obabel is absent), check
 * chelate formulas and metal–ligand distances, and confirm that each 3D template's flat
 * coordinates are the rotated projection of its stored 3D coordinates.
 */
#include "engine/geometry/template_table.h"

#include "engine/summary/chem_summary.h"
#include "engine/chemistry/mol_graph.h"
#include "engine/model/document_json.h"
#include "engine/geometry/template_3d.h"
#include "engine/molfile/molfile_writer.h"
#include "engine/model/numeric.h"
#include "support/engine_fixture.h"

#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <map>

namespace bondscape::test {
namespace {

// Linear scan by name that returns the first matching entry, or nullptr when no entry has that
// name.
const BuiltinTemplate* find(const std::vector<BuiltinTemplate>& all, const std::string& name) {
    for (const auto& t : all)
        if (t.name == name) return &t;
    return nullptr;
}

TEST(TemplateTable, HeterocyclesAreRegularRingsAtTheBondLength) {
    // The argument is the bond length, so every bond distance below is checked against 1.5.
    const auto all = builtinTemplates(1.5);
    const BuiltinTemplate* pyridine = find(all, "Pyridine");
    ASSERT_TRUE(pyridine);
    EXPECT_EQ(pyridine->group, "Heterocycles");
    const Json& atoms = pyridine->data["atoms"];
    ASSERT_EQ(atoms.size(), 6u);
    EXPECT_EQ(atoms[0]["el"], "N");
    // The ring starts with its nitrogen at x = 0 and a negative y, which is the vertex at the
    // bottom.
    EXPECT_NEAR(atoms[0]["x"].get<double>(), 0, 1e-12); // the first vertex at the bottom
    EXPECT_LT(atoms[0]["y"].get<double>(), 0);
    // Each bond's endpoints are looked up by index in the atoms array, and every bond must span
    // exactly the requested length, so the hexagon is regular.
    for (const auto& b : pyridine->data["bonds"]) {
        const Json& p = atoms[b["a"].get<std::size_t>()];
        const Json& q = atoms[b["b"].get<std::size_t>()];
        EXPECT_NEAR(std::hypot(p["x"].get<double>() - q["x"].get<double>(),
                               p["y"].get<double>() - q["y"].get<double>()),
                    1.5, 1e-9);
    }
    std::vector<int> orders;
    // A bond with no "order" key counts as single, so the expected list alternates double and
    // single, starting with bond 0.
    for (const auto& b : pyridine->data["bonds"])
        orders.push_back(b.value("order", 1));
    EXPECT_EQ(orders, (std::vector<int>{2, 1, 2, 1, 2, 1}));
    ASSERT_TRUE(find(all, "Thiophene"));
    // Thiophene's second bond (index 1) must be double.
    EXPECT_EQ(find(all, "Thiophene")->data["bonds"][1]["order"], 2);
}

TEST_F(EngineTest, EveryBuiltInTemplateArmsAndStampsAsOneStep) {
    // The engine's own bond length is used, so the stamped template matches the sheet's scale.
    for (const auto& t : builtinTemplates(engine.getBondLength())) {
        // A fresh document for each template means the atom count and undo count refer to this
        // stamp alone.
        engine.newDoc();
        ASSERT_TRUE(engine.armTemplate(t.data)) << t.name;
        // With nullptr the armed template is stamped; the later calls pass template data directly
        // instead of arming first.
        ASSERT_TRUE(engine.stampTemplate(nullptr, 500, 350)) << t.name;
        EXPECT_EQ(engine.mol().atoms.size(), t.data["atoms"].size()) << t.name;
        // Arming plus stamping must leave exactly one undoable step, whatever the template's size.
        EXPECT_EQ(undoCount(), 1) << t.name;
    }
    const auto all = builtinTemplates(1);
    // Generic labels become placeholders when stamped; known groups keep their chemistry.
    engine.newDoc();
    // The ML₆ labels M and L6 must be registered as placeholders after stamping.
    ASSERT_TRUE(engine.stampTemplate(find(all, "Octahedral ML₆")->data, 500, 350));
    EXPECT_TRUE(engine.fragments().isPlaceholder("M"));
    EXPECT_TRUE(engine.fragments().isPlaceholder("L6"));
    engine.newDoc();
    ASSERT_TRUE(engine.stampTemplate(find(all, "Poly(methyl methacrylate)")->data, 500, 350));
    // CO₂Me in the polymer must stay a known fragment and not become a placeholder.
    EXPECT_FALSE(engine.fragments().isPlaceholder("CO₂Me"));
    EXPECT_TRUE(engine.fragments().isFragment("CO₂Me"));
    const BuiltinTemplate* pmma = find(all, "Poly(methyl methacrylate)");
    ASSERT_TRUE(pmma);
    // Only the polymer document is open at this point, so its single bracket is the one counted.
    EXPECT_EQ(engine.mol().brackets.size(), 1u); // the last one stamped is a polymer too
    EXPECT_EQ(pmma->data["brackets"][0]["label"], "n");
}

// Open Babel's canonical isomeric SMILES of a molfile or a SMILES text; empty when Open Babel is
// not installed.
std::string obabelCanonical(const std::string& input, const char* format) {
    // An empty path means obabel is not on PATH, and the empty result signals "not installed" to
    // callers.
    const QString exe = QStandardPaths::findExecutable("obabel");
    if (exe.isEmpty()) return {};
    QProcess p;
    // -i<format> reads the given format from standard input and -ocan writes canonical SMILES.
    p.start(exe, {QStringLiteral("-i") + format, QStringLiteral("-ocan")});
    p.write(input.data(), static_cast<qint64>(input.size()));
    // Closing the write channel gives obabel end of input, so it finishes reading and converts.
    p.closeWriteChannel();
    // Waits up to 60 seconds; the outcome is not checked, and whatever output exists is read.
    p.waitForFinished(60000);
    const std::string out = p.readAllStandardOutput().toStdString();
    // Keeps only the SMILES before the first tab or newline, so "CCO\t\n" gives "CCO"; with
    // neither character present, npos keeps the whole text.
    return out.substr(0, out.find_first_of("\t\n"));
}

TEST(TemplateTable, DrawnSugarsAndAdenosineHaveTheirStereochemistry) {
    // The test is skipped as a whole rather than comparing two empty strings.
    if (QStandardPaths::findExecutable("obabel").isEmpty()) GTEST_SKIP() << "obabel is missing";
    // Isomeric SMILES as the compounds are registered, not derived from our drawings.
    const std::map<std::string, std::string> reference = {
        {"α-D-Glucose", "C([C@@H]1[C@H]([C@@H]([C@H]([C@H](O1)O)O)O)O)O"},
        {"β-D-Glucose", "C([C@@H]1[C@H]([C@@H]([C@H]([C@@H](O1)O)O)O)O)O"},
        {"α-D-Galactose", "C([C@@H]1[C@@H]([C@@H]([C@H]([C@H](O1)O)O)O)O)O"},
        {"β-D-Galactose", "C([C@@H]1[C@@H]([C@@H]([C@H]([C@@H](O1)O)O)O)O)O"},
        {"α-D-Mannose", "C([C@@H]1[C@H]([C@@H]([C@@H]([C@H](O1)O)O)O)O)O"},
        {"β-D-Mannose", "C([C@@H]1[C@H]([C@@H]([C@@H]([C@@H](O1)O)O)O)O)O"},
        {"Ribose", "C([C@@H]1[C@H]([C@H]([C@@H](O1)O)O)O)O"},
        {"Deoxyribose", "C1[C@@H]([C@H](O[C@H]1O)CO)O"},
        {"Adenosine", "C1=NC(=C2C(=N1)N(C=N2)[C@H]3[C@@H]([C@@H]([C@H](O3)CO)O)O)N"},
    };
    const auto all = builtinTemplates(1);
    for (const auto& [name, smiles] : reference) {
        const BuiltinTemplate* t = find(all, name);
        ASSERT_TRUE(t) << name;
        // Each template goes through the ordinary JSON→Mol→molfile path, so the stereochemistry
        // checked is what the drawing produces on export.
        auto mol = molFromJson(t->data);
        ASSERT_TRUE(mol) << name;
        const MolfileText molfile = writeMolfile(*mol, FragmentRegistry{});
        ASSERT_TRUE(molfile.error.empty()) << name;
        // Both sides are canonicalised by the same program, so only the structure and stereo
        // descriptors decide equality, not atom order or SMILES spelling.
        EXPECT_EQ(obabelCanonical(molfile.text, "mol"), obabelCanonical(smiles + "\n", "smi"))
            << name;
    }
}

TEST(TemplateTable, HeliceneAndChelatesAreWholeMolecules) {
    const auto all = builtinTemplates(1);
    struct Row {
        const char* name;
        const char* formula;
        std::size_t bondsToMetal;
    };
    for (const Row& r : {Row{"[6]Helicene", "C26H16", 0}, Row{"M(κ²-bpy)₂", "C20H16N4", 4},
                         Row{"M(κ²-bpy)₃", "C30H24N6", 6}, Row{"M(κ²-phen)₃", "C36H24N6", 6}}) {
        const BuiltinTemplate* t = find(all, r.name);
        ASSERT_TRUE(t) << r.name;
        auto mol = molFromJson(t->data);
        ASSERT_TRUE(mol) << r.name;
        MolGraph g(*mol);
        // Every atom index is listed, so the chemistry covers the whole template.
        std::vector<int> every(mol->atoms.size());
        for (std::size_t i = 0; i < every.size(); ++i)
            every[i] = static_cast<int>(i);
        FragmentRegistry frags;
        // M is registered as a generic user fragment with an empty formula and zero weight, and
        // the expected formulas name no metal.
        frags.setUser("M",
                      {{"formula", Json::object()}, {"mw", 0}, {"label", "M"}, {"generic", true}});
        const auto chem = chemistryOf(g, every, frags);
        std::string formula = formulaText(chem.formula);
        // Text from the first '+' or '-' onward is dropped, so a charge suffix does not affect the
        // comparison.
        EXPECT_EQ(formula.substr(0, formula.find_first_of("+-")), r.formula) << r.name;
        // No two atoms on one spot, every ligand bond at the bond length from the metal.
        std::size_t toMetal = 0;
        for (const Bond& b : mol->bonds)
            if (mol->atoms[0].el == "M" && (b.a == 0 || b.b == 0)) {
                ++toMetal;
                const Atom* other = mol->atom(b.a == 0 ? b.b : b.a);
                // Ligand atoms must lie at distance 1 from the origin, which is the bond length
                // when the metal sits at the origin.
                EXPECT_NEAR(std::hypot(other->x, other->y), 1, 1e-9) << r.name;
            }
        EXPECT_EQ(toMetal, r.bondsToMetal) << r.name;
        // Every pair of atoms is compared, so any two closer than 0.3 fail with their indices.
        for (std::size_t i = 0; i < mol->atoms.size(); ++i)
            for (std::size_t j = i + 1; j < mol->atoms.size(); ++j)
                EXPECT_GT(std::hypot(mol->atoms[i].x - mol->atoms[j].x,
                                     mol->atoms[i].y - mol->atoms[j].y),
                          0.3)
                    << r.name << " atoms " << i << " and " << j;
    }
}

TEST(TemplateTable, ThreeDTemplatesAreTheProjectionOfTheirComponent) {
    const auto all = builtinTemplates(1.5);
    struct Row {
        const char* name;
        std::size_t atoms;
        std::size_t bonds;
    };
    for (const Row& r : {Row{"Cyclohexane chair", 6, 6}, Row{"Adamantane", 10, 12},
                         Row{"Cubane", 8, 12}, Row{"Dodecahedrane", 20, 30},
                         Row{"Buckminsterfullerene C₆₀", 60, 90}, Row{"Octahedral ML₆", 7, 6}}) {
        const BuiltinTemplate* t = find(all, r.name);
        ASSERT_TRUE(t) << r.name;
        ASSERT_EQ(t->data["atoms"].size(), r.atoms) << r.name;
        ASSERT_EQ(t->data["bonds"].size(), r.bonds) << r.name;
        // Only the first 3D component is examined; its yaw, pitch and roll give the view used for
        // projection.
        const Json& c = t->data["components3d"][0];
        const View3D view{c["view"]["yaw"], c["view"]["pitch"], c["view"]["roll"]};
        std::vector<double> lengths;
        for (const Json& a : t->data["atoms"]) {
            // 3D coordinates are keyed by the atom id written as a decimal string.
            const Json& xyz = c["coords"][std::to_string(a["id"].get<int>())];
            // After rotation to the stored view, the first two coordinates must equal the
            // template's flat x and y.
            const auto p = rotate3DPoint({xyz[0], xyz[1], xyz[2]}, view);
            EXPECT_NEAR(a["x"].get<double>(), p[0], 1e-9) << r.name;
            EXPECT_NEAR(a["y"].get<double>(), p[1], 1e-9) << r.name;
        }
        for (const Json& b : t->data["bonds"]) {
            const Json& p = c["coords"][std::to_string(b["a"].get<int>())];
            const Json& q = c["coords"][std::to_string(b["b"].get<int>())];
            // 3D bond lengths are measured from the stored coordinates, not from the flat
            // projection.
            lengths.push_back(std::hypot(p[0].get<double>() - q[0].get<double>(),
                                         p[1].get<double>() - q[1].get<double>(),
                                         p[2].get<double>() - q[2].get<double>()));
        }
        std::sort(lengths.begin(), lengths.end());
        // After sorting, index size/2 is the median (for cubane's 12 bonds, index 6), so a few odd
        // lengths cannot fail the check while the typical bond stays within 0.02 of 1.5.
        EXPECT_NEAR(lengths[lengths.size() / 2], 1.5, 0.02) << r.name; // the median bond
        // The component's connector edges must list one entry per bond.
        EXPECT_EQ(c["connectors"]["edges"].size(), r.bonds) << r.name;
    }
    // Adamantane's CH2 carbons sit at the tetrahedral angle, not on a line between their
    // neighbours.
    const Json& ad = find(all, "Adamantane")->data["components3d"][0]["coords"];
    auto at = [&](int id) { return ad[std::to_string(id)]; };
    // Atom 4 is the vertex; the angle is taken between its vectors to atoms 0 and 1.
    const Json m = at(4), a = at(0), b = at(1);
    double dot = 0, na = 0, nb = 0;
    for (int k = 0; k < 3; ++k) {
        const double u = a[k].get<double>() - m[k].get<double>();
        const double v = b[k].get<double>() - m[k].get<double>();
        dot += u * v;
        na += u * u;
        nb += v * v;
    }
    // 109.47° is acos(-1/3), the angle between tetrahedral bonds.
    EXPECT_NEAR(std::acos(dot / std::sqrt(na * nb)) * 180 / kPi, 109.47, 0.01);
}

} // namespace
} // namespace bondscape::test
