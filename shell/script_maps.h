#pragma once
// Superscript and subscript typing for texts: the characters each mode turns a typed one into,
// and converting a selected run (H2O -> H₂O, and back).
#include <QString>
#include <optional>

namespace bondscape {

enum class ScriptMode { None, Superscript, Subscript };

// The scripted form of one typed character, when the mode has one.
std::optional<QChar> scriptedChar(ScriptMode mode, QChar typed);

// Applying a mode to selected text: when every non-blank character is already in the mode's
// scripted form, all of them go back to plain; otherwise each character (taken plain first)
// becomes its scripted form where the mode has one.
QString applyScript(ScriptMode mode, const QString& selected);

} // namespace bondscape
