#include "engine/render/label_typography.h"

#include "engine/model/ascii.h"
#include "engine/chemistry/elements.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bondscape {
namespace {

// Group abbreviations read as one piece, longest first so that TBDMS wins over TBS.
constexpr std::array<std::string_view, 25> kAbbreviations = {
    "TBDMS", "TIPS", "Fmoc", "TBS", "TMS", "TES", "Boc", "Cbz", "Piv", "Mes", "Tol", "Me", "Et",
    "Pr",    "Bu",   "Ph",   "Bn",  "Bz",  "Ac",  "Ts",  "Ms",  "Tf",  "Tr",  "Cy",  "Ns"};

// Length of the UTF-8 character starting at byte i.
std::size_t charLength(std::string_view s, std::size_t i) {
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// Start of the last UTF-8 character of s (s not empty).
std::size_t lastCharStart(std::string_view s) {
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    return i;
}

// Length of the abbreviation or element symbol at i; 0 when there is none.
std::size_t headAt(std::string_view s, std::size_t i) {
    for (std::string_view abbr : kAbbreviations)
        if (s.substr(i, abbr.size()) == abbr &&
            (i + abbr.size() == s.size() || !isLower(s[i + abbr.size()])))
            return abbr.size();
    if (i < s.size() && isUpper(s[i])) {
        if (i + 1 < s.size() && isLower(s[i + 1]) && elementInfo(s.substr(i, 2))) return 2;
        if (elementInfo(s.substr(i, 1))) return 1;
    }
    return 0;
}

bool abbreviationAt(std::string_view s, std::size_t i) {
    return std::any_of(kAbbreviations.begin(), kAbbreviations.end(), [&](std::string_view abbr) {
        return s.substr(i, abbr.size()) == abbr &&
               (i + abbr.size() == s.size() || !isLower(s[i + abbr.size()]));
    });
}

std::optional<std::vector<FormulaUnit>> readUnits(std::string_view s) {
    std::vector<FormulaUnit> units;
    std::size_t i = 0;
    while (i < s.size()) {
        FormulaUnit u;
        const char c = s[i];
        if (c == '(' || c == '[') {
            const char close = c == '(' ? ')' : ']';
            int depth = 0;
            std::size_t j = i;
            for (; j < s.size(); ++j) {
                if (s[j] == c) ++depth;
                if (s[j] == close && --depth == 0) break;
            }
            if (j >= s.size() || j == i + 1) return std::nullopt;
            if (!readUnits(s.substr(i + 1, j - i - 1))) return std::nullopt;
            u.head = std::string(s.substr(i, j - i + 1));
            i = j + 1;
        } else if ((c == 'i' || c == 'n' || c == 's' || c == 't') && i + 1 < s.size() &&
                   isUpper(s[i + 1]) && abbreviationAt(s, i + 1)) {
            // iPr, tBu, nBu, sBu: the prefix belongs to the group it names.
            const std::size_t n = headAt(s, i + 1);
            u.head = std::string(s.substr(i, n + 1));
            i += n + 1;
        } else {
            const std::size_t n = headAt(s, i);
            if (n == 0) return std::nullopt;
            u.head = std::string(s.substr(i, n));
            i += n;
        }
        while (i < s.size() && isDigit(s[i]))
            u.count += s[i++];
        units.push_back(std::move(u));
    }
    if (units.empty()) return std::nullopt;
    return units;
}

// The head's text in runs: digits inside a bracketed group are counts too.
void appendText(std::vector<LabelRun>& runs, std::string_view text, RunKind kind) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().kind == kind)
        runs.back().text += text;
    else
        runs.push_back(LabelRun{std::string(text), kind});
}

void appendHead(std::vector<LabelRun>& runs, std::string_view head) {
    std::size_t i = 0;
    while (i < head.size()) {
        std::size_t j = i;
        const bool digits = isDigit(head[i]);
        while (j < head.size() && isDigit(head[j]) == digits)
            ++j;
        appendText(runs, head.substr(i, j - i), digits ? RunKind::Subscript : RunKind::Normal);
        i = j;
    }
}

// The run and byte within it at a byte offset of the runs' joined text.
void locate(const LabelLayoutText& l, std::size_t offset, std::size_t& run, std::size_t& at) {
    for (std::size_t r = 0; r < l.runs.size(); ++r) {
        if (offset < l.runs[r].text.size()) {
            run = r;
            at = offset;
            return;
        }
        offset -= l.runs[r].text.size();
    }
    run = l.runs.empty() ? 0 : l.runs.size() - 1;
    at = 0;
}

// The first letter of a head: an opening bracket is not where a bond meets the group.
std::size_t firstLetter(std::string_view head) {
    std::size_t i = 0;
    while (i < head.size() && (head[i] == '(' || head[i] == '['))
        ++i;
    return i < head.size() ? i : 0;
}

} // namespace

std::optional<CondensedFormula> readCondensedFormula(std::string_view label) {
    CondensedFormula f;
    std::string_view body = label;
    // The trailing charge: '+', '-' or the minus sign, repeated or not.
    while (!body.empty()) {
        if (body.back() == '+' || body.back() == '-') {
            f.charge.insert(0, 1, body.back());
            body.remove_suffix(1);
        } else if (body.size() >= 3 && body.substr(body.size() - 3) == kMinusSign) {
            f.charge.insert(0, kMinusSign);
            body.remove_suffix(3);
        } else {
            break;
        }
    }
    auto units = readUnits(body);
    if (!units) return std::nullopt;
    f.units = std::move(*units);
    return f;
}

bool readsAsGroupFormula(std::string_view label) {
    if (label.empty() || elementInfo(label)) return false;
    const auto f = readCondensedFormula(label);
    if (!f) return false;
    const bool counted = std::any_of(f->units.begin(), f->units.end(),
                                     [](const FormulaUnit& u) { return !u.count.empty(); });
    return f->units.size() > 1 || counted || !f->charge.empty();
}

std::string LabelLayoutText::attachText() const {
    if (attachRun >= runs.size()) return {};
    const std::string& t = runs[attachRun].text;
    if (attachBegin >= t.size()) return {};
    return t.substr(attachBegin, attachEnd - attachBegin);
}

LabelLayoutText groupLabelLayout(std::string_view label, bool reversed) {
    LabelLayoutText out;
    if (label.empty()) return out;
    const auto formula = readCondensedFormula(label);
    if (!formula) {
        // Kept as typed; the bond meets its first or, from the right, its last character.
        out.runs.push_back(LabelRun{std::string(label), RunKind::Normal});
        out.attachBegin = reversed ? lastCharStart(label) : 0;
        out.attachEnd = out.attachBegin + charLength(label, out.attachBegin);
        return out;
    }
    std::vector<FormulaUnit> units = formula->units;
    // The charge is written as the typographic sign.
    std::string charge;
    for (std::size_t i = 0; i < formula->charge.size();) {
        if (formula->charge[i] == '-') {
            charge += kMinusSign;
            ++i;
        } else if (formula->charge[i] == '+') {
            charge += '+';
            ++i;
        } else {
            charge += formula->charge.substr(i, 3);
            i += 3;
        }
    }
    if (reversed) {
        std::reverse(units.begin(), units.end());
        appendText(out.runs, charge, RunKind::Superscript);
    }
    // The attachment is the first written piece, which ends the label when reversed.
    const std::size_t attachUnit = reversed ? units.size() - 1 : 0;
    std::size_t attachOffset = 0, attachLength = 1;
    for (std::size_t u = 0; u < units.size(); ++u) {
        if (u == attachUnit) {
            std::size_t before = 0;
            for (const LabelRun& r : out.runs)
                before += r.text.size();
            const std::string& head = units[u].head;
            if (elementInfo(head)) {
                // An element symbol is the attachment atom, both its letters.
                attachOffset = before;
                attachLength = head.size();
            } else {
                const std::size_t at = reversed ? lastCharStart(head) : firstLetter(head);
                attachOffset = before + at;
                attachLength = charLength(head, at);
            }
        }
        appendHead(out.runs, units[u].head);
        appendText(out.runs, units[u].count, RunKind::Subscript);
    }
    if (!reversed) appendText(out.runs, charge, RunKind::Superscript);
    locate(out, attachOffset, out.attachRun, out.attachBegin);
    out.attachEnd = out.attachBegin + attachLength;
    return out;
}

bool bondArrivesFromRight(double sumX, double sumY) {
    const double len = std::hypot(sumX, sumY);
    return std::isfinite(len) && len > 1e-9 && sumX > 0.2 * len;
}

} // namespace bondscape
