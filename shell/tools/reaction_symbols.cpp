/*
 * Holds the symbol table behind the reaction symbols bar and the lookup of one entry by its arrow
 * type. symbolTable builds the table once, on its first call: 21 scheme signs and words, then 34
 * Greek letters whose types get a "gr_" prefix, then 7 math signs with a "math_" prefix.
 * symbolEntry searches that table, so the entries it returns live as long as the program.
 */
#include "shell/tools/reaction_symbols.h"

namespace bondscape {

// A function-local static is initialised once, on first use, and every later call returns the same
// vector, which keeps the pointers from symbolEntry valid.
const std::vector<SymbolEntry>& symbolTable() {
    static const std::vector<SymbolEntry> table = [] {
        std::vector<SymbolEntry> t = {
            {"plus", "+", "Plus sign (between reactants / products)"},
            {"delta", "Δ", "Delta — heat"},
            {"hv", "hν", "h·nu — light / photochemical"},
            {"deg", "°", "Degrees (reaction temperature)"},
            {"dplus", "δ⁺", "Delta plus — partial positive charge"},
            {"dminus", "δ⁻", "Delta minus — partial negative charge"},
            {"ddagger", "‡", "Double dagger — transition state / activated complex"},
            {"oplus", "⊕", "Circled plus — cationic centre / charge symbol"},
            {"ominus", "⊖", "Circled minus — anionic centre / charge symbol"},
            {"reflux", "reflux", "Reflux"},
            {"rt", "rt", "Room temperature"},
            {"cat", "cat.", "Catalyst"},
            {"aq", "aq.", "Aqueous"},
            {"conc", "conc.", "Concentrated"},
            {"dil", "dil.", "Dilute"},
            {"excess", "excess", "Excess (reagent used in excess)"},
            {"gasup", "↑", "Gas evolved"},
            {"ppt", "↓", "Precipitate formed"},
            {"hplus", "H⁺", "H+ — acid catalysis"},
            {"ohminus", "OH⁻", "Hydroxide — base"},
            {"radical", "•", "Radical dot"}};
        // The Greek rows are raw UTF-8 triples of name, glyph and tip. The "gr_" prefix keeps the
        // letter "gr_delta" apart from the heat sign "delta" above.
        const char* greek[][3] = {{"alpha", "α", "Alpha"},
                                  {"beta", "β", "Beta"},
                                  {"gamma", "γ", "Gamma"},
                                  {"delta", "δ", "Delta"},
                                  {"epsilon", "ε", "Epsilon"},
                                  {"zeta", "ζ", "Zeta"},
                                  {"eta", "η", "Eta"},
                                  {"theta", "θ", "Theta"},
                                  {"iota", "ι", "Iota"},
                                  {"kappa", "κ", "Kappa"},
                                  {"lambda", "λ", "Lambda"},
                                  {"mu", "μ", "Mu"},
                                  {"nu", "ν", "Nu"},
                                  {"xi", "ξ", "Xi"},
                                  {"omicron", "ο", "Omicron"},
                                  {"pi", "π", "Pi"},
                                  {"rho", "ρ", "Rho"},
                                  {"sigma", "σ", "Sigma"},
                                  {"tau", "τ", "Tau"},
                                  {"upsilon", "υ", "Upsilon"},
                                  {"phi", "φ", "Phi"},
                                  {"chi", "χ", "Chi"},
                                  {"psi", "ψ", "Psi"},
                                  {"omega", "ω", "Omega"},
                                  {"Gamma", "Γ", "Capital Gamma"},
                                  {"Theta", "Θ", "Capital Theta"},
                                  {"Lambda", "Λ", "Capital Lambda"},
                                  {"Xi", "Ξ", "Capital Xi"},
                                  {"Pi", "Π", "Capital Pi"},
                                  {"Sigma", "Σ", "Capital Sigma"},
                                  {"Upsilon", "Υ", "Capital Upsilon"},
                                  {"Phi", "Φ", "Capital Phi"},
                                  {"Psi", "Ψ", "Capital Psi"},
                                  {"Omega", "Ω", "Capital Omega"}};
        // Appended after the scheme signs, keeping the table order. The glyph and tip are decoded
        // from UTF-8, so the type reads, for example, "gr_alpha".
        for (const auto& g : greek)
            t.push_back(
                {QStringLiteral("gr_") + g[0], QString::fromUtf8(g[1]), QString::fromUtf8(g[2])});
        // Math signs get a "math_" prefix, so "pm" is stored as "math_pm".
        const char* math[][3] = {{"pm", "±", "Plus or minus"},
                                 {"mp", "∓", "Minus or plus"},
                                 {"approx", "≈", "Approximately equal"},
                                 {"neq", "≠", "Not equal"},
                                 {"le", "≤", "Less than or equal"},
                                 {"ge", "≥", "Greater than or equal"},
                                 {"inf", "∞", "Infinity"}};
        for (const auto& m : math)
            t.push_back(
                {QStringLiteral("math_") + m[0], QString::fromUtf8(m[1]), QString::fromUtf8(m[2])});
        return t;
    }();
    return table;
}

// Linear scan for the first exact match; null for an unknown type. "delta" finds the heat sign,
// not the Greek letter, whose type is "gr_delta".
const SymbolEntry* symbolEntry(const QString& type) {
    for (const SymbolEntry& e : symbolTable())
        if (e.type == type) return &e;
    return nullptr;
}

} // namespace bondscape
