#pragma once
// How a group label is set in type, as chemists write it: counts as subscripts (NO₂, CF₃),
// a trailing charge as a superscript (SO₃⁻, NH₃⁺), and when the bond arrives from the right
// the group reads backwards so that it still ends at its attachment atom (HO₂C, MeO₂C, F₃C).
// The document keeps the label as typed; only the drawing changes. Plain text, no fonts: the
// drawing measures the runs.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

// The typographic minus (U+2212) that charges are set with.
inline constexpr const char* kMinusSign = "\xe2\x88\x92";

enum class RunKind { Normal, Subscript, Superscript };

struct LabelRun {
    std::string text;
    RunKind kind = RunKind::Normal;
    bool operator==(const LabelRun&) const = default;
};

// One piece of a condensed formula as it is reordered: an atom or group with its count
// ("O2", "Me", "tBu"), or a bracketed group with its count ("(CH3)2").
struct FormulaUnit {
    std::string head;  // as typed, brackets included
    std::string count; // digits after it, may be empty
    bool operator==(const FormulaUnit&) const = default;
};

struct CondensedFormula {
    std::vector<FormulaUnit> units;
    std::string charge; // the trailing charge sign(s) as typed, may be empty
};

// The label read as a condensed formula: element symbols and the common group abbreviations
// (Me, Et, Ph, Boc, TMS, with i/n/s/t prefixes), each with an optional count, bracketed
// groups, and an optional trailing charge. None when some part is not one of these.
std::optional<CondensedFormula> readCondensedFormula(std::string_view label);

// Whether a label that is no known group is still set as one: it reads as a condensed
// formula of more than one piece, or carries a count or a charge ("CO2H", "CH3", "SO3-"),
// and is not a lone element symbol.
bool readsAsGroupFormula(std::string_view label);

// A label laid out in runs, left to right, with the character the bond attaches to.
struct LabelLayoutText {
    std::vector<LabelRun> runs;
    std::size_t attachRun = 0;                  // run holding the attachment character
    std::size_t attachBegin = 0, attachEnd = 0; // its bytes within that run
    // The attachment character itself.
    std::string attachText() const;
};

// The group label in runs: forward it attaches at its first character; reversed (bond from
// the right) its pieces go in the opposite order and it attaches at its last character. A
// label that does not read as a formula keeps its text and order in one run.
LabelLayoutText groupLabelLayout(std::string_view label, bool reversed);

// Whether the bonds arriving at a group label come from its right, given the sum of the
// screen vectors (y down) from the atom to its neighbours: clearly to the right, not almost
// straight above or below.
bool bondArrivesFromRight(double sumX, double sumY);

} // namespace bondscape
