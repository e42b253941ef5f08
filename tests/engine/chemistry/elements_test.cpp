/*
 * Checks the element table and its lookups. The modelled entries carry a full name, mass, default
 * valence, valence electron count and allowed valences. The rest of the 118 elements have only
 * atomic number and mass, with the symbol serving as name. Lookups are by exact symbol, so group
 * labels and lowercase symbols find nothing. Also checks the periodic grid layout, category codes,
 * and optional CPK colours.
 */
#include "engine/chemistry/elements.h"

#include <gtest/gtest.h>

#include <set>

namespace bondscape {
namespace {

// val is the default valence and ve the valence electron count, as in N with 3 and 5.
TEST(Elements, ModelledEntriesKeepTheirOwnValues) {
    struct Case {
        const char* sym;
        int z;
        const char* name;
        double mass;
        int val, ve;
    } cases[] = {
        {"H", 1, "Hydrogen", 1.008, 1, 1},    {"B", 5, "Boron", 10.81, 3, 3},
        {"N", 7, "Nitrogen", 14.007, 3, 5},   {"S", 16, "Sulfur", 32.06, 2, 6},
        {"K", 19, "Potassium", 39.098, 1, 1}, {"I", 53, "Iodine", 126.90, 1, 7},
    };
    for (const auto& c : cases) {
        const ElementInfo* e = elementInfo(c.sym);
        ASSERT_NE(e, nullptr) << c.sym;
        EXPECT_EQ(e->z, c.z);
        EXPECT_EQ(e->name, c.name);
        EXPECT_DOUBLE_EQ(e->mass, c.mass);
        EXPECT_EQ(e->val, c.val);
        EXPECT_EQ(e->ve, c.ve);
    }
    // Iodine's entry reads 126.90 while atomicMass(53) gives 126.904, so entry masses may differ
    // from the mass table.
    EXPECT_DOUBLE_EQ(atomicMass(53), 126.904); // the mass table itself is untouched
    // Sulfur lists its valences in rising order: 2, 4, 6.
    EXPECT_EQ(
        std::vector<int>(elementInfo("S")->valences.begin(), elementInfo("S")->valences.end()),
        (std::vector<int>{2, 4, 6}));
}

// An element without a model has valence 0 and no valence list.
TEST(Elements, EveryOtherElementIsKnownByNumberAndMassOnly) {
    EXPECT_EQ(elementTable().size(), 118u);
    const ElementInfo* fe = elementInfo("Fe");
    ASSERT_NE(fe, nullptr);
    EXPECT_EQ(fe->z, 26);
    EXPECT_EQ(fe->name, "Fe");
    EXPECT_DOUBLE_EQ(fe->mass, 55.845);
    EXPECT_EQ(fe->val, 0);
    EXPECT_TRUE(fe->valences.empty());
    EXPECT_DOUBLE_EQ(elementInfo("Og")->mass, 294);
    // Ph is a fragment label and c is lowercase, so neither is an element.
    EXPECT_EQ(elementInfo("Ph"), nullptr);
    EXPECT_EQ(elementInfo("c"), nullptr);
    // The set must reach 118 members, so no atomic number repeats.
    std::set<int> zs;
    for (const auto& e : elementTable())
        zs.insert(e.z);
    EXPECT_EQ(zs.size(), 118u);
    EXPECT_EQ(elementTable()[0].symbol, "H");
    // Modelled entries come first, so He only appears at index 15.
    EXPECT_EQ(elementTable()[15].symbol, "He"); // after the fifteen modelled ones
}

// The grid has 18 columns. Rows 0–6 are the periods, row 7 is an empty spacer, and rows 8 and 9
// hold the lanthanide and actinide series from column 3 through 16. La and Ac stay in column 2 of
// the main table, with Hf right after La.
TEST(Elements, PeriodicGridFollowsTheLongForm) {
    const auto& g = periodicGrid();
    EXPECT_EQ(g[0][0], "H");
    EXPECT_EQ(g[0][17], "He");
    EXPECT_EQ(g[0][1], "");
    EXPECT_EQ(g[1][12], "B");
    EXPECT_EQ(g[2][1], "Mg");
    EXPECT_EQ(g[3][0], "K");
    EXPECT_EQ(g[3][17], "Kr");
    EXPECT_EQ(g[5][2], "La");
    EXPECT_EQ(g[5][3], "Hf");
    EXPECT_EQ(g[6][2], "Ac");
    EXPECT_EQ(g[6][17], "Og");
    for (const auto& cell : g[7])
        EXPECT_EQ(cell, "");
    EXPECT_EQ(g[8][3], "Ce");
    EXPECT_EQ(g[8][16], "Lu");
    EXPECT_EQ(g[9][3], "Th");
    EXPECT_EQ(g[9][16], "Lr");
    std::set<std::string_view> symbols;
    for (const auto& row : g)
        for (auto cell : row)
            if (!cell.empty()) symbols.insert(cell);
    // The grid holds exactly 118 distinct symbols.
    EXPECT_EQ(symbols.size(), 118u);
}

TEST(Elements, CategoriesAndColours) {
    struct Case {
        const char* sym;
        const char* cat;
    } cases[] = {{"Se", "non"}, {"Og", "nob"},  {"Fr", "alk"}, {"Ra", "alkE"}, {"At", "mtl"},
                 {"Ts", "hal"}, {"Lv", "post"}, {"La", "lan"}, {"Lu", "lan"},  {"Ac", "act"},
                 {"Lr", "act"}, {"Fe", "tm"},   {"Rf", "tm"},  {"Zn", "tm"}};
    // Categories come back as short codes. Halogens, noble gases and alkali metals include their
    // superheavy members, such as Ts, Og and Fr.
    for (const auto& c : cases)
        EXPECT_EQ(elementCategory(c.sym), c.cat) << c.sym;
    // A label that is not an element gets the empty category.
    EXPECT_EQ(elementCategory("Ph"), "");
    EXPECT_EQ(cpkColor("N").value_or(""), "#2f6df6");
    EXPECT_EQ(cpkColor("K").value_or(""), "#7a52e0");
    // cpkColor is optional, and Fe has none.
    EXPECT_FALSE(cpkColor("Fe").has_value());
}

} // namespace
} // namespace bondscape
