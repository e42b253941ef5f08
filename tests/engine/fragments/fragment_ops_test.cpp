// Superatoms on the sheet: arming and placing labels, expansion, capturing and abbreviating a
// selection, placeholders and the abbreviation-label editor.
#include "engine/model/document_format.h"
#include "engine/geometry/fragment_edit.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace bondscape::test {
namespace {

// A chain C0-C1-C2 along x with the label on atom 2.
constexpr const char* kChainWithPh = R"({"atoms": [
    {"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
    {"id": 1, "el": "C", "x": 0.866, "y": 0.5, "q": 0},
    {"id": 2, "el": "Ph", "x": 1.732, "y": 0, "q": 0}],
  "bonds": [{"a": 0, "b": 1, "order": 1}, {"a": 1, "b": 2, "order": 1}]})";

// Reads the whole-sheet formula string from the chemistry summary; the tests compare it before and
// after edits, such as expanding a superatom, that should leave the counted atoms unchanged.
std::string formulaOfSheet(const Engine& e) {
    return e.getChemistry()["formulaStr"];
}

TEST_F(EngineTest, PhOnAChainEndExpandsAwayFromTheChainWithTheSameFormula) {
    load(kChainWithPh);
    const std::string before = formulaOfSheet(engine);
    // CH3-CH2- plus C6H5 counts as C2H5 + C6H5 = C8H10, so the Ph label is counted as a full
    // phenyl with hydrogens filling the chain carbons.
    EXPECT_EQ(before, "C8H10");
    EXPECT_TRUE(engine.isFragmentAtom(2));
    ASSERT_TRUE(engine.expandFragmentAt(2));
    // The whole expansion, removing the label and adding six ring atoms, is a single undo step.
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(formulaOfSheet(engine), before);
    // The superatom's id is gone rather than reused; the sheet now holds the two chain atoms plus
    // six new ring atoms.
    EXPECT_FALSE(engine.mol().atom(2));
    ASSERT_EQ(engine.mol().atoms.size(), 8u);
    // The attachment carbon sits exactly where the superatom was and is bonded to C1.
    const Atom& attach = engine.mol().atoms[2];
    EXPECT_NEAR(attach.x, 1.732, 1e-12);
    EXPECT_NEAR(attach.y, 0, 1e-12);
    EXPECT_TRUE(engine.mol().bondBetween(1, attach.id));
    // The ring grows away from the chain: its centroid lies beyond the attachment along C1 ->
    // attachment.
    double cx = 0, cy = 0;
    // Averages the six ring atoms, indices 2 to 7, into the ring centroid.
    for (std::size_t i = 2; i < 8; ++i) {
        cx += engine.mol().atoms[i].x / 6;
        cy += engine.mol().atoms[i].y / 6;
    }
    // u = (0.866, -0.5) is the unit direction from C1 to the attachment. A regular hexagon with
    // unit sides has its centre one bond length from each vertex, so a projection above 0.9 means
    // the ring points away from the chain.
    const double ux = 1.732 - 0.866, uy = -0.5;
    EXPECT_GT((cx - 1.732) * ux + (cy - 0) * uy, 0.9);
    // After expansion the six new ring atoms, not the chain, make up the selection.
    EXPECT_EQ(engine.lastState()["selSet"].size(), 6u);
    EXPECT_TRUE(engine.undo());
    // Undo brings back the single labelled atom under its old id 2.
    EXPECT_EQ(engine.mol().atom(2)->el, "Ph");
}

TEST_F(EngineTest, LoneSuperatomLaysItsBodyAlongPlusX) {
    // A superatom with no neighbours has no bond to orient by, so the test checks the default
    // direction.
    load(R"({"atoms": [{"id": 5, "el": "Et", "x": 1, "y": 1, "q": 0}], "bonds": []})");
    ASSERT_TRUE(engine.expandFragmentAt(5));
    ASSERT_EQ(engine.mol().atoms.size(), 2u);
    const Atom& a = engine.mol().atoms[0];
    const Atom& b = engine.mol().atoms[1];
    // The new atoms take ids 6 and 7, above the removed id 5, rather than reusing it.
    EXPECT_EQ(a.id, 6);
    EXPECT_NEAR(a.x, 1, 1e-12);
    // The second carbon sits one unit bond length along +x from the attachment at (1, 1).
    EXPECT_NEAR(b.x, 2, 1e-9);
    EXPECT_NEAR(b.y, 1, 1e-9);
}

TEST_F(EngineTest, LabelsWithoutDrawingsAreNotExpanded) {
    load(R"({"atoms": [{"id": 0, "el": "R", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "C", "x": 1, "y": 0, "q": 0},
                       {"id": 2, "el": "Xyz", "x": 2, "y": 0, "q": 0}], "bonds": []})");
    // R has no drawing, C is a plain element, Xyz is unknown and 9 is no atom at all; each is
    // refused without adding an undo step.
    for (int id : {0, 1, 2, 9}) {
        EXPECT_FALSE(engine.isFragmentAtom(id)) << id;
        EXPECT_FALSE(engine.expandFragmentAt(id)) << id;
    }
    EXPECT_EQ(undoCount(), 0);
    const Point p = engine.view().toScreen(0, 0);
    // Hit testing at atom R's screen point finds no fragment atom and returns a null value.
    EXPECT_TRUE(engine.fragmentAtomAt(p.x, p.y).is_null());
    // A user definition with a drawing makes its label expandable.
    engine.addUserFrag("Xyz", Json::parse(R"({"structure": {"atoms": [["O", 0, 0], ["C", 1, 0]],
                                                             "bonds": [[0, 1, 1]]}})"));
    EXPECT_TRUE(engine.isFragmentAtom(2));
    const Point q = engine.view().toScreen(2, 0);
    // Once the drawing exists, hit testing at atom 2 reports its id and label.
    EXPECT_EQ(engine.fragmentAtomAt(q.x, q.y), Json::parse(R"({"id": 2, "label": "Xyz"})"));
}

TEST_F(EngineTest, ArmingPlacingAndThePalettes) {
    // Atom 0 carries charge 2 so the test can show that placing a label over it resets the charge.
    load(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 2},
                       {"id": 1, "el": "C", "x": 1, "y": 0, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 1}]})");
    const Point onAtom = engine.view().toScreen(0, 0);
    engine.setTool("select");
    // With the select tool and no label armed, placing does nothing and reports false.
    EXPECT_FALSE(engine.placeFragmentAt(onAtom.x, onAtom.y)); // nothing armed
    // Arming a label switches to the frag tool, opens the palette and publishes the mode in the
    // state.
    engine.setFragMode("Boc");
    EXPECT_EQ(engine.getTool(), "frag");
    EXPECT_EQ(engine.getFragMode(), "Boc");
    EXPECT_TRUE(engine.getFragPalette());
    EXPECT_EQ(engine.lastState()["fragMode"], "Boc");
    // Placing on an existing atom relabels it in place, drops its charge to 0, keeps its bond to
    // atom 1 and selects it.
    ASSERT_TRUE(engine.placeFragmentAt(onAtom.x, onAtom.y));
    const Atom* a = engine.mol().atom(0);
    EXPECT_EQ(a->el, "Boc");
    EXPECT_EQ(a->q, 0);
    EXPECT_TRUE(engine.mol().bondBetween(0, 1));
    EXPECT_EQ(engine.lastState()["selectedId"], 0);
    const Point empty = engine.view().toScreen(4, 4);
    // Placing on empty space adds a new labelled atom at that sheet point; each placement is its
    // own undo step, two in all.
    ASSERT_TRUE(engine.placeFragmentAt(empty.x, empty.y));
    EXPECT_EQ(engine.mol().atoms.back().el, "Boc");
    EXPECT_NEAR(engine.mol().atoms.back().x, 4, 1e-9);
    EXPECT_EQ(undoCount(), 2);

    // Closing the palette falls back to the atom tool and clears the armed label.
    engine.setFragPalette(false); // closing it leaves the fragment tool
    EXPECT_EQ(engine.getTool(), "atom");
    EXPECT_TRUE(engine.getFragMode().is_null());

    // The empty placeholder from the abbreviation tool returns to the select tool.
    engine.addUserFrag("\u2610", Json::parse(R"({"generic": true})"));
    // The abbreviation tool arms labels under the abbr tool; placing a generic placeholder then
    // hands over to the select tool.
    engine.setAbbrMode("\u2610");
    EXPECT_EQ(engine.getTool(), "abbr");
    const Point other = engine.view().toScreen(-4, 4);
    ASSERT_TRUE(engine.placeFragmentAt(other.x, other.y));
    EXPECT_EQ(engine.getTool(), "select");
    engine.setAbbrMode("OMe");
    // Clearing the armed label here leaves the abbr tool on, unlike closing the fragment palette
    // above.
    engine.clearFragMode();
    EXPECT_TRUE(engine.getFragMode().is_null());
    EXPECT_EQ(engine.getTool(), "abbr");

    // Deleting an armed user definition disarms it.
    engine.addUserFrag("Foo", Json::parse(R"({"formula": "C2H5"})"));
    // The armed label is a user definition, so removing the definition must also clear the mode in
    // both the getter and the published state.
    engine.setFragMode("Foo");
    engine.deleteUserFrag("Foo");
    EXPECT_TRUE(engine.getFragMode().is_null());
    EXPECT_TRUE(engine.lastState()["fragMode"].is_null());
}

TEST_F(EngineTest, CapturingStoresCoordinatesInBondLengths) {
    // An ethoxy drawn with 1.5-unit bonds.
    load(R"({"atoms": [{"id": 0, "el": "O", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "C", "x": 1.5, "y": 0, "q": 0},
                       {"id": 2, "el": "C", "x": 3, "y": 0, "q": 0},
                       {"id": 3, "el": "C", "x": -1.5, "y": 0, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 1}, {"a": 1, "b": 2, "order": 1},
                       {"a": 3, "b": 0, "order": 1}]})");
    // With an empty selection there is nothing to capture.
    EXPECT_FALSE(engine.captureSelectionAsFragment("EtO", 0)); // nothing selected
    engine.mutableSelection().atoms = {0, 1, 2};
    // O is the only selected atom bonded to the unselected C3, so it is chosen as the connection
    // atom.
    EXPECT_EQ(engine.autoConnAtom(), 0);
    ASSERT_TRUE(engine.captureSelectionAsFragment("EtO", 0));
    // Capturing only registers a definition; the sheet and its history stay as they were.
    EXPECT_EQ(undoCount(), 0); // the sheet is not changed
    const Json def = engine.getUserFrags()["EtO"];
    // Formula C2H5O counts hydrogens on the captured carbons, while O's bond to the outside is the
    // attachment; 2 × 12.011 + 5 × 1.008 + 15.999 gives the weight 45.061.
    EXPECT_EQ(def["formula"], Json::parse(R"({"C": 2, "H": 5, "O": 1})"));
    EXPECT_EQ(def["mw"], 45.061);
    // Coordinates are centred and divided by the 1.5 bond length: the mean x is 1.5, so x = 0,
    // 1.5, 3 become (x - 1.5) / 1.5 = -1, 0, 1.
    EXPECT_EQ(def["structure"]["atoms"],
              Json::parse(R"([["O", -1, 0], ["C", 0, 0], ["C", 1, 0]])"));
    // connIdx indexes the stored atom list, and O is entry 0 there.
    EXPECT_EQ(def["structure"]["connIdx"], 0);

    // Placed and expanded on a fresh sheet at the standard length.
    load(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "EtO", "x": 1, "y": 0, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 1}]})");
    // The stored unit coordinates expand at the standard bond length, so every bond, including the
    // one to C0, measures 1.
    ASSERT_TRUE(engine.expandFragmentAt(1));
    for (const auto& b : engine.mol().bonds) {
        const Atom* p = engine.mol().atom(b.a);
        const Atom* q = engine.mol().atom(b.b);
        EXPECT_NEAR(std::hypot(p->x - q->x, p->y - q->y), 1.0, 1e-9);
    }
}

TEST_F(EngineTest, AbbreviatingAFusedRingLeavesOneBondAndKeepsTheName) {
    // A cyclopropane (3, 4, 5) whose atoms 3 and 4 both bond to the outside atom 0.
    load(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
                       {"id": 3, "el": "C", "x": 1, "y": 0.5, "q": 0},
                       {"id": 4, "el": "C", "x": 1, "y": -0.5, "q": 0},
                       {"id": 5, "el": "C", "x": 1.8, "y": 0, "q": 0}],
             "bonds": [{"a": 0, "b": 3, "order": 1}, {"a": 0, "b": 4, "order": 1},
                       {"a": 3, "b": 4, "order": 1}, {"a": 4, "b": 5, "order": 1},
                       {"a": 5, "b": 3, "order": 1}]})");
    // Atoms 3 and 4 both bond to atom 0, so collapsing the ring would give two bonds between the
    // same pair.
    engine.mutableSelection().atoms = {3, 4, 5};
    // With no attachment atom given, the new label is placed at the centroid of the selection.
    ASSERT_TRUE(engine.abbreviateSelection("Cpr", std::nullopt));
    EXPECT_EQ(undoCount(), 1);
    ASSERT_EQ(engine.mol().atoms.size(), 2u);
    const Atom& fresh = engine.mol().atoms.back();
    EXPECT_EQ(fresh.el, "Cpr");
    // The new atom takes id 6, one above the highest id 5.
    EXPECT_EQ(fresh.id, 6);
    // The centroid x is (1 + 1 + 1.8) / 3 = 3.8 / 3.
    EXPECT_NEAR(fresh.x, 3.8 / 3, 1e-12); // the centroid
    // The two outside bonds from atoms 3 and 4 merge into the single bond 0-6.
    ASSERT_EQ(engine.mol().bonds.size(), 1u);
    EXPECT_TRUE(engine.mol().bondBetween(0, 6));
    EXPECT_EQ(engine.lastState()["selSet"], Json::array({6}));

    // A whole named molecule keeps its name on the one-atom result.
    load(R"({"atoms": [{"id": 2, "el": "C", "x": 0, "y": 0, "q": 0},
                       {"id": 3, "el": "O", "x": 1, "y": 0, "q": 0}],
             "bonds": [{"a": 2, "b": 3, "order": 1}]})");
    // The molecule's name is keyed by one of its atom ids and must follow onto the replacement
    // atom.
    engine.setMolName(2, "methanol");
    engine.mutableSelection().atoms = {2, 3};
    // Passing atom 3 as the attachment places the label at that atom's position instead of the
    // centroid.
    ASSERT_TRUE(engine.abbreviateSelection("MeOH", 3));
    ASSERT_EQ(engine.mol().atoms.size(), 1u);
    EXPECT_NEAR(engine.mol().atoms[0].x, 1, 1e-12); // at the attachment atom
    // The name moves to the new atom's id 4, and the molecule still counts as CH4O.
    EXPECT_EQ(engine.molNames(), Json::parse(R"({"4": "methanol"})"));
    EXPECT_EQ(engine.getChemistry()["molecules"][0]["formulaStr"], "CH4O");
    // An empty label is refused.
    EXPECT_FALSE(engine.abbreviateSelection("", 3));
}

TEST_F(EngineTest, PlaceholdersTakeElementsAndRegisteredLabelsOnly) {
    engine.addUserFrag("X1", Json::parse(R"({"generic": true})"));
    engine.addUserFrag("X2", Json::parse(R"({"generic": true})"));
    load(R"({"atoms": [{"id": 0, "el": "X1", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "C", "x": 1, "y": 0, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 1}]})");
    EXPECT_TRUE(engine.isPlaceholderAtom(0));
    EXPECT_FALSE(engine.isPlaceholderAtom(1));
    // A molecule holding a placeholder has no SMILES; the field is an empty string.
    EXPECT_TRUE(engine.getChemistry()["molecules"][0]["smiles"].get<std::string>().empty());
    // Each refusal below leaves the sheet and history untouched.
    EXPECT_FALSE(engine.assignPlaceholderLabel(0, "X2")); // another placeholder
    EXPECT_FALSE(engine.assignPlaceholderLabel(0, "Qq")); // nothing known
    EXPECT_FALSE(engine.assignPlaceholderLabel(0, "  ")); // empty
    EXPECT_FALSE(engine.assignPlaceholderLabel(1, "O"));  // not a placeholder
    EXPECT_EQ(undoCount(), 0);
    // Arming Ph first lets the test show that assigning a placeholder disarms the fragment tool.
    engine.setFragMode("Ph");
    ASSERT_TRUE(engine.assignPlaceholderLabel(0, "C"));
    EXPECT_EQ(engine.mol().atom(0)->el, "C");
    EXPECT_EQ(engine.getTool(), "select");
    EXPECT_TRUE(engine.getFragMode().is_null());
    EXPECT_EQ(engine.lastState()["selectedId"], 0);
    // C bonded to C counts as ethane, C2H6, in one undo step.
    EXPECT_EQ(engine.getChemistry()["formulaStr"], "C2H6");
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(EngineTest, AssigningFromAMoleculeOnTheSheetNamesItsDefinition) {
    engine.addUserFrag("R1", Json::parse(R"({"generic": true})"));
    load(R"({"atoms": [{"id": 0, "el": "R1", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "C", "x": 1, "y": 0, "q": 0},
                       {"id": 2, "el": "R1", "x": 0, "y": 3, "q": 0},
                       {"id": 3, "el": "C", "x": 1, "y": 3, "q": 0},
                       {"id": 10, "el": "C", "x": 5, "y": 0, "q": 0},
                       {"id": 11, "el": "O", "x": 6, "y": 0, "q": 0},
                       {"id": 12, "el": "C", "x": 5, "y": 3, "q": 0},
                       {"id": 13, "el": "O", "x": 6, "y": 3, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 1}, {"a": 2, "b": 3, "order": 1},
                       {"a": 10, "b": 11, "order": 1}, {"a": 12, "b": 13, "order": 1}]})");
    // The source is the C-O molecule containing atom 10; with no selection the whole molecule is
    // taken and registered under its formula, CH4O.
    ASSERT_TRUE(engine.assignPlaceholderFromSource(0, 10, {}));
    EXPECT_EQ(engine.mol().atom(0)->el, "CH4O");
    const Json def = engine.getUserFrags()["CH4O"];
    EXPECT_EQ(def["structure"]["connIdx"], 0);
    // The source atoms at x = 5 and 6 are centred on 5.5 with unit bonds, giving -0.5 and 0.5;
    // connIdx 0 is the clicked source atom.
    EXPECT_EQ(def["structure"]["atoms"], Json::parse(R"([["C", -0.5, 0], ["O", 0.5, 0]])"));
    ASSERT_TRUE(engine.assignPlaceholderFromSource(2, 12, {}));
    // A second source with the same formula does not reuse CH4O; the test expects the label CH4O2.
    EXPECT_EQ(engine.mol().atom(2)->el, "CH4O2");
    // The source stays on the sheet; the target's own molecule cannot be its source.
    EXPECT_TRUE(engine.mol().atom(10));
    engine.addUserFrag("R2", Json::parse(R"({"generic": true})"));
    // Atom 1 is relabelled R2 by editing the exported document and importing it, making it a
    // placeholder in the same molecule as atom 0.
    Json doc = engine.exportDoc();
    for (Json& a : doc["mol"]["atoms"])
        if (a["id"] == 1) a["el"] = "R2";
    ASSERT_TRUE(engine.importDoc(doc));
    // Atom 0 lies in atom 1's own molecule, so it is refused as a source.
    EXPECT_FALSE(engine.assignPlaceholderFromSource(1, 0, {}));
    // A one-atom source gives its own label.
    ASSERT_TRUE(engine.assignPlaceholderFromSource(1, 11, {11}));
    EXPECT_EQ(engine.mol().atom(1)->el, "O");
}

TEST_F(EngineTest, BeginPlaceholderAssignWaitsOrUsesTheSelection) {
    engine.addUserFrag("Z9", Json::parse(R"({"generic": true})"));
    load(R"({"atoms": [{"id": 0, "el": "Z9", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "N", "x": 3, "y": 0, "q": 0}], "bonds": []})");
    // Atom 1 is nitrogen, not a placeholder, so no assignment begins.
    EXPECT_FALSE(engine.beginPlaceholderAssign(1));
    // With no other atom selected, the engine waits for a source, publishing the placeholder's id
    // and switching to the select tool.
    ASSERT_TRUE(engine.beginPlaceholderAssign(0));
    EXPECT_EQ(engine.lastState()["placeholderAssignId"], 0);
    EXPECT_EQ(engine.getTool(), "select");
    EXPECT_TRUE(engine.cancelPlaceholderAssign());
    // Cancelling succeeds only while an assignment is pending.
    EXPECT_FALSE(engine.cancelPlaceholderAssign());
    EXPECT_TRUE(engine.lastState()["placeholderAssignId"].is_null());
    // With another atom selected the assignment happens at once.
    engine.selectAtomById(1);
    // The already-selected N serves as a one-atom source, so the label is set immediately and no
    // pending id is left.
    ASSERT_TRUE(engine.beginPlaceholderAssign(0));
    EXPECT_EQ(engine.mol().atom(0)->el, "N");
    EXPECT_TRUE(engine.lastState()["placeholderAssignId"].is_null());
}

TEST_F(EngineTest, LabelEditorTurnsElementSymbolsIntoElementsAndUnknownTextIntoPlaceholders) {
    load(R"({"atoms": [{"id": 0, "el": "Boc", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "C", "x": 1, "y": 0, "q": 0},
                       {"id": 2, "el": "N", "x": 3, "y": 0, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 1}]})");
    // Committing with no editor open is refused.
    EXPECT_FALSE(engine.commitAtomLabel("Cl")); // no editor open
    ASSERT_TRUE(engine.beginAtomLabelEdit(0));
    const Json info = engine.lastState()["editingAtomLabel"];
    EXPECT_EQ(info["id"], 0);
    EXPECT_EQ(info["label"], "Boc");
    // The editor state gives the atom's screen position so a text box can be placed over it.
    EXPECT_DOUBLE_EQ(info["sx"].get<double>(), engine.view().toScreen(0, 0).x);
    // Surrounding spaces are trimmed, and an element symbol becomes a plain element rather than a
    // user definition.
    ASSERT_TRUE(engine.commitAtomLabel(" Cl "));
    EXPECT_EQ(engine.mol().atom(0)->el, "Cl");
    EXPECT_FALSE(engine.getUserFrags().contains("Cl"));
    EXPECT_TRUE(engine.lastState()["editingAtomLabel"].is_null());
    // The other nitrogen keeps its hydrogens: no element label ever becomes a placeholder.
    ASSERT_TRUE(engine.beginAtomLabelEdit(0));
    ASSERT_TRUE(engine.commitAtomLabel("N"));
    // N bonded to C counts as CH5N and the lone N as NH3, totalling CH8N2.
    EXPECT_EQ(engine.getChemistry()["formulaStr"], "CH8N2");

    ASSERT_TRUE(engine.beginAtomLabelEdit(0));
    // Unknown text becomes a generic placeholder, cut to twelve characters: Linker-group.
    ASSERT_TRUE(engine.commitAtomLabel("Linker-group-long"));
    EXPECT_EQ(engine.mol().atom(0)->el, "Linker-group");
    EXPECT_EQ(engine.getUserFrags()["Linker-group"]["generic"], true);
    EXPECT_TRUE(engine.isPlaceholderAtom(0));
    // Unchanged text and cancelling change nothing.
    const int steps = undoCount();
    ASSERT_TRUE(engine.beginAtomLabelEdit(0));
    // Committing the label already on the atom reports false and adds no step.
    EXPECT_FALSE(engine.commitAtomLabel("Linker-group"));
    ASSERT_TRUE(engine.beginAtomLabelEdit(0));
    EXPECT_TRUE(engine.cancelAtomLabel());
    // Cancelling closes the editor, so a second cancel finds nothing open.
    EXPECT_FALSE(engine.cancelAtomLabel());
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(EngineTest, DrawnDefinitionsWithoutAFormulaCountWhatTheirDrawingShows) {
    // Registered from the catalogue: a label, no formula, the drawing.
    Json def = Json::object();
    // The definition has a label and the built-in drawing but no formula of its own.
    def["label"] = "NO₂";
    def["structure"] = builtinFragmentGeometry()["NO₂"];
    engine.addUserFrag("NO₂", def);
    load(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "NO₂", "x": 1, "y": 0, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 1}]})");
    const Json chem = engine.getChemistry();
    // The formula and weight are derived from the drawing: CH3 plus N and two O give CH3NO2.
    EXPECT_EQ(chem["formulaStr"], "CH3NO2");
    EXPECT_NEAR(chem["mw"].get<double>(), 12.011 + 3 * 1.008 + 14.007 + 2 * 15.999, 1e-9);
    // The drawing is charge-separated, so the expanded group raises no valence warning.
    ASSERT_TRUE(engine.expandFragmentAt(1));
    // Each expanded atom is probed at its screen point for a valence warning.
    for (const auto& a : engine.mol().atoms) {
        const Point p = engine.view().toScreen(a.x, a.y);
        EXPECT_TRUE(engine.valenceWarningAt(p.x, p.y).is_null()) << a.el;
    }
    EXPECT_EQ(engine.getChemistry()["formulaStr"], "CH3NO2");
}

TEST(RepeatedBondPairs, DefinitionsKeepTheFirstBondOfAPairWhereverTheyComeFrom) {
    // CH2-CHO attached at the methylene, its C-C pair named three times (once reversed and with
    // another order) and its C=O pair twice.
    const Json atoms = Json::parse(R"([["C", 0, 0], ["C", 1, 0], ["O", 1.5, 0.866]])");
    // Pairs 0-1 and 1-0 appear three times with orders 1, 2, 1, and pair 1-2 twice; only the first
    // of each unordered pair, 0-1 single and 1-2 double, should survive.
    const Json bonds = Json::parse(R"([[0, 1, 1], [1, 2, 2], [1, 0, 2], [0, 1, 1], [2, 1, 2]])");
    Json shortNames = Json::object();
    shortNames["a"] = atoms;
    shortNames["b"] = bonds;
    shortNames["connIdx"] = 0;
    Json longNames = Json::object();
    longNames["atoms"] = atoms;
    longNames["bonds"] = bonds;
    longNames["connIdx"] = 0;
    const Json sheet = Json::parse(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
                                                 {"id": 1, "el": "Prl", "x": 1, "y": 0, "q": 0}],
                                       "bonds": [{"a": 0, "b": 1, "order": 1}]})");

    // Each route gives the test name, whether the definition lands in the user registry, and a
    // callback that defines Prl on the engine or in the document before import.
    struct Route {
        const char* name;
        bool storedInRegistry;
        std::function<void(Engine&, Json& doc)> define;
    } routes[] = {
        {"addUserFrag", true,
         [&](Engine& e, Json&) {
             Json def = Json::object();
             def["label"] = "Prl";
             def["structure"] = longNames;
             e.addUserFrag("Prl", def);
         }},
        {"libraryDefinitions", true,
         [&](Engine&, Json& doc) {
             Json def = Json::object();
             def["kind"] = "fragment";
             def["label"] = "Prl";
             def["structure"] = shortNames;
             doc["libraryDefinitions"] = Json::array({def});
         }},
        {"setFragGeometry", false,
         [&](Engine& e, Json&) {
             Json map = Json::object();
             map["Prl"] = shortNames;
             e.setFragGeometry(map);
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        // Each route gets a fresh host and engine so definitions from one route cannot affect the
        // next.
        HeadlessHost host{1000, 700};
        Engine e{host};
        Json doc = Json::object();
        doc["mol"] = sheet;
        route.define(e, doc);
        ASSERT_TRUE(e.importDoc(doc));
        if (route.storedInRegistry) {
            const Json stored = e.getUserFrags()["Prl"]["structure"];
            // The registry may keep either key spelling, so the bond list is read from whichever
            // is present.
            EXPECT_EQ(stored.contains("b") ? stored["b"] : stored["bonds"],
                      Json::parse("[[0, 1, 1], [1, 2, 2]]"));
        }
        // Propanal, before and after expansion; the molfile spells the group with 3 bonds.
        EXPECT_EQ(e.getChemistry()["formulaStr"].get<std::string>(), "C3H6O");
        // The counts line "  4  3  0" shows four atoms and three bonds, so duplicate pairs are not
        // written out.
        EXPECT_NE(e.exportMOL().find("  4  3  0"), std::string::npos) << e.exportMOL();
        ASSERT_TRUE(e.expandFragmentAt(1));
        EXPECT_EQ(e.getChemistry()["formulaStr"].get<std::string>(), "C3H6O");

        // Reopening the exported document checks that the deduplicated bonds and their orders
        // survive a save and read.
        const OpenedText reopened = openDocumentText(e.exportMolvane());
        ASSERT_TRUE(reopened.sheet) << reopened.detail;
        const Mol& mol = reopened.sheet->mol;
        ASSERT_EQ(mol.atoms.size(), 4u);
        ASSERT_EQ(mol.bonds.size(), 3u);
        // The expanded atoms follow atom 0 in order: attachment, carbonyl carbon, then oxygen.
        const int attach = mol.atoms[1].id, carbonyl = mol.atoms[2].id, oxygen = mol.atoms[3].id;
        EXPECT_EQ(mol.atoms[3].el, "O");
        ASSERT_TRUE(mol.bondBetween(attach, carbonyl));
        EXPECT_EQ(mol.bondBetween(attach, carbonyl)->order, 1);
        ASSERT_TRUE(mol.bondBetween(carbonyl, oxygen));
        EXPECT_EQ(mol.bondBetween(carbonyl, oxygen)->order, 2);
        EXPECT_TRUE(mol.bondBetween(0, attach));
    }
}

TEST_F(EngineTest, LabelsKnownOnlyFromTheirDrawingTakeTheirChemistryFromIt) {
    // Cy, CO₂Me and NO₂ have drawings but no definition of their own.
    load(R"({"atoms": [{"id": 0, "el": "C", "x": 0, "y": 0, "q": 0},
                       {"id": 1, "el": "Cy", "x": 1, "y": 0, "q": 0},
                       {"id": 2, "el": "CO₂Me", "x": -1, "y": 0, "q": 0},
                       {"id": 3, "el": "NO₂", "x": 0, "y": 1, "q": 0}],
             "bonds": [{"a": 0, "b": 1, "order": 1}, {"a": 0, "b": 2, "order": 1},
                       {"a": 0, "b": 3, "order": 1}]})");
    Json chem = engine.getChemistry();
    // CH with three groups, plus C6H11, C2H3O2 and NO2, gives C 1+6+2 = 9, H 1+11+3 = 15, N 1, O
    // 2+2 = 4.
    EXPECT_EQ(chem["formulaStr"], "C9H15NO4");
    const std::string smiles = chem["molecules"][0]["smiles"];
    EXPECT_EQ(smiles.find("Cy"), std::string::npos) << smiles;
    // Byte 0xE2 leads the UTF-8 encoding of the subscript digits, so its absence shows no label
    // text leaked into the SMILES.
    EXPECT_EQ(smiles.find("\xE2"), std::string::npos) << smiles; // no subscript digits left
    EXPECT_NE(smiles.find("[N+](=O)[O-]"), std::string::npos) << smiles;
    // The molfile spells every group out: 1 + 6 + 4 + 3 atoms, 3 + 6 + 3 + 2 bonds, no aliases.
    const std::string mol = engine.exportMOL();
    // The counts line " 14 14  0" matches the 14 atoms and 14 bonds of the spelled-out groups, and
    // no alias line starting with "A  " appears.
    EXPECT_NE(mol.find(" 14 14  0"), std::string::npos) << mol;
    EXPECT_EQ(mol.find("\nA  "), std::string::npos) << mol;

    // A definition of the user's own wins over the drawing; a built-in wins over both, and a
    // new drawing gives its label chemistry at once.
    Json mine = Json::object();
    mine["formula"] = "C6H11";
    mine["mw"] = 1;
    engine.addUserFrag("Cy", mine);
    // A mw of 1 makes it obvious that the user definition, not the drawing, supplies the weight.
    EXPECT_DOUBLE_EQ(engine.fragments().find("Cy")->mw, 1);
    // Redrawing Ph as a single N must not change the built-in phenyl, while the unknown Xq gains
    // chemistry from its lone Si.
    engine.setFragGeometry(Json::parse(R"({"Ph": {"a": [["N", 0, 0]], "b": [], "connIdx": 0},
                                           "Xq": {"a": [["Si", 0, 0]], "b": [], "connIdx": 0}})"));
    EXPECT_EQ(engine.fragments().find("Ph")->formula.at("C"), 6);
    ASSERT_NE(engine.fragments().find("Xq"), nullptr);
    // A lone Si with one attachment is filled out as SiH3.
    EXPECT_EQ(engine.fragments().find("Xq")->formula.at("H"), 3);
}

TEST(PlaceholderLabel, TrimmedAndCutToTwelveCodeUnits) {
    // Surrounding whitespace is trimmed before the length cut.
    EXPECT_EQ(placeholderLabel("  R'  "), "R'");
    EXPECT_EQ(placeholderLabel("abcdefghijklmnop"), "abcdefghijkl");
    // The cut counts characters rather than UTF-8 bytes: R, ten subscript digits and x make
    // twelve, although they take far more bytes.
    EXPECT_EQ(placeholderLabel("R\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089\u2080xyz"),
              "R\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089\u2080x");
    // Whitespace alone trims to an empty label.
    EXPECT_EQ(placeholderLabel("\t"), "");
}

} // namespace
} // namespace bondscape::test
