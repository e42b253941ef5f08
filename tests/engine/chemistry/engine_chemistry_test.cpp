/*
 * Exercises the chemistry features through the engine facade. It covers the chem block of the
 * state record, valence warnings found by screen point, user fragments and document definitions,
 * molecule names, analysis card order, and operations called by name. Tests use the EngineTest
 * fixture's engine, its load helper to replace the sheet from JSON, and undoCount to see which
 * actions enter the undo history. After each action, lastState is expected to carry a current
 * summary equal to getChemistry.
 */
#include "engine/facade/operations.h"
#include "support/engine_fixture.h"

namespace bondscape {
namespace {

using test::EngineTest;

// A carbon at the origin with five carbon neighbours, and a lone oxygen at (4, 0).
constexpr const char* kOverloadedCarbon = R"({
  "atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
            {"id": 1, "el": "C", "x": 1, "y": 0, "q": 0},
            {"id": 2, "el": "C", "x": -1, "y": 0, "q": 0},
            {"id": 3, "el": "C", "x": 0, "y": 1, "q": 0},
            {"id": 4, "el": "C", "x": 0, "y": -1, "q": 0},
            {"id": 5, "el": "C", "x": 0.7, "y": 0.7, "q": 0},
            {"id": 6, "el": "O", "x": 4, "y": 0, "q": 0}],
  "bonds": [{"a": 0, "b": 1}, {"a": 0, "b": 2}, {"a": 0, "b": 3}, {"a": 0, "b": 4},
            {"a": 0, "b": 5}]})";

// Screen point of a model point with the start camera on the 1000 × 700 surface.
std::pair<double, double> screen(double x, double y) {
    // There are 46 pixels per model unit, and y is flipped so a larger model y sits higher on
    // screen. For example, screen(4, 0) = (684, 354.6) and screen(0, 0) = (500, 354.6).
    return {500 + x * 46, 350 - (y - 0.1) * 46};
}

// On an empty sheet the formula is empty and there are no user fragments.
TEST_F(EngineTest, StateRecordCarriesTheChemistrySummary) {
    EXPECT_EQ(engine.lastState()["chem"]["formulaStr"], "");
    EXPECT_EQ(engine.lastState()["userFragCount"], 0);
    engine.loadCaffeine();
    const Json& chem = engine.lastState()["chem"];
    EXPECT_EQ(chem["formulaStr"], "C8H10N4O2");
    EXPECT_NEAR(chem["mw"].get<double>(), 194.194, 1e-9);
    EXPECT_EQ(chem["ringCount"], 2);
    EXPECT_EQ(chem["molecules"][0]["smiles"], "N1(C(=O)N(C2=C(C1=O)N(C=N2)C)C)C");
    EXPECT_EQ(engine.getChemistry(), chem);

    // Selecting atom 9 fills both chem.selected and sel with that atom's details.
    engine.selectAtomById(9);
    EXPECT_EQ(engine.lastState()["chem"]["selected"]["name"], "Oxygen");
    EXPECT_EQ(engine.lastState()["sel"]["name"], "Oxygen");
    EXPECT_EQ(engine.lastState()["chem"]["selected"]["lonePairs"], 2);
}

// Atom 0 has five single bonds, one more than carbon's valence, so it carries a warning. A point 5
// px off its centre still hits it.
TEST_F(EngineTest, ValenceWarningsCanBeSilencedAndUndone) {
    load(kOverloadedCarbon);
    auto [cx, cy] = screen(0, 0);
    Json w = engine.valenceWarningAt(cx + 5, cy);
    ASSERT_TRUE(w.is_object());
    EXPECT_EQ(w["id"], 0);
    EXPECT_EQ(w["el"], "C");
    EXPECT_FALSE(w["ignored"].get<bool>());
    auto [ox, oy] = screen(4, 0);
    EXPECT_TRUE(engine.valenceWarningAt(ox, oy).is_null()) << "a fine atom has no warning";
    // A point 30 px right of the oxygen hits no atom.
    EXPECT_TRUE(engine.valenceWarningAt(ox + 30, oy).is_null()) << "nothing under the point";

    // The first toggle sets the flag and adds one undo step.
    EXPECT_EQ(engine.toggleValenceWarningIgnored(0), Json(true));
    EXPECT_TRUE(engine.mol().atom(0)->valenceWarningIgnored.value_or(false));
    // Ignoring does not clear the issue: the warning is still returned, now with ignored true.
    EXPECT_TRUE(engine.valenceWarningAt(cx, cy)["ignored"].get<bool>()) << "still an issue";
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(engine.toggleValenceWarningIgnored(0), Json(false));
    // Toggling back removes the field instead of storing false.
    EXPECT_FALSE(engine.mol().atom(0)->valenceWarningIgnored.has_value()) << "default is absent";
    // Undo reverts the second toggle, so the flag is true again.
    EXPECT_TRUE(engine.undo());
    EXPECT_TRUE(engine.mol().atom(0)->valenceWarningIgnored.value_or(false));

    // An atom with no issue (6) and an absent id (42) both return null and add no history, leaving
    // the count at 1.
    EXPECT_TRUE(engine.toggleValenceWarningIgnored(6).is_null());
    EXPECT_TRUE(engine.toggleValenceWarningIgnored(42).is_null());
    EXPECT_EQ(undoCount(), 1);
}

// Undefined, Qz counts as an element symbol, and the O takes one H. The formula reads HOQz in H,
// then character-code order.
TEST_F(EngineTest, UserFragments) {
    // A label with neither a definition nor a drawing counts as an unknown element.
    load(R"({"atoms": [{"id": 0, "el": "Qz", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "O", "x": 1, "y": 0, "q": 0}],
             "bonds": [{"a": 0, "b": 1}]})");
    EXPECT_EQ(engine.getChemistry()["formulaStr"], "HOQz");
    // Defining Qz as C6H11 turns the formula into C6H11 + OH = C6H12O.
    engine.addUserFrag("Qz", Json::parse(R"({"formula": "C6H11"})"));
    EXPECT_EQ(engine.lastState()["userFragCount"], 1);
    EXPECT_EQ(engine.lastState()["chem"]["formulaStr"], "C6H12O");
    EXPECT_EQ(engine.getUserFrags()["Qz"]["formula"], Json::parse(R"({"C": 6, "H": 11})"));

    engine.addUserFrag("N", Json::parse(R"({"generic": true})"));
    // The definition of N is refused, so the count stays at 1.
    EXPECT_EQ(engine.lastState()["userFragCount"], 1) << "an element never becomes a group";

    engine.deleteUserFrag("Qz");
    EXPECT_EQ(engine.lastState()["chem"]["formulaStr"], "HOQz");
    EXPECT_EQ(engine.lastState()["userFragCount"], 0);
    // The built-in list has 20 entries. Entry 5 is Ph with its formula, its mass and a SMILES
    // template string.
    EXPECT_EQ(engine.getBuiltinFrags().size(), 20u);
    EXPECT_EQ(engine.getBuiltinFrags()[5],
              Json::parse(R"({"key": "Ph", "formula": {"C": 6, "H": 5}, "mw": 77.083,
                              "smi": "c$1ccccc$1"})"));
}

TEST_F(EngineTest, TheSummaryFollowsABondOrderChange) {
    // The summary reads hydrogens off the engine's kept bond graph, which a change of bond
    // order alone has to renew.
    load(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "O", "x": 1, "y": 0, "q": 0}],
             "bonds": [{"a": 0, "b": 1}]})");
    // CH4O turns into CH2O because the double bond takes one hydrogen from each end.
    EXPECT_EQ(engine.getChemistry()["formulaStr"], "CH4O");
    ASSERT_TRUE(engine.selectBond(0));
    ASSERT_TRUE(engine.setBondOrder(2));
    EXPECT_EQ(engine.getChemistry()["formulaStr"], "CH2O");
    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(engine.getChemistry()["formulaStr"], "CH4O");
}

// Definitions of kind abbr and placeholder become user fragments. The entry without a label is not
// registered, so the count is 2.
TEST_F(EngineTest, DefinitionsThatComeWithADocumentAreRegistered) {
    Json doc = Json::parse(R"({"mol": {"atoms": [{"id": 0, "el": "THF", "x": 0, "y": 0, "q": 0}],
                                       "bonds": []},
                               "libraryDefinitions": [
                                 {"kind": "abbr", "label": "THF", "formula": "C4H8O"},
                                 {"kind": "placeholder", "label": "X9", "generic": true},
                                 {"kind": "abbr"}]})");
    ASSERT_TRUE(engine.importDoc(doc));
    EXPECT_EQ(engine.getChemistry()["formulaStr"], "C4H8O");
    // The THF atom counts as its group: 48.044 + 8.064 + 15.999 = 72.107.
    EXPECT_NEAR(engine.getChemistry()["mw"].get<double>(), 4 * 12.011 + 8 * 1.008 + 15.999, 1e-9);
    EXPECT_TRUE(engine.getUserFrags()["X9"]["generic"].get<bool>());
    EXPECT_EQ(engine.lastState()["userFragCount"], 2);
}

// Q1 is defined by the user before any document is opened.
TEST_F(EngineTest, ADocumentNeverReplacesTheUsersOwnDefinitionOfALabel) {
    engine.addUserFrag("Q1", Json::parse(R"({"formula": "C2H5"})"));
    auto open = [&](const char* formula) {
        Json doc = Json::parse(R"({"mol": {"atoms": [{"id": 0, "el": "Q1", "x": 0, "y": 0}],
                                           "bonds": []}})");
        doc["libraryDefinitions"] =
            Json::array({{{"kind", "abbr"}, {"label", "Q1"}, {"formula", formula}},
                         {{"kind", "abbr"}, {"label", "Q2"}, {"formula", formula}}});
        ASSERT_TRUE(engine.importDoc(doc));
    };
    open("CH3");
    // The document's Q1 is ignored, while its new label Q2 is taken.
    EXPECT_EQ(engine.getUserFrags()["Q1"]["formula"], Json::parse(R"({"C": 2, "H": 5})"));
    EXPECT_EQ(engine.getUserFrags()["Q2"]["formula"], Json::parse(R"({"C": 1, "H": 3})"));
    // A later document's definition of a label that only documents brought does count.
    open("C3H7");
    EXPECT_EQ(engine.getUserFrags()["Q1"]["formula"], Json::parse(R"({"C": 2, "H": 5})"));
    EXPECT_EQ(engine.getUserFrags()["Q2"]["formula"], Json::parse(R"({"C": 3, "H": 7})"));
}

// Naming changes the card but is not recorded as an undo step. The one step present is undone, and
// the name stays guaranine.
TEST_F(EngineTest, MoleculeNamesAreKeptOutOfTheHistory) {
    engine.loadCaffeine();
    engine.setMolName(0, "caffeine");
    EXPECT_EQ(engine.lastState()["chem"]["molecules"][0]["name"], "caffeine");
    EXPECT_EQ(undoCount(), 1);
    // The key may be an int or a numeric string.
    engine.setMolName("0", "guaranine");
    EXPECT_EQ(engine.molNames(), Json::parse(R"({"0": "guaranine"})"));
    EXPECT_TRUE(engine.undo());
    EXPECT_EQ(engine.molNames()["0"], "guaranine");
    // An empty name removes the entry.
    engine.setMolName(0, "");
    EXPECT_EQ(engine.molNames(), Json::object());
    // A non-numeric key is ignored.
    engine.setMolName("zero", "x");
    EXPECT_EQ(engine.molNames(), Json::object());
}

// Each key is the smallest atom id of its molecule.
TEST_F(EngineTest, AnalysisCardsCanBeReordered) {
    // Three molecules: a benzene ring (key 0), ethane (key 6) and methane (key 8).
    load(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "C", "x": 1, "y": 0, "q": 0},
                       {"id": 2, "el": "C", "x": 1.5, "y": 1, "q": 0},
                       {"id": 3, "el": "C", "x": 1, "y": 2, "q": 0},
                       {"id": 4, "el": "C", "x": 0, "y": 2, "q": 0},
                       {"id": 5, "el": "C", "x": -0.5, "y": 1, "q": 0},
                       {"id": 6, "el": "C", "x": 5, "y": 0, "q": 0},
                       {"id": 7, "el": "C", "x": 6, "y": 0, "q": 0},
                       {"id": 8, "el": "C", "x": 9, "y": 0, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 2}, {"a": 1, "b": 2}, {"a": 2, "b": 3, "order": 2},
                       {"a": 3, "b": 4}, {"a": 4, "b": 5, "order": 2}, {"a": 5, "b": 0},
                       {"a": 6, "b": 7}]})");
    auto keys = [&] {
        std::vector<int> k;
        const Json chem = engine.getChemistry();
        for (const auto& m : chem["molecules"])
            k.push_back(m["minId"].get<int>());
        return k;
    };
    EXPECT_EQ(keys(), (std::vector<int>{0, 6, 8}));
    // Moving a card onto itself, onto a key that is no card, or with a non-numeric key returns
    // false and adds no history.
    EXPECT_FALSE(engine.reorderAnalysisCards(6, 6));
    EXPECT_FALSE(engine.reorderAnalysisCards(6, 42));
    EXPECT_FALSE(engine.reorderAnalysisCards(Json("x"), 0));
    EXPECT_EQ(undoCount(), 0);

    // The moved card takes the position the target holds. From {0, 6, 8}, moving 8 to 0's slot
    // gives {8, 0, 6}, and the full order is stored in analysisOrder.
    EXPECT_TRUE(engine.reorderAnalysisCards(8, 0));
    EXPECT_EQ(keys(), (std::vector<int>{8, 0, 6}));
    EXPECT_EQ(engine.mol().analysisOrder, (std::vector<int>{8, 0, 6}));
    // With string keys, 8 takes 6's slot at index 2 of {8, 0, 6}, giving {0, 6, 8}. Each
    // successful move is one undo step.
    EXPECT_TRUE(engine.reorderAnalysisCards("8", "6"));
    EXPECT_EQ(keys(), (std::vector<int>{0, 6, 8}));
    EXPECT_EQ(undoCount(), 2);
    EXPECT_TRUE(engine.undo());
    EXPECT_EQ(keys(), (std::vector<int>{8, 0, 6}));
    // The stored order is written out with the document.
    EXPECT_NE(engine.exportMolvane().find("\"analysisOrder\""), std::string::npos);
}

// callOperation dispatches by name, with the arguments given as a JSON array.
TEST_F(EngineTest, ChemistryOperationsAreReachableByName) {
    engine.loadCaffeine();
    auto mol = callOperation(engine, "exportMOL", Json::array());
    ASSERT_TRUE(mol.is_string());
    // The header is an empty line, a line naming the program, a blank comment line, then the V2000
    // counts line for caffeine's 14 atoms and 15 bonds.
    EXPECT_EQ(mol.get<std::string>().substr(0, 54),
              "\n  Bondscape\n\n 14 15  0  0  0  0  0  0  0  0999 V2000\n");
    EXPECT_EQ(callOperation(engine, "el", Json::array())["Na"]["name"], "Sodium");
    EXPECT_EQ(callOperation(engine, "getChemistry", Json::array())["formulaStr"], "C8H10N4O2");
    callOperation(engine, "setMolName", Json::array({0, "caffeine"}));
    callOperation(engine, "addUserFrag", Json::parse(R"(["Xx", {"formula": "C2"}])"));
    EXPECT_EQ(engine.getUserFrags().size(), 1u);
    EXPECT_EQ(callOperation(engine, "getUserFrags", Json::array()), engine.getUserFrags());
    callOperation(engine, "deleteUserFrag", Json::array({"Xx"}));
    EXPECT_TRUE(engine.getUserFrags().empty());
    EXPECT_EQ(callOperation(engine, "getBuiltinFrags", Json::array()).size(), 20u);
    // On caffeine, the point (0, 0) finds no warning, toggling atom 0 returns null, and moving a
    // card onto itself returns false.
    EXPECT_TRUE(callOperation(engine, "valenceWarningAt", Json::array({0, 0})).is_null());
    EXPECT_TRUE(callOperation(engine, "toggleValenceWarningIgnored", Json::array({0})).is_null());
    EXPECT_EQ(callOperation(engine, "reorderAnalysisCards", Json::array({0, 0})), Json(false));
    EXPECT_EQ(engine.molNames()["0"], "caffeine");

    // A sheet too large for the format answers with the reason.
    std::string atoms, bonds;
    // Builds a 1000-atom chain as JSON text. A comma precedes every entry but the first, and bond
    // i joins i − 1 to i, giving 999 bonds.
    for (int i = 0; i < 1000; ++i) {
        atoms += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(i) +
                 R"(, "el": "C", "x": )" + std::to_string(i) + R"(, "y": 0, "q": 0})";
        if (i)
            bonds += (i > 1 ? "," : "") + std::string(R"({"a": )") + std::to_string(i - 1) +
                     R"(, "b": )" + std::to_string(i) + "}";
    }
    load(R"({"atoms": [)" + atoms + R"(], "bonds": [)" + bonds + "]}");
    // 1000 atoms do not fit the counts line's three-digit fields, so exportMOL returns an object
    // whose error mentions 999 instead of a string.
    auto big = callOperation(engine, "exportMOL", Json::array());
    ASSERT_TRUE(big.is_object());
    EXPECT_NE(big["error"].get<std::string>().find("999"), std::string::npos);
}

} // namespace
} // namespace bondscape
