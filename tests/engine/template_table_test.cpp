/*
 * Checks the built-in template table: the ring geometry and bond orders of the generated
 * heterocycles at a chosen bond length, and that each template can be armed and stamped into a
 * fresh document as one undo step.
 */
#include "engine/template_table.h"

#include "support/engine_fixture.h"

#include <cmath>

namespace bondscape::test {
namespace {

// Linear search by exact name that returns null when no template matches; the pointer lives only
// as long as the vector.
const BuiltinTemplate* find(const std::vector<BuiltinTemplate>& all, const std::string& name) {
    for (const auto& t : all)
        if (t.name == name) return &t;
    return nullptr;
}

// At bond length 1.5, each pyridine bond measures 1.5 to within 1e-9, the nitrogen sits on the
// vertical axis below the origin, and the bonds alternate, starting with a double bond.
TEST(TemplateTable, HeterocyclesAreRegularRingsAtTheBondLength) {
    const auto all = builtinTemplates(1.5);
    const BuiltinTemplate* pyridine = find(all, "Pyridine");
    ASSERT_TRUE(pyridine);
    EXPECT_EQ(pyridine->group, "Heterocycles");
    const Json& atoms = pyridine->data["atoms"];
    ASSERT_EQ(atoms.size(), 6u);
    EXPECT_EQ(atoms[0]["el"], "N");
    EXPECT_NEAR(atoms[0]["x"].get<double>(), 0, 1e-12); // the first vertex at the bottom
    EXPECT_LT(atoms[0]["y"].get<double>(), 0);
    for (const auto& b : pyridine->data["bonds"]) {
        const Json& p = atoms[b["a"].get<std::size_t>()];
        const Json& q = atoms[b["b"].get<std::size_t>()];
        EXPECT_NEAR(std::hypot(p["x"].get<double>() - q["x"].get<double>(),
                               p["y"].get<double>() - q["y"].get<double>()),
                    1.5, 1e-9);
    }
    std::vector<int> orders;
    for (const auto& b : pyridine->data["bonds"])
        orders.push_back(b.value("order", 1));
    EXPECT_EQ(orders, (std::vector<int>{2, 1, 2, 1, 2, 1}));
    ASSERT_TRUE(find(all, "Thiophene"));
    EXPECT_EQ(find(all, "Thiophene")->data["bonds"][1]["order"], 2);
}

// newDoc before each template resets the undo history, so each stamp is checked to add exactly one
// step.
TEST_F(EngineTest, EveryBuiltInTemplateArmsAndStampsAsOneStep) {
    for (const auto& t : builtinTemplates(engine.getBondLength())) {
        engine.newDoc();
        ASSERT_TRUE(engine.armTemplate(t.data)) << t.name;
        ASSERT_TRUE(engine.stampTemplate(nullptr, 500, 350)) << t.name;
        EXPECT_EQ(engine.mol().atoms.size(), t.data["atoms"].size()) << t.name;
        EXPECT_EQ(undoCount(), 1) << t.name;
    }
    const auto all = builtinTemplates(1);
    const BuiltinTemplate* pmma = find(all, "Poly(methyl methacrylate)");
    ASSERT_TRUE(pmma);
    EXPECT_EQ(engine.mol().brackets.size(), 1u); // the last one stamped is a polymer too
    EXPECT_EQ(pmma->data["brackets"][0]["label"], "n");
}

} // namespace
} // namespace bondscape::test
