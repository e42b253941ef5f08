// The atom, fragment, lone-pair, charge and template tools, and the operations on the
// selected bond's stereo and the selected marks.
#include "drawing_fixture.h"

namespace bondscape {
namespace {

using test::DrawingTest;

// Two carbons and an oxygen at x 1.732, bonded in a chain. The tests click on atom 2 by that
// position.
constexpr const char* kEthanol = R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},
    {"id":1,"el":"C","x":0.866,"y":0.5},{"id":2,"el":"O","x":1.732,"y":0}],
    "bonds":[{"a":0,"b":1,"order":1},{"a":1,"b":2,"order":1}]})";

TEST_F(DrawingTest, AtomToolPlacesRetypesAndTogglesCarbonLabels) {
    load(kEthanol);
    // Choosing an element switches the tool to atom, as the next check shows.
    engine.setElement("N");
    EXPECT_EQ(engine.getTool(), "atom");
    // A press on empty space adds one N, unbonded, and selects it.
    click(200, 200);
    ASSERT_EQ(engine.mol().atoms.size(), 4u);
    EXPECT_EQ(engine.mol().atoms.back().el, "N");
    EXPECT_TRUE(engine.mol().bonds.size() == 2u) << "the atom tool never bonds";
    EXPECT_EQ(engine.selection().atom, engine.mol().atoms.back().id);

    const Point o = screen(1.732, 0);
    // A press on an existing atom retypes it in place.
    click(o.x, o.y);
    EXPECT_EQ(engine.mol().atom(2)->el, "N");

    engine.setElement("C");
    const Point c = screen(0, 0);
    // Carbon on a carbon toggles whether its label is drawn: the first click sets explicitLabel
    // and the second clears it. That makes four steps in all: the new N, the retype and the two
    // toggles.
    click(c.x, c.y);
    EXPECT_EQ(engine.mol().atom(0)->explicitLabel, true);
    click(c.x, c.y);
    EXPECT_FALSE(engine.mol().atom(0)->explicitLabel);
    EXPECT_EQ(undoCount(), 4);

    // Over atom 0 the ghost's replaces field holds that atom's id. In open space it is empty.
    move(c.x, c.y);
    ASSERT_TRUE(atomGhost());
    EXPECT_EQ(atomGhost()->replaces, 0);
    move(700, 500);
    ASSERT_TRUE(atomGhost());
    EXPECT_FALSE(atomGhost()->replaces);
}

TEST_F(DrawingTest, FragmentToolPlacesItsLabelAndDoesNothingUnarmed) {
    load(kEthanol);
    engine.setTool("frag");
    // The palette is open but no fragment is chosen, so a press does nothing, records no step and
    // shows no ghost.
    engine.setFragPalette(true);
    click(300, 300);
    EXPECT_EQ(engine.mol().atoms.size(), 3u);
    EXPECT_EQ(undoCount(), 0);
    move(300, 300);
    EXPECT_FALSE(atomGhost());

    engine.setFragMode("Ph");
    move(300, 300);
    ASSERT_TRUE(atomGhost());
    EXPECT_EQ(atomGhost()->label, "Ph");
    const Point o = screen(1.732, 0);
    // With Ph chosen, a press on the oxygen writes Ph as its element.
    click(o.x, o.y);
    EXPECT_EQ(engine.mol().atom(2)->el, "Ph");
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(DrawingTest, LonePairToolCyclesZeroOneTwo) {
    load(kEthanol);
    engine.setTool("lone");
    const Point o = screen(1.732, 0);
    // Each click on the oxygen moves the count from 0 to 1 to 2 and back to 0.
    for (int want : {1, 2, 0}) {
        click(o.x, o.y);
        EXPECT_EQ(engine.mol().atom(2)->lonePairs(), want);
    }
    EXPECT_FALSE(engine.mol().atom(2)->lp) << "zero is stored as absent";
    click(600, 600);
    EXPECT_EQ(undoCount(), 3) << "a press on empty space does nothing";
}

TEST_F(DrawingTest, ChargeToolModesChangeTheAtomOneStepEach) {
    // One row per click: the mode, the JSON spliced into a lone oxygen with id 4, and the expected
    // charge, circle, lone pairs, radical and dc after the click.
    struct Case {
        const char* mode;
        const char* atom; // the oxygen's extra fields
        int q;
        bool circled;
        int lp;
        bool rad;
        const char* dc;
    };
    // Rows starting at q 7 or -7 probe the ends of the range. The repeated radical and dplus rows
    // show that those modes toggle, and dminus on a plus replaces it.
    const Case cases[] = {
        {"plus", "", 1, false, 0, false, ""},
        {"plus", R"(,"q":7)", 7, false, 0, false, ""},
        {"minus", R"(,"q":-7,"qCircled":true)", -7, false, 0, false, ""},
        {"cplus", "", 1, true, 0, false, ""},
        {"cminus", R"(,"q":1)", 0, true, 0, false, ""},
        {"lone", R"(,"lp":2)", 0, false, 0, false, ""},
        {"radical", "", 0, false, 0, true, ""},
        {"radical", R"(,"rad":true)", 0, false, 0, false, ""},
        {"dplus", "", 0, false, 0, false, "plus"},
        {"dplus", R"(,"dc":"plus")", 0, false, 0, false, ""},
        {"dminus", R"(,"dc":"plus")", 0, false, 0, false, "minus"},
    };
    for (const Case& c : cases) {
        // c.atom goes right after the y field, inside the atom's object, and an empty string
        // leaves a bare oxygen. Each load starts with an empty undo history, which the per-row
        // step check needs.
        load(std::string(R"({"atoms":[{"id":4,"el":"O","x":0,"y":0)") + c.atom +
             "}],\"bonds\":[]}");
        engine.setChargeMode(c.mode);
        const Point o = screen(0, 0);
        // Comparing the export before and after gives the expected step count. An unchanged export
        // means no step, so rows where the click has no effect expect 0.
        const std::string before = engine.exportMolvane();
        click(o.x, o.y);
        // A click that changes nothing (a charge already at its limit) records nothing.
        const int steps = engine.exportMolvane() == before ? 0 : 1;
        const Atom* a = engine.mol().atom(4);
        SCOPED_TRACE(std::string(c.mode) + c.atom);
        EXPECT_EQ(a->q, c.q);
        EXPECT_EQ(a->qCircled.value_or(false), c.circled);
        EXPECT_EQ(a->lonePairs(), c.lp);
        EXPECT_EQ(a->isRadical(), c.rad);
        // dc is an optional holding an optional, and both the absent and the empty case read as an
        // empty string.
        const std::string dc = a->dc && a->dc->has_value() ? **a->dc : "";
        EXPECT_EQ(dc, c.dc);
        EXPECT_EQ(undoCount(), steps);
        // Every row leaves the clicked atom selected, whether it changed or not.
        EXPECT_EQ(engine.selection().atom, 4);
    }
}

TEST_F(DrawingTest, ChargeToolDragOrbitsTheMarkJustSetAndAGrabAloneLeavesNoStep) {
    load(R"({"atoms":[{"id":0,"el":"N","x":0,"y":0}],"bonds":[]})");
    engine.setChargeMode("plus");
    const Point n = screen(0, 0);
    down(n.x, n.y);
    // Straight up on screen is an offset of (0, -30) with y growing down. Its angle is -pi/2,
    // which is the stored qAngle.
    move(n.x, n.y - 30); // straight up on screen
    up(n.x, n.y - 30);
    ASSERT_TRUE(engine.mol().atom(0)->qAngle);
    EXPECT_NEAR(*engine.mol().atom(0)->qAngle, -1.5707963, 1e-6);
    EXPECT_EQ(engine.mol().atom(0)->q, 1);
    // Setting the charge and placing it count as one step together.
    EXPECT_EQ(undoCount(), 1);

    // In radical mode the charge symbol is grabbed before the atom: no change, no step.
    engine.setChargeMode("radical");
    // chargePosModel gives where the + mark sits in model space. Pressing there takes the mark,
    // not the atom.
    const Point mark = screen(*engine.chargePosModel(0));
    click(mark.x, mark.y);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_FALSE(engine.mol().atom(0)->isRadical());

    // With snapping off the press only changes the atom.
    engine.setChargeMode("plus");
    // Without snapping, the press raises q from 1 to 2 and holds no drag, so the cursor is not
    // grabbing.
    engine.setSnap(false);
    down(n.x, n.y);
    EXPECT_NE(host.cursor(), "grabbing") << "no drag is held";
    EXPECT_EQ(engine.mol().atom(0)->q, 2);
}

TEST_F(DrawingTest, AnArmedTemplateFollowsThePointerAndStampsCentredOnTheClick) {
    load(kEthanol);
    engine.selectAll();
    // With every atom selected, the template data copies all three.
    const Json data = engine.getTemplateData();
    ASSERT_EQ(data["atoms"].size(), 3u);
    ASSERT_TRUE(engine.armTemplate(data));
    EXPECT_EQ(engine.getTool(), "template");
    EXPECT_TRUE(engine.lastState()["templateArmed"].get<bool>());

    move(700, 500);
    ASSERT_TRUE(templateGhost());
    // This is the model point under the click, and the stamped copy's centroid must land on it.
    const Point at = model(700, 500);
    click(700, 500);
    ASSERT_EQ(engine.mol().atoms.size(), 6u);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(engine.getTool(), "select");
    EXPECT_FALSE(engine.lastState()["templateArmed"].get<bool>());
    // The copy is appended after the three originals, at indices 3 to 5. Adding a third of each x
    // and y gives the centroid.
    double cx = 0, cy = 0;
    for (std::size_t i = 3; i < 6; ++i) {
        const Atom& a = engine.mol().atoms[i];
        cx += a.x / 3;
        cy += a.y / 3;
        EXPECT_TRUE(engine.selection().atoms.count(a.id));
    }
    EXPECT_NEAR(cx, at.x, 1e-9);
    EXPECT_NEAR(cy, at.y, 1e-9);
    EXPECT_EQ(engine.selection().atoms.size(), 3u);
    // Two original bonds plus two copied ones, in two separate molecules, so the stamp bonds
    // nothing to the original.
    EXPECT_EQ(engine.mol().bonds.size(), 4u);
    EXPECT_EQ(engine.mol().atoms[5].el, "O");
    EXPECT_EQ(engine.getChemistry()["molecules"].size(), 2u);

    // An empty object is refused. After the stamp nothing is armed, so stamping again fails.
    EXPECT_FALSE(engine.armTemplate(Json::object()));
    EXPECT_FALSE(engine.stampTemplate(nullptr)) << "nothing armed any more";
}

TEST_F(DrawingTest, ClearTemplateAndOtherToolsDisarm) {
    load(kEthanol);
    ASSERT_TRUE(engine.armTemplate(engine.getMoleculeTemplate(2)));
    EXPECT_EQ(engine.getArmedTemplate()["atoms"].size(), 3u);
    // Switching to any other tool disarms the template.
    engine.setTool("draw");
    EXPECT_TRUE(engine.getArmedTemplate().is_null());
    ASSERT_TRUE(engine.armTemplate(engine.getMoleculeTemplate(2)));
    engine.clearTemplate();
    EXPECT_EQ(engine.getTool(), "select");
    EXPECT_TRUE(engine.getArmedTemplate().is_null());
    // An index with no molecule gives null.
    EXPECT_TRUE(engine.getMoleculeTemplate(99).is_null());
}

TEST_F(DrawingTest, SetStereoCyclesBoldOnADoubleAndSetsStylesOnASingle) {
    load(R"({"atoms":[{"id":0,"el":"C","x":0,"y":0},{"id":1,"el":"C","x":1,"y":0}],
             "bonds":[{"a":0,"b":1,"order":2}]})");
    // Without a selected bond, setStereo changes nothing and returns false.
    EXPECT_FALSE(engine.setStereo("bold")) << "no selected bond";
    engine.mutableSelection().bond = BondRef{0, 1};
    const Bond& b = engine.mol().bonds[0];
    // Bold on a double bond steps the bold part through outer, inner and both, then clears both
    // fields, keeping the order at 2.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> want = {
        {"bold", "outer"}, {"bold", "inner"}, {"bold", "both"}, {std::nullopt, std::nullopt}};
    for (const auto& [stereo, part] : want) {
        EXPECT_TRUE(engine.setStereo("bold"));
        EXPECT_EQ(b.stereo, stereo);
        EXPECT_EQ(b.boldPart, part);
        EXPECT_EQ(b.order, 2);
    }
    // A hash needs a single bond, so the double bond becomes single.
    EXPECT_TRUE(engine.setStereo("hash"));
    EXPECT_EQ(b.order, 1);
    EXPECT_EQ(b.stereo, "hash");
    // Flipping swaps the bond's ends, and the selected bond ref follows. That makes six steps:
    // four bolds, the hash and the flip.
    EXPECT_TRUE(engine.flipStereoBond());
    EXPECT_EQ(engine.mol().bonds[0].a, 1);
    EXPECT_EQ(engine.selection().bond->a, 1);
    EXPECT_EQ(undoCount(), 6);
}

TEST_F(DrawingTest, SelectedChargeOperationsReachTheBadgeTheActiveAtomOrTheSet) {
    load(kEthanol);
    EXPECT_FALSE(engine.setSelectedCharge(1)) << "nothing selected";
    Selection& sel = engine.mutableSelection();
    // A set of atoms takes an absolute charge, but bumping needs a badge or an active atom.
    sel.atoms = {0, 1};
    EXPECT_TRUE(engine.setSelectedCharge(-1));
    EXPECT_EQ(engine.mol().atom(0)->q, -1);
    EXPECT_EQ(engine.mol().atom(1)->q, -1);
    EXPECT_FALSE(engine.bumpSelectedCharge(1)) << "a set has no badge or active atom";

    engine.mutableSelection().clear();
    // This selects the charge badge of atom 2. The bumps add 3 and then 6, giving 9.
    engine.mutableSelection().charge = 2;
    EXPECT_TRUE(engine.bumpSelectedCharge(3));
    EXPECT_EQ(engine.mol().atom(2)->q, 3);
    EXPECT_TRUE(engine.bumpSelectedCharge(6));
    EXPECT_EQ(engine.mol().atom(2)->q, 9) << "no limit for oxidation states";
    // Setting the badge's atom to 0 removes the badge, so the selection drops it.
    EXPECT_TRUE(engine.setSelectedCharge(0));
    EXPECT_FALSE(engine.selection().charge) << "a badge at zero is deselected";
    EXPECT_EQ(undoCount(), 4);
}

TEST_F(DrawingTest, MarkScaleAndSpacingClampAndStepOnlyOnChange) {
    load(R"({"atoms":[{"id":0,"el":"N","x":0,"y":0,"q":1,"rad":true}],"bonds":[]})");
    // With nothing selected, the setters return false and the getter gives null.
    EXPECT_FALSE(engine.setSelectedMarkScale(150));
    EXPECT_TRUE(engine.getSelectedChargeScale().is_null());
    engine.mutableSelection().charge = 0;
    // Scales read and write as percentages, and 100 is the stored factor 1.
    EXPECT_EQ(engine.getSelectedChargeScale(), 100.0);
    // 500 percent is clamped to a factor of 2.0. Writing 200 again returns true but records
    // nothing.
    EXPECT_TRUE(engine.setSelectedChargeScale(500));
    EXPECT_EQ(engine.mol().atom(0)->qScale, 2.0);
    EXPECT_TRUE(engine.setSelectedChargeScale(200));
    EXPECT_EQ(undoCount(), 1) << "the same value records nothing";
    EXPECT_TRUE(engine.setSelectedMarkScale("x"));
    EXPECT_FALSE(engine.mol().atom(0)->qScale) << "a non-number gives 1, stored as absent";
    // A spacing of 2 is raised to 6.
    EXPECT_TRUE(engine.setSelectedMarkSpacing(2));
    EXPECT_EQ(engine.mol().atom(0)->qSpacing, 6.0);
    EXPECT_EQ(engine.getSelectedMarkSpacing(), 6.0);

    engine.mutableSelection().clear();
    // With the radical mark selected, the same setters reach the radical: 30 percent becomes 0.4
    // and reads back as 40, and a null spacing becomes 16. That makes five steps: charge scale,
    // reset to 1, spacing, radical scale and radical spacing.
    engine.mutableSelection().radical = 0;
    EXPECT_TRUE(engine.setSelectedMarkScale(30));
    EXPECT_EQ(engine.mol().atom(0)->radScale, 0.4);
    EXPECT_EQ(engine.getSelectedMarkScale(), 40.0);
    EXPECT_TRUE(engine.setSelectedMarkSpacing(Json()));
    EXPECT_EQ(engine.mol().atom(0)->radSpacing, 16.0);
    EXPECT_EQ(undoCount(), 5);
}

} // namespace
} // namespace bondscape
