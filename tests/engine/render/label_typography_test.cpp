// Group labels as chemists set them: counts below, charges above, and written backwards when
// the bond comes from the right, always meeting the attachment atom.
#include "engine/render/label_typography.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace bondscape {
namespace {

// Short names for the run kinds, so the table below stays readable.
constexpr RunKind N = RunKind::Normal;
constexpr RunKind Sub = RunKind::Subscript;
constexpr RunKind Sup = RunKind::Superscript;

// A label, whether the bond comes from the right, the expected runs, the text of the attachment
// atom, and the index of the run that holds it.
struct LayoutCase {
    const char* label;
    bool reversed;
    std::vector<LabelRun> runs;
    const char* attach;
    std::size_t attachRun;
};

class GroupLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(GroupLayout, RunsAndAttachment) {
    const LayoutCase& c = GetParam();
    // The layout is computed from the label text and the bond direction alone.
    const LabelLayoutText l = groupLabelLayout(c.label, c.reversed);
    EXPECT_EQ(l.runs, c.runs);
    EXPECT_EQ(l.attachText(), c.attach);
    EXPECT_EQ(l.attachRun, c.attachRun);
}

// When the bond comes from the right, the units are written in reverse with the attachment unit
// last. Reversed "NO2" becomes "O", "2", "N" with attachRun 2, and a charge run moves to the
// front. A label that is not a formula is kept as one run, attached at its first or last
// character.
INSTANTIATE_TEST_SUITE_P(
    Labels, GroupLayout,
    testing::Values(
        LayoutCase{"NO2", false, {{"NO", N}, {"2", Sub}}, "N", 0},
        LayoutCase{"NO2", true, {{"O", N}, {"2", Sub}, {"N", N}}, "N", 2},
        LayoutCase{"CF3", false, {{"CF", N}, {"3", Sub}}, "C", 0},
        LayoutCase{"CF3", true, {{"F", N}, {"3", Sub}, {"C", N}}, "C", 2},
        LayoutCase{"CO2H", true, {{"HO", N}, {"2", Sub}, {"C", N}}, "C", 2},
        LayoutCase{"CO2Me", false, {{"CO", N}, {"2", Sub}, {"Me", N}}, "C", 0},
        LayoutCase{"CO2Me", true, {{"MeO", N}, {"2", Sub}, {"C", N}}, "C", 2},
        LayoutCase{"OMe", true, {{"MeO", N}}, "O", 0},
        LayoutCase{"NHAc", true, {{"AcHN", N}}, "N", 0},
        LayoutCase{"SO3-", false, {{"SO", N}, {"3", Sub}, {"\xe2\x88\x92", Sup}}, "S", 0},
        LayoutCase{"SO3-", true, {{"\xe2\x88\x92", Sup}, {"O", N}, {"3", Sub}, {"S", N}}, "S", 3},
        LayoutCase{"NH3+", false, {{"NH", N}, {"3", Sub}, {"+", Sup}}, "N", 0},
        LayoutCase{"CH(CH3)2", false, {{"CH(CH", N}, {"3", Sub}, {")", N}, {"2", Sub}}, "C", 0},
        LayoutCase{
            "CH(CH3)2", true, {{"(CH", N}, {"3", Sub}, {")", N}, {"2", Sub}, {"HC", N}}, "C", 4},
        LayoutCase{"tBu", false, {{"tBu", N}}, "t", 0},
        LayoutCase{"tBu", true, {{"tBu", N}}, "u", 0},
        LayoutCase{"Si(iPr)3", true, {{"(iPr)", N}, {"3", Sub}, {"Si", N}}, "Si", 2},
        LayoutCase{"ClCH2", false, {{"ClCH", N}, {"2", Sub}}, "Cl", 0},
        // Not a formula: kept as typed, attached at its first or last character.
        LayoutCase{"Xyz9", false, {{"Xyz9", N}}, "X", 0},
        LayoutCase{"Xyz9", true, {{"Xyz9", N}}, "9", 0}),
    [](const testing::TestParamInfo<LayoutCase>& param) {
        // Test names may hold only letters, digits and underscores, so only the label's
        // alphanumerics are kept. The index keeps names unique, e.g. "CHCH32_fromTheLeft_12".
        std::string name;
        for (const char* c = param.param.label; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name + (param.param.reversed ? "_fromTheRight_" : "_fromTheLeft_") +
               std::to_string(param.index);
    });

TEST(GroupFormula, WhichLabelsReadAsFormulas) {
    struct Case {
        const char* label;
        bool formula;
    };
    // Bare element symbols, abbreviations such as Ph, lowercase text, a leading digit, unbalanced
    // parentheses and the empty string are all rejected.
    const Case cases[] = {
        {"CO2H", true}, {"CH3", true},    {"OH", true}, {"SO3-", true},  {"NMe2", true},
        {"OTBS", true}, {"N(Me)2", true}, {"N", false}, {"Cl", false},   {"Ph", false},
        {"R1", false},  {"Foo", false},   {"", false},  {"CO2(", false}, {"()", false},
        {"2H", false},  {"co2h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readsAsGroupFormula(c.label), c.formula) << c.label;
}

TEST(GroupFormula, CountsAndChargesAreReadApart) {
    // The trailing charge is held apart from the units. SO3 gives two units, S and then O with
    // count 3.
    const auto f = readCondensedFormula("SO3\xe2\x88\x92");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->units.size(), 2u);
    EXPECT_EQ(f->units[1], (FormulaUnit{"O", "3"}));
    EXPECT_EQ(f->charge, "\xe2\x88\x92");
    // Element symbols are case-sensitive: CO is carbon and oxygen, Co is cobalt.
    EXPECT_EQ(readCondensedFormula("CO")->units.size(), 2u);
    // "CO" reads as two elements and "Co" as one, so case decides the split.
    EXPECT_EQ(readCondensedFormula("Co")->units.size(), 1u);
}

// The arguments are the bond direction's x and y. A nearly vertical bond with a small positive x,
// or no bond at all (0, 0), does not count as coming from the right.
TEST(GroupFormula, BondFromTheRightOnlyWhenClearlyFromTheRight) {
    EXPECT_TRUE(bondArrivesFromRight(40, 23));  // ring to the lower right
    EXPECT_TRUE(bondArrivesFromRight(23, -40)); // chain end, bond at 60°
    EXPECT_FALSE(bondArrivesFromRight(-40, 0)); // from the left
    EXPECT_FALSE(bondArrivesFromRight(2, 46));  // straight below
    EXPECT_FALSE(bondArrivesFromRight(0, 0));   // no bonds
}

} // namespace
} // namespace bondscape
