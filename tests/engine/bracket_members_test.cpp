// Brackets keep only the atoms they were drawn around when atoms go and ids come back.
#include "engine/model/bracket_members.h"

#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Builds a bare molecule: atoms with only their ids set, and brackets holding the given member
// ids.
Mol sheet(std::vector<int> atomIds, std::vector<std::pair<int, std::vector<int>>> brackets) {
    Mol m;
    for (int id : atomIds) {
        Atom a;
        a.id = id;
        m.atoms.push_back(a);
    }
    for (auto& [id, members] : brackets) {
        Bracket b;
        b.id = id;
        b.atomIds = members;
        m.brackets.push_back(b);
    }
    return m;
}

// pruneBracketAtoms compares the sheet before a step with the sheet after it, edits the brackets
// of the later sheet, and returns whether it changed any.
TEST(BracketMembersTest, IdsOfGoneOrNewAtomsLeaveOldBracketsOnly) {
    struct Case {
        const char* name;
        Mol before, after;
        std::vector<int> expect; // the first bracket's ids after pruning
        bool changed;
    } cases[] = {
        {"nothing went", sheet({1, 2}, {{1, {1, 2}}}), sheet({1, 2}, {{1, {1, 2}}}), {1, 2}, false},
        {"a deleted atom",
         sheet({1, 2, 3}, {{1, {1, 2, 3}}}),
         sheet({1, 2}, {{1, {1, 2, 3}}}),
         {1, 2},
         true},
        {"an id deleted and taken again in one step",
         sheet({1, 2}, {{1, {1, 2, 3}}}),
         sheet({1, 2, 3}, {{1, {1, 2, 3}}}),
         {1, 2},
         true},
        {"a bracket new in this step keeps its new atoms",
         sheet({1}, {}),
         sheet({1, 5, 6}, {{1, {5, 6}}}),
         {5, 6},
         false},
        {"a new bracket still loses ids of no atom",
         sheet({}, {}),
         sheet({5}, {{2, {5, 9}}}),
         {5},
         true},
    };
    for (Case& c : cases) {
        EXPECT_EQ(pruneBracketAtoms(c.before, c.after), c.changed) << c.name;
        // Every case has at least one bracket after the step, so index 0 is always there.
        ASSERT_FALSE(c.after.brackets.empty()) << c.name;
        EXPECT_EQ(*c.after.brackets[0].atomIds, c.expect) << c.name;
    }
}

} // namespace
} // namespace bondscape
