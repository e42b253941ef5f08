/*
 * Turns element counts into ordered formulas and their text and JSON forms, reads formula text
 * back into counts, and sums masses from the element table. orderedFormula fixes the order (C,
 * then H, then the other keys in map order), and formulaText and formulaJson keep it.
 */
#include "engine/chemistry/formula.h"

#include "engine/chemistry/elements.h"

#include <algorithm>

namespace bondscape {

Formula orderedFormula(const ElementCounts& counts) {
    Formula out;
    auto take = [&](const char* sym) {
        auto it = counts.find(sym);
        // Only a zero count is dropped; any other count, negative ones included, is kept.
        if (it != counts.end() && it->second != 0) out.push_back({it->first, it->second});
    };
    take("C");
    take("H");
    for (const auto& [sym, n] : counts)
        if (n != 0 && sym != "C" && sym != "H") out.push_back({sym, n});
    return out;
}

std::string formulaText(const Formula& formula) {
    std::string s;
    for (const auto& e : formula) {
        s += e.symbol;
        if (e.count > 1) s += std::to_string(e.count);
    }
    return s;
}

Json formulaJson(const Formula& formula) {
    Json out = Json::array();
    for (const auto& e : formula)
        out.push_back(Json::array({e.symbol, e.count}));
    return out;
}

ElementCounts parseFormulaText(std::string_view in) {
    // Subscript digits ₀..₉ are U+2080..U+2089: E2 82 80..89 in UTF-8.
    std::string text;
    // A first pass turns subscript digits into ASCII and drops white space, so "C₂ H₅" becomes
    // "C2H5" before tokenising.
    for (std::size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // The i + 2 < size test makes sure all three bytes of the subscript sequence exist before
        // they are read.
        if (c == 0xE2 && i + 2 < in.size() && static_cast<unsigned char>(in[i + 1]) == 0x82) {
            unsigned char d = static_cast<unsigned char>(in[i + 2]);
            if (d >= 0x80 && d <= 0x89) {
                text += static_cast<char>('0' + (d - 0x80));
                i += 2;
                continue;
            }
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') continue;
        text += static_cast<char>(c);
    }
    ElementCounts counts;
    std::size_t i = 0;
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (i < text.size()) {
        // Any character that cannot start a token, such as a digit, a lower-case letter or a
        // bracket, discards everything, so "2H" and "C(H)" give empty counts.
        if (!upper(text[i])) return {};
        std::string sym(1, text[i++]);
        if (i < text.size() && lower(text[i])) sym += text[i++];
        long long n = 0;
        bool anyDigit = false;
        while (i < text.size() && digit(text[i])) {
            anyDigit = true;
            // Clamping at each digit keeps a long run of digits from overflowing long long.
            n = std::min<long long>(n * 10 + (text[i++] - '0'), 1'000'000'000);
        }
        // Repeated symbols add up: "CH3CH3" gives C 2 and H 6. The symbol is not checked against
        // the element table.
        long long total = counts[sym] + (anyDigit ? n : 1);
        counts[sym] = static_cast<int>(std::min<long long>(total, 1'000'000'000));
    }
    return counts;
}

double massOfCounts(const ElementCounts& counts) {
    double m = 0;
    for (const auto& [sym, n] : counts)
        if (const ElementInfo* e = elementInfo(sym)) m += e->mass * n;
    return m;
}

} // namespace bondscape
