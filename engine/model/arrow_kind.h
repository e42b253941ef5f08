#pragma once
// Arrow kinds. The document names an arrow's type with a string ("forward",
// "curved", "plus",
// ...), and keeps that string as it was written; code decides by the kind the
// string names, and reads what each kind draws from one table that geometry,
// drawing and the tools share.
#include <cstdint>
#include <string_view>

namespace bondscape {

enum class ArrowKind : std::uint8_t {
    Forward,        // "forward"
    Equilibrium,    // "equil"
    Resonance,      // "reson"
    Retrosynthetic, // "retro"
    CurvedReaction, // "curvedrxn"
    Elbow,          // "elbow"
    UTurn,          // "utype"
    Photon,         // "photon"
    Curly,          // "curved"
    DoubleCurly,    // "doublecurly"
    Fishhook,       // "fishhook"
    Symbol,         // every other type: a point symbol, named by its type ("plus",
                    // "delta", ...)
};

// The shaft a kind draws, which its hit test follows.
enum class ArrowShaft : std::uint8_t {
    Line,        // straight, or bent by its bow
    Equilibrium, // two offset shafts, each ending in one barb
    Retro,       // the open double shaft closed by a chevron
    Elbow,       // along the screen's axes: across, then up or down to the head
    UTurn,       // out to the right of both ends and back
    Wave,        // a sine wave that dies away before the head
    Curly,       // the mechanism arrow's cubic between anchors
    None,        // a point symbol: a mark at one point
};

// Where a kind has heads of the arrow's head shape.
enum class ArrowHeads : std::uint8_t {
    None, // the shaft draws its own ends (barbs, chevron) or there is no shaft
    End,  // at the head end
    Both, // at both ends
};

struct ArrowShape {
    ArrowKind kind;
    std::string_view type; // the document's name of the kind; empty for point symbols
    ArrowShaft shaft;
    ArrowHeads heads;
    bool bends;      // a bow bends the shaft (reaction arrows that draw one line)
    bool alwaysBent; // bent without a bow too, with a handle at the bend's peak
    bool halfHead;   // the head is a single barb: one electron moves

    // A curly (mechanism) arrow: drawn by the curly-arrow tool, its ends on
    // atoms, bonds and electrons; every other kind belongs to the reaction tool.
    bool mechanism() const { return shaft == ArrowShaft::Curly; }
    // A point symbol: placed by one click, both ends the same free point.
    bool symbol() const { return shaft == ArrowShaft::None; }
};

// The kind a document type names; a type no kind claims names a point symbol,
// so that an unknown type is drawn as one and written back as it was read.
ArrowKind arrowKind(std::string_view type);
const ArrowShape& arrowShape(ArrowKind kind);
inline const ArrowShape& arrowShapeOf(std::string_view type) {
    return arrowShape(arrowKind(type));
}
// The document's name of a kind (empty for Symbol, whose types are the symbols'
// own names).
inline std::string_view arrowTypeName(ArrowKind kind) {
    return arrowShape(kind).type;
}

} // namespace bondscape
