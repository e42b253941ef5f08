/*
 * Maps characters between plain and scripted forms through two paired strings per mode, searched
 * by position in either direction. A typed character goes from plain to scripted. A selection is
 * either turned back to plain as a whole or turned scripted as a whole, depending on what it
 * already holds.
 */
#include "shell/script_maps.h"

namespace bondscape {
namespace {

struct Map {
    const char16_t* plain;
    const char16_t* scripted;
};

// Index by index: plain[i] -> scripted[i].
const Map& mapFor(ScriptMode mode) {
    static const Map super{u"0123456789+-ni", u"⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻ⁿⁱ"};
    static const Map sub{u"0123456789+-aeoxhnpst", u"₀₁₂₃₄₅₆₇₈₉₊₋ₐₑₒₓₕₙₚₛₜ"};
    return mode == ScriptMode::Superscript ? super : sub;
}

std::optional<QChar> lookup(const char16_t* from, const char16_t* to, QChar c) {
    // The loop stops at the terminating zero. A match at index i maps to the other string's
    // character at i, so both strings of a pair must be the same length.
    for (int i = 0; from[i]; ++i)
        if (from[i] == c.unicode()) return QChar(to[i]);
    return std::nullopt;
}

} // namespace

std::optional<QChar> scriptedChar(ScriptMode mode, QChar typed) {
    if (mode == ScriptMode::None) return std::nullopt;
    const Map& m = mapFor(mode);
    return lookup(m.plain, m.scripted, typed);
}

QString applyScript(ScriptMode mode, const QString& selected) {
    if (mode == ScriptMode::None) return selected;
    const Map& m = mapFor(mode);
    int convertible = 0, scripted = 0;
    for (QChar c : selected) {
        if (c.isSpace()) continue;
        ++convertible;
        if (lookup(m.scripted, m.plain, c)) ++scripted;
    }
    // Blanks are left out of the count, so an all-blank selection has convertible 0 and is never
    // toggled off. Example: subscript over "₂₃" counts 2 of 2 and goes back to "23", while "H₂"
    // counts 1 of 2 and stays "H₂".
    const bool toggleOff = convertible > 0 && scripted == convertible;
    QString out;
    out.reserve(selected.size());
    for (QChar c : selected) {
        const QChar plain = lookup(m.scripted, m.plain, c).value_or(c);
        out += toggleOff ? plain : lookup(m.plain, m.scripted, plain).value_or(plain);
    }
    return out;
}

} // namespace bondscape
