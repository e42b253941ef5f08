/*
 * Maps arrow type strings to their drawing shape through one constant table indexed by ArrowKind.
 * arrowKind() finds an entry by its type string, and arrowShape() reads an entry directly by
 * index, which the compile-time check keeps valid.
 */
#include "engine/model/arrow_kind.h"

#include <array>

namespace bondscape {
namespace {

// In the order of ArrowKind.
constexpr std::array<ArrowShape, 12> kArrowShapes = {{
    // kind, type, shaft, heads, bends, alwaysBent, halfHead
    {ArrowKind::Forward, "forward", ArrowShaft::Line, ArrowHeads::End, true, false, false},
    {ArrowKind::Equilibrium, "equil", ArrowShaft::Equilibrium, ArrowHeads::None, false, false,
     false},
    {ArrowKind::Resonance, "reson", ArrowShaft::Line, ArrowHeads::Both, true, false, false},
    {ArrowKind::Retrosynthetic, "retro", ArrowShaft::Retro, ArrowHeads::None, false, false, false},
    {ArrowKind::CurvedReaction, "curvedrxn", ArrowShaft::Line, ArrowHeads::End, true, true, false},
    {ArrowKind::Elbow, "elbow", ArrowShaft::Elbow, ArrowHeads::End, false, false, false},
    {ArrowKind::UTurn, "utype", ArrowShaft::UTurn, ArrowHeads::End, false, false, false},
    {ArrowKind::Photon, "photon", ArrowShaft::Wave, ArrowHeads::End, false, false, false},
    {ArrowKind::Curly, "curved", ArrowShaft::Curly, ArrowHeads::End, false, false, false},
    {ArrowKind::DoubleCurly, "doublecurly", ArrowShaft::Curly, ArrowHeads::Both, false, false,
     false},
    {ArrowKind::Fishhook, "fishhook", ArrowShaft::Curly, ArrowHeads::End, false, false, true},
    {ArrowKind::Symbol, "", ArrowShaft::None, ArrowHeads::None, false, false, false},
}};

// Each entry's kind must equal its index because arrowShape() indexes the table by the enum value.
// Reordering either the enum or the table then breaks the build instead of returning wrong shapes.
constexpr bool tableInOrder() {
    for (std::size_t i = 0; i < kArrowShapes.size(); ++i)
        if (static_cast<std::size_t>(kArrowShapes[i].kind) != i) return false;
    return true;
}
static_assert(tableInOrder(), "kArrowShapes follows the order of ArrowKind");

} // namespace

ArrowKind arrowKind(std::string_view type) {
    // The Symbol entry is skipped since its type is empty, so every type not in the table, the
    // empty string included, maps to Symbol.
    for (const ArrowShape& s : kArrowShapes)
        if (s.kind != ArrowKind::Symbol && s.type == type) return s.kind;
    return ArrowKind::Symbol;
}

const ArrowShape& arrowShape(ArrowKind kind) {
    // Any ArrowKind value within the table maps to its own entry, because the check above keeps
    // index and kind equal.
    return kArrowShapes[static_cast<std::size_t>(kind)];
}

} // namespace bondscape
