#pragma once
// Element counts and formulas: C first, then H, then the other symbols in character-code
// order ("C8H10N4O2", "H2O", "HCl", "BrClN").
#include "engine/model/json.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

// Counts by symbol. std::map orders the keys by character code.
using ElementCounts = std::map<std::string, int, std::less<>>;

struct FormulaEntry {
    std::string symbol;
    int count = 0;
    bool operator==(const FormulaEntry&) const = default;
};
using Formula = std::vector<FormulaEntry>;

// The ordered formula of the counts; symbols with a zero count are left out.
Formula orderedFormula(const ElementCounts& counts);

// "C8H10N4O2": each symbol, followed by its count when that exceeds 1.
std::string formulaText(const Formula& formula);

// [["C", 8], ["H", 10], ...]
Json formulaJson(const Formula& formula);

// Reads formula text such as "C4H8O" or "C₂H₅" (subscript digits and white space allowed):
// tokens of an upper-case letter, an optional lower-case letter and optional digits (missing
// digits count 1, repeated symbols add up). Text that is not made entirely of such tokens
// gives empty counts.
ElementCounts parseFormulaText(std::string_view text);

// Mass of the counts with the element table's masses; unknown symbols count 0.
double massOfCounts(const ElementCounts& counts);

} // namespace bondscape
