// Arrow kinds as the document names them: each type reads as its kind, with what that kind
// draws, and back; a type no kind claims is a point symbol that a document carries unchanged.
#include "engine/model/arrow_kind.h"
#include "engine/geometry/arrow_curve.h"
#include "engine/model/settings.h"
#include "support/engine_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// One row per type: its kind, the mechanism and symbol flags, its heads, and whether rxnBends is
// true with no bow and with a bow of 0.2.
TEST(ArrowKind, EachTypeReadsAsItsKindWithWhatThatKindDraws) {
    struct Case {
        const char* type;
        ArrowKind kind;
        bool mechanism, symbol;
        ArrowHeads heads;
        bool bentWithoutBow, bentByBow;
    };
    using K = ArrowKind;
    using H = ArrowHeads;
    // The last four rows show that a change of case, a trailing space or an empty name all read as
    // a symbol.
    const Case cases[] = {
        {"forward", K::Forward, false, false, H::End, false, true},
        {"equil", K::Equilibrium, false, false, H::None, false, false},
        {"reson", K::Resonance, false, false, H::Both, false, true},
        {"retro", K::Retrosynthetic, false, false, H::None, false, false},
        {"curvedrxn", K::CurvedReaction, false, false, H::End, true, true},
        {"elbow", K::Elbow, false, false, H::End, false, false},
        {"utype", K::UTurn, false, false, H::End, false, false},
        {"photon", K::Photon, false, false, H::End, false, false},
        {"curved", K::Curly, true, false, H::End, false, false},
        {"doublecurly", K::DoubleCurly, true, false, H::Both, false, false},
        {"fishhook", K::Fishhook, true, false, H::End, false, false},
        {"plus", K::Symbol, false, true, H::None, false, false},
        {"gr_Omega", K::Symbol, false, true, H::None, false, false},
        // Types no kind claims: symbols too, names compared exactly.
        {"zigzag", K::Symbol, false, true, H::None, false, false},
        {"Forward", K::Symbol, false, true, H::None, false, false},
        {"curved ", K::Symbol, false, true, H::None, false, false},
        {"", K::Symbol, false, true, H::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(arrowKind(c.type), c.kind);
        const ArrowShape& shape = arrowShapeOf(c.type);
        EXPECT_EQ(shape.kind, c.kind);
        EXPECT_EQ(shape.heads, c.heads);
        EXPECT_EQ(isMechanismArrowType(c.type), c.mechanism);
        EXPECT_EQ(isPointSymbolType(c.type), c.symbol);
        // The arrow starts with no bow, so the first rxnBends call sees only the type.
        Arrow ar;
        ar.type = c.type;
        EXPECT_EQ(rxnBends(ar), c.bentWithoutBow);
        ar.bow = 0.2;
        EXPECT_EQ(rxnBends(ar), c.bentByBow);
        // Every kind except Symbol turns back into exactly the type name it was read from.
        if (c.kind != K::Symbol) {
            EXPECT_EQ(arrowTypeName(c.kind), c.type);
        }
    }
    EXPECT_EQ(arrowTypeName(K::Symbol), "");
    // Kinds are counted from 0 up to Symbol, so every kind up to and including Symbol must have at
    // least one row in the table.
    for (int k = 0; k <= static_cast<int>(K::Symbol); ++k)
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases),
                                [&](const Case& c) { return static_cast<int>(c.kind) == k; }))
            << "kind " << k << " has no case";
}

class ArrowKindDocumentTest : public test::EngineTest {};

// The zigzag arrow starts and ends at the same point, and the curved arrow is a known mechanism
// type, for contrast.
TEST_F(ArrowKindDocumentTest, AnUnknownTypeIsDrawnAsAQueriedSymbolAndSavedAsItWasRead) {
    load(R"({"atoms":[],"bonds":[],"arrows":[
        {"type":"zigzag","from":{"kind":"free","x":0,"y":0},"to":{"kind":"free","x":0,"y":0}},
        {"type":"curved","from":{"kind":"free","x":2,"y":0},"to":{"kind":"free","x":4,"y":0}}]})");
    const Json saved = engine.exportDoc();
    const Json& arrows = saved["mol"]["arrows"];
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_EQ(arrows[0]["type"], "zigzag");
    EXPECT_EQ(arrows[1]["type"], "curved");
    // The unknown type is drawn as a text element holding a single "?".
    EXPECT_NE(engine.exportSVG().find(">?</text>"), std::string::npos);

    // Opening what was saved gives the same sheet again.
    ASSERT_TRUE(engine.importDoc(saved));
    EXPECT_EQ(engine.exportDoc()["mol"], saved["mol"]);
}

} // namespace
} // namespace bondscape
