// Every built-in fragment drawing, expanded on a sheet, is the group its label names.
#include "engine/chemistry/valence.h"
#include "engine/geometry/fragment_geometry.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace bondscape::test {
namespace {

// The formula of each group as a substituent (one bond to the rest), written the way the
// chemistry summary writes formulas: C, then H, then the rest by character code.
const std::map<std::string, std::string>& expectedFormulas() {
    static const std::map<std::string, std::string> f = {
        {"Me", "CH3"},
        {"Et", "C2H5"},
        {"nPr", "C3H7"},
        {"iPr", "C3H7"},
        {"nBu", "C4H9"},
        {"sBu", "C4H9"},
        {"iBu", "C4H9"},
        {"tBu", "C4H9"},
        {"neopentyl", "C5H11"},
        {"vinyl", "C2H3"},
        {"allyl", "C3H5"},
        {"propargyl", "C3H3"},
        {"Cy", "C6H11"},
        {"Ph", "C6H5"},
        {"Bn", "C7H7"},
        {"o-Tol", "C7H7"},
        {"m-Tol", "C7H7"},
        {"p-Tol", "C7H7"},
        {"Mes", "C9H11"},
        {"Dipp", "C12H17"},
        {"1-naphthyl", "C10H7"},
        {"2-naphthyl", "C10H7"},
        {"biphenyl", "C12H9"},
        {"OMe", "CH3O"},
        {"OEt", "C2H5O"},
        {"OiPr", "C3H7O"},
        {"OtBu", "C4H9O"},
        {"OBn", "C7H7O"},
        {"SMe", "CH3S"},
        {"SEt", "C2H5S"},
        {"CHO", "CHO"},
        {"Ac", "C2H3O"},
        {"PhCO", "C7H5O"},
        {"Piv", "C5H9O"},
        {"CN", "CN"},
        {"CONH₂", "CH2NO"},
        {"CO₂Me", "C2H3O2"},
        {"CO₂Et", "C3H5O2"},
        {"NO₂", "NO2"},
        {"N₃", "N3"},
        {"SCN", "CNS"},
        {"CF₃", "CF3"},
        {"CHF₂", "CHF2"},
        {"SF₅", "F5S"},
        {"Boc", "C5H9O2"},
        {"Cbz", "C8H7O2"},
        {"Fmoc", "C15H11O2"},
        {"Alloc", "C4H5O2"},
        {"Teoc", "C6H13O2Si"},
        {"MOM", "C2H5O"},
        {"MEM", "C4H9O2"},
        {"THP", "C5H9O"},
        {"PMB", "C8H9O"},
        {"Tr", "C19H15"},
        {"DMTr", "C21H19O2"},
        {"TMS", "C3H9Si"},
        {"TES", "C6H15Si"},
        {"TBS", "C6H15Si"},
        {"TIPS", "C9H21Si"},
        {"TBDPS", "C16H19Si"},
        {"Ms", "CH3O2S"},
        {"Ts", "C7H7O2S"},
        {"Tf", "CF3O2S"},
        {"Ns", "C6H4NO4S"},
        {"B(OH)₂", "H2BO2"},
        {"Bpin", "C6H12BO2"},
        {"Bdan", "C10H8BN2"},
        {"SnBu₃", "C12H27Sn"},
        {"Cp", "C5H5"},
        {"Cp*", "C10H15"},
        {"acac", "C5H7O2"},
        {"bpy", "C10H8N2"},
        {"phen", "C12H8N2"},
        {"PPh₃", "C18H15P"},
        {"CF3", "CF3"},
        {"NO2", "NO2"},
    };
    return f;
}

TEST(FragmentTable, SeventyFourDrawingsAndFourteenPresetsWithBondLengthOne) {
    ASSERT_EQ(standardFragmentLabels().size(), 74u);
    ASSERT_EQ(quickPresetLabels().size(), 14u);
    const Json& standard = standardFragmentGeometry();
    ASSERT_EQ(standard.size(), 74u);
    for (const auto& label : standardFragmentLabels()) {
        ASSERT_TRUE(standard.contains(label)) << label;
        auto g = fragGeometryFromJson(standard[label]);
        ASSERT_TRUE(g) << label;
        EXPECT_EQ(g->connIdx, 0) << label;
        double cx = 0, cy = 0;
        for (const auto& a : g->atoms) {
            cx += a.x / static_cast<double>(g->atoms.size());
            cy += a.y / static_cast<double>(g->atoms.size());
        }
        EXPECT_LT(std::hypot(cx, cy), 1e-3) << label << " is centred";
        for (const auto& b : g->bonds) {
            const auto& p = g->atoms[static_cast<std::size_t>(b.i)];
            const auto& q = g->atoms[static_cast<std::size_t>(b.j)];
            EXPECT_NEAR(std::hypot(p.x - q.x, p.y - q.y), 1.0, 2e-4) << label;
        }
        // No two atoms drawn on top of each other.
        for (std::size_t i = 0; i < g->atoms.size(); ++i)
            for (std::size_t j = i + 1; j < g->atoms.size(); ++j)
                EXPECT_GT(std::hypot(g->atoms[i].x - g->atoms[j].x, g->atoms[i].y - g->atoms[j].y),
                          0.3)
                    << label << " atoms " << i << " and " << j;
    }
    // Me is one carbon; Et runs from (0.433, 0.25) to (-0.433, -0.25); Ph is a hexagon of
    // radius 1 from (0.866, 0.5) with doubles on every other edge, starting with the first.
    EXPECT_EQ(standard["Me"]["a"], Json::parse(R"([["C", 0, 0]])"));
    EXPECT_EQ(standard["Et"]["a"], Json::parse(R"([["C", 0.433, 0.25], ["C", -0.433, -0.25]])"));
    auto ph = fragGeometryFromJson(standard["Ph"]);
    ASSERT_TRUE(ph);
    EXPECT_NEAR(ph->atoms[0].x, 0.866, 1e-4);
    EXPECT_NEAR(ph->atoms[0].y, 0.5, 1e-4);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(std::hypot(ph->atoms[k].x, ph->atoms[k].y), 1, 1e-4);
        EXPECT_EQ(ph->bonds[k].order, k % 2 == 0 ? 2 : 1);
    }
    // Ac: the carbonyl carbon attaches, its oxygen straight above it.
    auto ac = fragGeometryFromJson(standard["Ac"]);
    ASSERT_TRUE(ac);
    EXPECT_EQ(ac->atoms[1].el, "O");
    EXPECT_NEAR(ac->atoms[1].x, ac->atoms[0].x, 1e-4);
    EXPECT_NEAR(ac->atoms[1].y - ac->atoms[0].y, 1, 1e-4);

    // The presets replace or add to the standard drawings; R has none.
    const Json& all = builtinFragmentGeometry();
    for (const auto& label : quickPresetLabels())
        EXPECT_EQ(all[label], quickPresetGeometry()[label]) << label;
    EXPECT_FALSE(fragGeometryFromJson(all["R"]));
    EXPECT_EQ(all.size(), 74u + 3u); // CF3, NO2 and R are new labels
}

class FragmentFormulaTest : public EngineTest {
protected:
    // Expands `label` bonded to an R (which counts for nothing) and returns the molecule's
    // formula, checking that no atom of the expanded group has a valence issue.
    std::string expandedFormula(const std::string& label) {
        Json mol = Json::object();
        Json atoms = Json::array();
        Json r = Json::object();
        r["id"] = 0;
        r["el"] = "R";
        r["x"] = -1;
        r["y"] = 0;
        r["q"] = 0;
        Json x = r;
        x["id"] = 1;
        x["el"] = label;
        x["x"] = 0;
        atoms.push_back(r);
        atoms.push_back(x);
        mol["atoms"] = atoms;
        Json bond = Json::object();
        bond["a"] = 0;
        bond["b"] = 1;
        bond["order"] = 1;
        mol["bonds"] = Json::array({bond});
        Json record = Json::object();
        record["mol"] = mol;
        if (!engine.importDoc(record)) return "import failed";
        if (!engine.expandFragmentAt(1)) return "not expandable";
        for (const auto& a : engine.mol().atoms) {
            if (a.id == 0) continue;
            int orderSum = 0;
            for (const auto& b : engine.mol().bonds)
                orderSum += b.touches(a.id) ? b.order : 0;
            if (hasValenceIssue(a, orderSum, engine.fragments()))
                return label + ": valence issue at " + a.el + std::to_string(a.id);
        }
        const Json chem = engine.getChemistry();
        if (chem["molecules"].size() != 1) return "fell apart";
        return chem["molecules"][0]["formulaStr"].get<std::string>();
    }
};

TEST_F(FragmentFormulaTest, EveryDrawingExpandsToItsLabelsFormula) {
    auto check = [&](const std::string& label, const Json& drawing) {
        Json one = Json::object();
        one[label] = drawing;
        engine.setFragGeometry(one);
        auto it = expectedFormulas().find(label);
        ASSERT_NE(it, expectedFormulas().end()) << label;
        EXPECT_EQ(expandedFormula(label), it->second) << label;
        // Built-in labels agree with the registry's formula too.
        if (const FragmentData* f = builtinFragment(label)) {
            EXPECT_EQ(formulaText(orderedFormula(f->formula)), it->second) << label;
        }
    };
    for (const auto& label : standardFragmentLabels())
        check(label, standardFragmentGeometry()[label]);
    for (const auto& label : quickPresetLabels())
        if (label != "R") check(label, quickPresetGeometry()[label]);
}

} // namespace
} // namespace bondscape::test
