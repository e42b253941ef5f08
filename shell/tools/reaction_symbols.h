#pragma once
// The reaction symbols the Reaction symbols bar offers: the signs and words of reaction
// schemes, then the Greek letters and the math signs.
#include <QString>
#include <vector>

namespace bondscape {

struct SymbolEntry {
    QString type; // the arrow type the symbol is drawn as
    QString glyph;
    QString tip;
};

// In their first order.
const std::vector<SymbolEntry>& symbolTable();
// The entry of a type, or null.
const SymbolEntry* symbolEntry(const QString& type);

} // namespace bondscape
