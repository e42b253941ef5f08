/*
 * Exercises the engine's copy, paste and duplicate commands on a small sheet loaded before each
 * test, and the checks that outside clipboard records must pass. A test sets a selection, calls
 * copySelection to fill the buffer, then pastes it back with pasteSelection or pasteInPlace, so
 * copy must come before paste. Pasted atoms take new ids after the sheet's highest one.
 * getClipboardData exposes the buffer as JSON, which lets the tests inspect anchors, saved
 * free-point fields and the centre. remapComponentAtoms is tested on its own, moving 3D component
 * data onto new atom ids.
 */
#include "engine/model/clipboard_record.h"
#include "support/engine_fixture.h"

namespace bondscape {
namespace {

using test::EngineTest;

// Two molecules: a C–O pair with a curly arrow from the O's lone pair to the other molecule's
// atom, and a lone N.
constexpr const char* kSheet = R"({"atoms":[
    {"id":0,"el":"C","x":0,"y":0,"q":0},{"id":1,"el":"O","x":1,"y":0,"q":0,"lp":2},
    {"id":2,"el":"N","x":4,"y":0,"q":0}],
  "bonds":[{"a":0,"b":1,"order":2}],
  "arrows":[{"type":"curved","from":{"kind":"lp","id":1,"idx":0},"to":{"kind":"atom","id":2}}],
  "texts":[{"id":0,"x":0,"y":3,"text":"note"}]})";

// Loads kSheet before every test, so each starts from atoms 0 to 2, one bond, one curly arrow and
// one text.
class ClipboardTest : public EngineTest {
protected:
    void SetUp() override { load(kSheet); }
};

// With an empty selection, copy refuses and the buffer stays empty, so paste has nothing to write.
TEST_F(ClipboardTest, CopyFailsWithNothingSelected) {
    EXPECT_FALSE(engine.copySelection());
    EXPECT_FALSE(engine.hasClipboard());
    EXPECT_FALSE(engine.pasteSelection());
}

// The first paste adds the C=O pair as ids 3 and 4 and the second as 5 and 6, giving seven atoms
// and a third bond from 5 to 6. Each paste is one undo step and leaves its own copy selected.
TEST_F(ClipboardTest, PastingTwiceGivesTwoDisjointIdRanges) {
    ASSERT_TRUE(engine.selectAtomById(0)); // the active atom copies its whole molecule
    ASSERT_TRUE(engine.copySelection());
    ASSERT_TRUE(engine.pasteSelection(500, 350));
    ASSERT_TRUE(engine.pasteSelection(600, 350));
    const Mol& mol = engine.mol();
    ASSERT_EQ(mol.atoms.size(), 7u);
    EXPECT_EQ(mol.atoms[3].id, 3);
    EXPECT_EQ(mol.atoms[5].id, 5);
    EXPECT_EQ(mol.atoms[6].id, 6);
    ASSERT_EQ(mol.bonds.size(), 3u);
    EXPECT_EQ(mol.bonds[2].a, 5);
    EXPECT_EQ(mol.bonds[2].b, 6);
    EXPECT_EQ(mol.bonds[2].order, 2);
    EXPECT_EQ(mol.atoms[6].lp, 2); // every field travels
    EXPECT_EQ(engine.selection().atoms, (std::set<int>{5, 6}));
    EXPECT_EQ(undoCount(), 2);
    // The second paste sits where the pointer was: the copy's centre (0.5, 0) under (600, 350).
    const Point centre = engine.view().toModel(600, 350);
    EXPECT_NEAR((mol.atoms[5].x + mol.atoms[6].x) / 2, centre.x, 1e-9);
    EXPECT_NEAR(mol.atoms[5].y, centre.y, 1e-9);
}

// Only the O (id 1) and the arrow are selected. The arrow's tail, on O's lone pair, lies inside
// the copy, while its head on N (id 2) lies outside it.
TEST_F(ClipboardTest, AnArrowEndOutsideTheCopyBecomesAFreePoint) {
    Selection& sel = engine.mutableSelection();
    sel.atoms = {1};
    sel.arrow = 0;
    sel.arrows = {0};
    ASSERT_TRUE(engine.copySelection());
    Json clip = engine.getClipboardData();
    ASSERT_EQ(clip["arrows"].size(), 1u);
    // The copy stores the outside end's position in _p1, and N sits at x 4.
    EXPECT_EQ(clip["arrows"][0]["_p1"]["x"], 4);
    // The third argument pastes in place, so the saved point is used without an offset.
    ASSERT_TRUE(engine.pasteSelection(std::nullopt, std::nullopt, true));
    const Arrow& pasted = engine.mol().arrows.back();
    EXPECT_EQ(pasted.from.kind, "lp");
    EXPECT_EQ(pasted.from.id, 3); // the pasted O
    EXPECT_EQ(pasted.to.kind, "free");
    EXPECT_DOUBLE_EQ(pasted.to.x, 4); // pasted in place: no offset
    EXPECT_DOUBLE_EQ(pasted.to.y, 0);
    EXPECT_FALSE(pasted.extra.contains("_p0"));
}

// Select-all copies every atom, the arrow whose two ends sit on copied atoms, and the text. The
// arrow runs from O at x 1 to N at x 4, so its midpoint counts as 2.5, and cx is (0 + 1 + 4 + 0 +
// 2.5) / 5 = 1.5.
TEST_F(ClipboardTest, ArrowsWithinTheCopiedAtomsComeAlong) {
    engine.selectAll();
    ASSERT_TRUE(engine.copySelection());
    Json clip = engine.getClipboardData();
    EXPECT_EQ(clip["atoms"].size(), 3u);
    EXPECT_EQ(clip["arrows"].size(), 1u);
    EXPECT_EQ(clip["texts"].size(), 1u);
    // Centre: mean of atoms, texts and arrow midpoints.
    EXPECT_DOUBLE_EQ(clip["cx"].get<double>(), (0 + 1 + 4 + 0 + 2.5) / 5);
}

// Each bad record must be refused and must leave the last accepted buffer unchanged.
TEST_F(ClipboardTest, OutsideRecordsAreCheckedBeforeTheyReplaceTheBuffer) {
    // Builds a record from the given atoms and bonds with a numeric centre of (0, 0), and splices
    // any extra keys in before the closing brace.
    auto rec = [](const std::string& atoms, const std::string& bonds,
                  const std::string& more = "") {
        return *parseJsonText(R"({"atoms":)" + atoms + R"(,"bonds":)" + bonds +
                              R"(,"cx":0,"cy":0)" + more + "}");
    };
    const std::string two = R"([{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}])";
    ASSERT_TRUE(engine.setClipboardData(rec(two, R"([{"a":0,"b":1}])")));
    const Json good = engine.getClipboardData();

    // In turn, these are: a non-object, a text centre, an atom without y, a numeric element, a
    // fractional id, a repeated id, a bond to a missing atom, a bond from an atom to itself, the
    // same bond listed both ways, and texts given as an object.
    const Json bad[] = {
        Json::array(),
        *parseJsonText(R"({"atoms":[],"bonds":[],"cx":"0","cy":0})"),
        rec(R"([{"id":0,"el":"C","x":0}])", "[]"),
        rec(R"([{"id":0,"el":1,"x":0,"y":0}])", "[]"),
        rec(R"([{"id":0.5,"el":"C","x":0,"y":0}])", "[]"),
        rec(R"([{"id":0,"el":"C","x":0,"y":0},{"id":0,"el":"O","x":1,"y":0}])", "[]"),
        rec(two, R"([{"a":0,"b":7}])"),
        rec(two, R"([{"a":1,"b":1}])"),
        rec(two, R"([{"a":0,"b":1},{"a":1,"b":0}])"),
        rec(two, "[]", R"(,"texts":{})"),
    };
    for (const auto& r : bad)
        EXPECT_FALSE(engine.setClipboardData(r)) << r.dump();
    EXPECT_EQ(engine.getClipboardData(), good);

    // Every one of these 10001 atoms is valid with a distinct id, so this record is refused on its
    // size alone.
    Json big = rec("[]", "[]");
    for (int i = 0; i < 10001; ++i)
        big["atoms"].push_back(Json{{"id", i}, {"el", "C"}, {"x", 0}, {"y", 0}});
    EXPECT_FALSE(engine.setClipboardData(big));
}

// The first arrow points at id 42, which is absent from the record and has no saved position, so
// it is dropped. The second has _p1 and becomes a free point at (2, 1). The pasted atom takes id
// 3, after the sheet's 0 to 2.
TEST_F(ClipboardTest, PastedArrowWithoutAnchorOrSavedPositionIsDropped) {
    Json r = *parseJsonText(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0}],"bonds":[],"cx":0,"cy":0,
        "arrows":[{"type":"curved","from":{"kind":"atom","id":0},"to":{"kind":"atom","id":42}},
                  {"type":"curved","from":{"kind":"atom","id":0},"to":{"kind":"atom","id":43},"_p1":{"x":2,"y":1}}]})");
    ASSERT_TRUE(engine.setClipboardData(r));
    ASSERT_TRUE(engine.pasteInPlace());
    const Mol& mol = engine.mol();
    ASSERT_EQ(mol.arrows.size(), 2u); // the sheet's own arrow and the second pasted one
    EXPECT_EQ(mol.arrows[1].to.kind, "free");
    EXPECT_DOUBLE_EQ(mol.arrows[1].to.x, 2);
    EXPECT_EQ(mol.arrows[1].from.id, 3);
}

// The colour is set by editing the exported document and importing it back.
TEST_F(ClipboardTest, DuplicateClonesChemistryNotStyle) {
    Json doc = engine.exportDoc();
    for (Json& a : doc["mol"]["atoms"])
        if (a["id"] == 1) a["color"] = "#ff0000";
    ASSERT_TRUE(engine.importDoc(doc));
    engine.mutableSelection().atoms = {0, 1};
    // Duplicating atoms 0 and 1 adds ids 3 and 4, offset by (0.5, -0.5), so the O at (1, 0) lands
    // at (1.5, -0.5). Element, lone pairs and bond order are kept but colour is not, and the curly
    // arrow is not duplicated.
    ASSERT_TRUE(engine.duplicateSelection());
    const Mol& mol = engine.mol();
    ASSERT_EQ(mol.atoms.size(), 5u);
    EXPECT_EQ(mol.atoms[4].el, "O");
    EXPECT_EQ(mol.atoms[4].lp, 2);
    EXPECT_FALSE(mol.atoms[4].color);
    EXPECT_DOUBLE_EQ(mol.atoms[4].x, 1.5);
    EXPECT_DOUBLE_EQ(mol.atoms[4].y, -0.5);
    ASSERT_EQ(mol.bonds.size(), 2u);
    EXPECT_EQ(mol.bonds[1].order, 2);
    EXPECT_EQ(engine.selection().atoms, (std::set<int>{3, 4}));
    EXPECT_EQ(mol.arrows.size(), 1u);

    engine.mutableSelection().clear();
    engine.mutableSelection().text = 0;
    // A lone text duplicates under the next text id, 1, and becomes the selection.
    ASSERT_TRUE(engine.duplicateSelection());
    EXPECT_EQ(engine.mol().texts.back().id, 1);
    EXPECT_EQ(engine.selection().text, 1);

    engine.mutableSelection().clear();
    EXPECT_FALSE(engine.duplicateSelection());
}

// A point 5 pixels right of N picks that atom alone. A point 10 pixels below the C=O bond's
// midpoint picks the bond and copies its two-atom molecule. The screen corner at (5, 5) hits
// nothing.
TEST_F(ClipboardTest, CopyObjectUnderThePointer) {
    const Point n = engine.view().toScreen(4, 0);
    ASSERT_TRUE(engine.copyObjectAt(n.x + 5, n.y));
    EXPECT_EQ(engine.getClipboardData()["atoms"].size(), 1u);
    EXPECT_EQ(engine.selection().atoms, (std::set<int>{2}));
    // Middle of the C=O bond: its molecule.
    const Point mid = engine.view().toScreen(0.5, 0);
    ASSERT_TRUE(engine.copyObjectAt(mid.x, mid.y + 10));
    EXPECT_EQ(engine.getClipboardData()["atoms"].size(), 2u);
    EXPECT_FALSE(engine.copyObjectAt(5, 5));
}

// Three atoms move to ids 10 to 12 with a shift of (0.5, -1). Coordinate keys are renamed and
// origin [1, 1] becomes [1.5, 0]. Rings and constraints that mention atom 9, which is outside the
// mapping, are dropped, and the rest are renamed.
TEST(ComponentRemap, PastedComponentsFollowTheirAtoms) {
    Component3D c;
    c.atomIds = {0, 1, 2};
    c.extra = *parseJsonText(R"({"coords":{"0":[0,0,0],"1":[1,0,0],"2":[2,0,0]},"origin":[1,1],
        "rings":[[0,1,2],[1,2,9]],"constraints":{"bonds":[[0,1,1],[1,9,1]],"angles":[[0,1,2,120]]}})");
    remapComponentAtoms(c, {{0, 10}, {1, 11}, {2, 12}}, Point{0.5, -1});
    EXPECT_EQ(c.atomIds, (std::vector<int>{10, 11, 12}));
    EXPECT_TRUE(c.extra["coords"].contains("12"));
    EXPECT_FALSE(c.extra["coords"].contains("0"));
    EXPECT_EQ(c.extra["origin"], Json::array({1.5, 0.0}));
    EXPECT_EQ(c.extra["rings"].size(), 1u);
    EXPECT_EQ(c.extra["constraints"]["bonds"].size(), 1u);
    EXPECT_EQ(c.extra["constraints"]["angles"][0][1], 11);
}

} // namespace
} // namespace bondscape
