/*
 * Checks the chemistry summary that buildChemistry builds from a sheet, along with the pieces it
 * rests on: formula ordering and parsing, the fragment registry of built-in and user groups, and
 * the JSON card for each molecule. Most tests build a sheet with MolBuilder or take the caffeine
 * model, run it through summarise, and compare fields of the resulting JSON. The summary has
 * whole-sheet totals, an optional selected block, and one card per connected molecule. Each card
 * carries SMILES, names, placeholders, polymer data and 3D notes. Fragment labels such as Ph add
 * their group's formula and mass instead of an element's.
 */
#include "engine/model/caffeine.h"
#include "engine/summary/chem_summary.h"
#include "engine/chemistry/fragments.h"
#include "engine/chemistry/mol_builder.h"

#include <gtest/gtest.h>

namespace bondscape {
namespace {

using test::MolBuilder;

// Runs the same pipeline as the engine: buildChemistry on the inputs, then toJson. The defaults
// mean no selection, no molecule names, and a registry holding only the built-ins. Every test here
// passes 1.0 as the last input.
Json summarise(const Mol& mol, const Selection& sel = {}, const Json& names = Json::object(),
               const FragmentRegistry& frags = {}) {
    return toJson(buildChemistry(ChemistryInputs{mol, sel, names, frags, 1.0}));
}

// C comes first, then H, then the other symbols by character code, which puts Br before Cl before
// N. With no carbon present, H leads, so water reads H2O.
TEST(Formula, OrderIsCarbonHydrogenThenCharacterCode) {
    ElementCounts water{{"O", 1}, {"H", 2}};
    EXPECT_EQ(formulaText(orderedFormula(water)), "H2O");
    ElementCounts hcl{{"Cl", 1}, {"H", 1}};
    EXPECT_EQ(formulaText(orderedFormula(hcl)), "HCl");
    ElementCounts mixed{{"N", 1}, {"Cl", 1}, {"Br", 1}, {"C", 2}, {"H", 0}};
    // The H entry with count 0 is dropped from the text.
    EXPECT_EQ(formulaText(orderedFormula(mixed)), "C2BrClN");
    // formulaJson keeps the same order, written as [symbol, count] pairs.
    EXPECT_EQ(formulaJson(orderedFormula(water)), Json::parse(R"([["H",2],["O",1]])"));
}

// Symbols with optional counts are read, subscript digits included, and repeated symbols add up,
// so CH3 CH2OH gives C2H6O. Any token that cannot be read, such as a trailing lowercase x, a
// parenthesis or a leading digit, makes the result empty rather than partial. Empty text is also
// empty.
TEST(Formula, TextIsReadTokenByToken) {
    struct Case {
        const char* text;
        ElementCounts counts;
    } cases[] = {
        {"C₂H₅", {{"C", 2}, {"H", 5}}},
        {"C2H5x", {}},
        {"CH3 CH2OH", {{"C", 2}, {"H", 6}, {"O", 1}}},
        {"Si(CH3)3", {}},
        {"Cl2", {{"Cl", 2}}},
        {"", {}},
        {"2C", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseFormulaText(c.text), c.counts) << c.text;
}

// A new registry already holds the 20 built-ins, and find consults them before user entries.
TEST(Fragments, BuiltinsComeFirstAndUserDataIsNormalised) {
    FragmentRegistry frags;
    ASSERT_NE(frags.find("Ph"), nullptr);
    EXPECT_DOUBLE_EQ(frags.find("Ph")->mw, 77.083);
    EXPECT_EQ(frags.find("Ph")->formula, (ElementCounts{{"C", 6}, {"H", 5}}));
    // value_or guards the optional smi field. For R it is a lone star.
    EXPECT_EQ(frags.find("R")->smi.value_or(""), "*");
    EXPECT_EQ(builtinFragments().size(), 20u);

    frags.setUser("Ph", Json::parse(R"({"formula": "C7", "mw": 1})"));
    EXPECT_DOUBLE_EQ(frags.find("Ph")->mw, 77.083) << "a user entry never shadows a built-in";

    // The mw here is a string, so it is replaced by the mass of the parsed formula: 4 × 12.011 +
    // 10 × 1.008 + 14.007 = 72.131. The unknown key extra is kept in the record.
    frags.setUser("Et2N", Json::parse(R"({"formula": "C₄H₁₀N", "mw": "heavy", "extra": 7})"));
    const FragmentData* f = frags.find("Et2N");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->formula, (ElementCounts{{"C", 4}, {"H", 10}, {"N", 1}}));
    EXPECT_NEAR(f->mw, 4 * 12.011 + 10 * 1.008 + 14.007, 1e-9);
    EXPECT_EQ(f->record["extra"], 7);
    // The stored record's formula is normalised from text to an object.
    EXPECT_EQ(f->record["formula"], Json::parse(R"({"C":4,"H":10,"N":1})"));

    // In an object formula only whole-number counts survive, so the string H and the fractional O
    // are dropped, leaving C2. A truthy generic value, here 1, marks the label as a placeholder.
    frags.setUser("X1", Json::parse(R"({"formula": {"C": 2, "H": "x", "O": 1.5}, "generic": 1})"));
    EXPECT_EQ(frags.find("X1")->formula, (ElementCounts{{"C", 2}}));
    EXPECT_TRUE(frags.isPlaceholder("X1"));
    EXPECT_FALSE(frags.isPlaceholder("R"));

    // version grows after a successful removal. A second removal of the same label finds nothing
    // and returns false.
    auto v = frags.version();
    EXPECT_TRUE(frags.removeUser("X1"));
    EXPECT_FALSE(frags.removeUser("X1"));
    EXPECT_GT(frags.version(), v);
}

// Caffeine has 14 heavy atoms and 10 implicit hydrogens, giving C8H10N4O2 at 194.194 with two
// rings. selected is null because nothing is selected.
TEST(ChemistrySummary, CaffeineTotalsAndCard) {
    Json chem = summarise(caffeineMol());
    EXPECT_EQ(chem["formulaStr"], "C8H10N4O2");
    EXPECT_NEAR(chem["mw"].get<double>(), 194.194, 1e-9);
    EXPECT_EQ(chem["heavy"], 14);
    EXPECT_EQ(chem["hCount"], 10);
    EXPECT_EQ(chem["ringCount"], 2);
    EXPECT_TRUE(chem["selected"].is_null());
    ASSERT_EQ(chem["molecules"].size(), 1u);
    const Json& m = chem["molecules"][0];
    EXPECT_EQ(m["smiles"], "N1(C(=O)N(C2=C(C1=O)N(C=N2)C)C)C");
    EXPECT_EQ(m["minId"], 0);
    // atomIds come in the order shown, starting at minId 0, not sorted by id.
    EXPECT_EQ(m["atomIds"], Json::parse("[0,1,5,11,9,2,4,10,3,12,6,8,7,13]"));
    EXPECT_EQ(m["name"], "");
    EXPECT_EQ(m["plane3d"], "");
    EXPECT_EQ(m["bondRotationCount"], 0);
    // A card without a bracket has no polymer key at all.
    EXPECT_FALSE(m.contains("polymer"));
    std::vector<std::string> keys;
    for (const auto& [k, v] : chem.items())
        keys.push_back(k);
    // The expected list is not alphabetical, so this also relies on Json keeping keys in insertion
    // order.
    EXPECT_EQ(keys, (std::vector<std::string>{"formula", "formulaStr", "mw", "heavy", "hCount",
                                              "selected", "ringCount", "molecules"}));
}

// The Ph atom adds C6H5 and 77.083. The CH2 and the OH add C, 3 H and O, giving C7H8O. heavy is 8
// (the six carbons of the group plus C and O), so a group's atoms count as heavy atoms.
TEST(ChemistrySummary, FragmentLabelsCountAsTheirGroup) {
    MolBuilder m;
    int ph = m.atom("Ph");
    int c = m.atom("C");
    m.bond(ph, c);
    m.bond(c, m.atom("O"));
    Json chem = summarise(m.mol());
    EXPECT_EQ(chem["formulaStr"], "C7H8O"); // benzyl alcohol
    EXPECT_NEAR(chem["mw"].get<double>(), 77.083 + 12.011 + 2 * 1.008 + 15.999 + 1.008, 1e-9);
    EXPECT_EQ(chem["heavy"], 8);
}

// A card's key is the smallest atom id in its molecule: propane holds ids 0–2, benzene 3–8, and
// toluene 9–15 with its methyl at 15.
TEST(ChemistrySummary, MoleculesAreOrderedAndCounted) {
    MolBuilder m;
    m.chain("C", 3);           // propane: key 0
    m.benzene(5, 0);           // benzene: key 3
    int b2 = m.benzene(10, 0); // toluene: key 9
    // The methyl carbon at (10, −1) hangs off the second ring's first atom.
    m.bond(b2, m.atom("C", 10, -1));
    Json chem = summarise(m.mol());
    // The sheet's two rings both come from the benzene units. By default the cards run toluene,
    // benzene, propane, so card 0 has one ring and card 1 is C6H6.
    EXPECT_EQ(chem["ringCount"], 2);
    EXPECT_EQ(
        analysisCardKeys(buildChemistry(ChemistryInputs{m.mol(), {}, Json::object(), {}, 1.0})),
        (std::vector<int>{9, 3, 0}));
    EXPECT_EQ(chem["molecules"][0]["ringCount"], 1);
    EXPECT_EQ(chem["molecules"][1]["formulaStr"], "C6H6");

    // analysisOrder lists keys to put first. Key 0 moves to the front, 42 matches no card and is
    // skipped, and the other cards keep their default relative order.
    m.mol().analysisOrder = {0, 42};
    EXPECT_EQ(
        analysisCardKeys(buildChemistry(ChemistryInputs{m.mol(), {}, Json::object(), {}, 1.0})),
        (std::vector<int>{0, 9, 3}));
}

// Names map card keys, as strings, to names. The value 5 under key 2, the Fe card, is not text,
// and that card's name comes out empty.
TEST(ChemistrySummary, NamesSelectionAndSelectedAtom) {
    MolBuilder m;
    int o = m.atom("O");
    int c = m.atom("C");
    m.bond(o, c, 2);
    m.atom("Fe", 3, 0, 2);
    Json names = Json::parse(R"({"0": "formaldehyde", "2": 5})");

    Selection sel;
    // Atoms 0 and 1 are the whole formaldehyde molecule, so its card is selected and the selected
    // block sums it as CH2O without naming a single element.
    sel.atoms = {0, 1};
    Json chem = summarise(m.mol(), sel, names);
    EXPECT_EQ(chem["molecules"][0]["name"], "formaldehyde");
    EXPECT_EQ(chem["molecules"][1]["name"], "");
    EXPECT_TRUE(chem["molecules"][0]["isSelected"].get<bool>());
    EXPECT_FALSE(chem["molecules"][1]["isSelected"].get<bool>());
    EXPECT_TRUE(chem["selected"]["el"].is_null());
    EXPECT_EQ(chem["selected"]["formulaStr"], "CH2O");

    sel = {};
    // Given only a charge of 2, the selection resolves here to Fe, the one atom with that charge.
    // Fe has no modelled name, so its symbol serves as the name.
    sel.charge = 2;
    chem = summarise(m.mol(), sel, names);
    EXPECT_EQ(chem["selected"]["el"], "Fe");
    EXPECT_EQ(chem["selected"]["name"], "Fe");
    EXPECT_EQ(chem["selected"]["charge"], 2);

    sel = {};
    // Selecting one atom gives its electron details. The double-bonded O has two lone pairs, is
    // sp², and has no implicit H. A single-atom selection does not mark its molecule's card as
    // selected.
    sel.atom = 0;
    chem = summarise(m.mol(), sel, names);
    const Json& s = chem["selected"];
    EXPECT_EQ(s["name"], "Oxygen");
    EXPECT_EQ(s["lonePairs"], 2);
    EXPECT_EQ(s["hybridization"], "sp²");
    EXPECT_EQ(s["implicitH"], 0);
    EXPECT_FALSE(chem["molecules"][0]["isSelected"].get<bool>());
}

// A user label with generic true blanks the SMILES of its molecule. The card instead lists the
// placeholder atom's id with the label Unassigned.
TEST(ChemistrySummary, PlaceholdersSuppressSmiles) {
    MolBuilder m;
    int r = m.atom("☐");
    m.bond(r, m.atom("C"));
    FragmentRegistry frags;
    frags.setUser("☐", Json::parse(R"({"generic": true})"));
    Json chem = summarise(m.mol(), {}, Json::object(), frags);
    const Json& card = chem["molecules"][0];
    EXPECT_EQ(card["smiles"], "");
    EXPECT_EQ(card["placeholders"], Json::parse(R"([{"id":0,"label":"Unassigned"}])"));

    // The built-in R is no placeholder: it writes as a star.
    MolBuilder m2;
    m2.pair("R", "C");
    EXPECT_EQ(summarise(m2.mol())["molecules"][0]["smiles"], "*C");
}

TEST(ChemistrySummary, PolymerRepeatUnits) {
    // CH3-[CH2-CH2]n-CH3: the frame holds the two middle carbons.
    MolBuilder m;
    // Chain atoms sit at x = 0, 0.866, 1.732 and 2.598. The frame from 0.5 to 2.0 holds only atoms
    // 1 and 2, so the unit is C2H4 and both ends lie outside.
    m.chain("C", 4);
    Bracket br;
    br.id = 1;
    br.x0 = 0.5;
    br.y0 = -1;
    br.x1 = 2.0;
    br.y1 = 1;
    br.manualRect = true;
    m.mol().brackets.push_back(br);
    Json p = summarise(m.mol())["molecules"][0]["polymer"];
    EXPECT_EQ(p["bracketId"], 1);
    EXPECT_EQ(p["label"], "n");
    EXPECT_EQ(p["unitFormulaStr"], "C2H4");
    EXPECT_TRUE(p["hasEnds"].get<bool>());
    // The default label n is not a number, so no polymer mass is given.
    EXPECT_TRUE(p["polymerMW"].is_null());

    m.mol().brackets[0].label = "10";
    p = summarise(m.mol())["molecules"][0]["polymer"];
    // The whole-chain mass plus (label − 1) repeat units is 58.124 + 9 × 28.054 = 310.61.
    double mw = 4 * 12.011 + 10 * 1.008, unit = 2 * 12.011 + 4 * 1.008;
    EXPECT_NEAR(p["polymerMW"].get<double>(), mw + 9 * unit, 1e-9);

    // A frame that hugs its atoms follows them: atom 3 moved inside counts at once.
    m.mol().brackets[0].manualRect.reset();
    m.mol().brackets[0].atomIds = std::vector<int>{1, 2};
    m.at(3).x = 1.2;
    m.at(3).y = 0.2;
    p = summarise(m.mol())["molecules"][0]["polymer"];
    EXPECT_EQ(p["unitFormulaStr"], "C3H7");
}

// The sheet holds two molecules: butane (ids 0–3) and ethane (ids 4–5).
TEST(ChemistrySummary, ThreeDNotes) {
    MolBuilder m;
    m.chain("C", 4);
    m.chain("C", 2);
    auto component = [](int id, std::vector<int> atoms, const char* extra) {
        Component3D c;
        c.id = id;
        c.atomIds = std::move(atoms);
        c.extra = Json::parse(extra);
        return c;
    };
    // The four relative planes are: the same bond from both ends, a near-zero angle, and a pair
    // (3, 4) that spans two molecules. The card reports one rotation.
    m.mol().components3d.push_back(component(1, {0, 1, 2, 3},
                                             R"({"referencePlane": "stacking", "relativePlanes": [
              {"bond": [1, 2], "atomIds": [2, 3], "angle": 30},
              {"bond": [2, 1], "atomIds": [3], "angle": -45},
              {"bond": [0, 1], "atomIds": [1], "angle": 0.01},
              {"bond": [3, 4], "atomIds": [4], "angle": 60}]})"));
    Json chem = summarise(m.mol());
    EXPECT_EQ(chem["molecules"][0]["plane3d"], "Stack plane");
    EXPECT_EQ(chem["molecules"][0]["bondRotationCount"], 1);
    EXPECT_EQ(chem["molecules"][1]["plane3d"], "");

    // A second component on atom 0 carries a view instead of a reference plane, and the card then
    // reports mixed planes.
    m.mol().components3d.push_back(
        component(2, {0}, R"({"view": {"yaw": -35, "pitch": -45, "roll": 0}})"));
    EXPECT_EQ(summarise(m.mol())["molecules"][0]["plane3d"], "Mixed reference planes");
}

} // namespace
} // namespace bondscape
