/*
 * Turns key events into shortcut text such as "Ctrl+Shift+Z" and offers helpers to compare such
 * texts, reject reserved ones and format them for display. keyText drops pure modifier presses,
 * takes the key's name from keyName and puts the modifiers in front in a fixed order: Ctrl, Alt,
 * Shift. displayedKeyText splits a stored text back into parts, keeping a trailing "+" key whole.
 */
#include "shell/key_text.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>

namespace bondscape {
namespace {

// A press of a modifier alone names no shortcut, so keyText returns empty until a real key comes.
bool isModifierKey(int key) {
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_Super_L ||
           key == Qt::Key_Super_R || key == Qt::Key_CapsLock;
}

// Tries named keys first, then F-keys, printable ASCII key codes, the event's text, and finally
// non-ASCII key codes; an empty result means the key has no name.
QString keyName(const QKeyEvent& event) {
    const int key = event.key();
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral("Space");
    case Qt::Key_Escape:
        return QStringLiteral("Escape");
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    case Qt::Key_Backspace:
        return QStringLiteral("Backspace");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QStringLiteral("Tab");
    case Qt::Key_Left:
        return QStringLiteral("ArrowLeft");
    case Qt::Key_Right:
        return QStringLiteral("ArrowRight");
    case Qt::Key_Up:
        return QStringLiteral("ArrowUp");
    case Qt::Key_Down:
        return QStringLiteral("ArrowDown");
    default:
        break;
    }
    // Qt's F-key codes are consecutive: Key_F12 gives "F12".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    // With Ctrl held the event's text is a control character; the key code still names the
    // printable key the user pressed.
    if (key >= 0x20 && key < 0x7f) return QString(QChar(key)).toUpper();
    // Used for non-ASCII keys whose text is one printable character.
    const QString text = event.text();
    if (text.size() == 1 && text.at(0).isPrint()) return text.toUpper();
    // Codes from 0x1000000 up are Qt's special keys, not characters, so they get no name here.
    if (key > 0x7f && key < 0x1000000) {
        const char32_t code = static_cast<char32_t>(key);
        return QString::fromUcs4(&code, 1).toUpper();
    }
    return {};
}

} // namespace

QString keyText(const QKeyEvent& event) {
    if (isModifierKey(event.key())) return {};
    QString key = keyName(event);
    if (key.isEmpty()) return {};
    const Qt::KeyboardModifiers mods = event.modifiers();
    QStringList parts;
    // Meta is folded into Ctrl, so both modifiers give the same text.
    if (mods & (Qt::ControlModifier | Qt::MetaModifier)) parts << QStringLiteral("Ctrl");
    if (mods & Qt::AltModifier) parts << QStringLiteral("Alt");
    // For these three keys Shift is left out: Shift with "?" reads "?", while Ctrl+Shift+z reads
    // "Ctrl+Shift+Z".
    const bool shiftless = key == "+" || key == "_" || key == "?";
    if ((mods & Qt::ShiftModifier) && !shiftless) parts << QStringLiteral("Shift");
    parts << key;
    return parts.join('+');
}

// Case is ignored, so "ctrl+z" matches "Ctrl+Z".
bool sameKeyText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isReservedKeyText(const QString& text) {
    return sameKeyText(text, QStringLiteral("Alt+F4")) ||
           sameKeyText(text, QStringLiteral("Ctrl+Alt+Delete"));
}

// "Ctrl+Shift+A" becomes "Ctrl + Shift + A"; "Ctrl++" becomes "Ctrl + +"; a lone "+" stays "+".
QString displayedKeyText(const QString& text) {
    if (text.isEmpty()) return {};
    // The last part is the key and may itself be "+" ("Ctrl++").
    QStringList parts;
    QString rest = text;
    QString key;
    if (rest.endsWith('+') && (rest.size() == 1 || rest.at(rest.size() - 2) == '+')) {
        key = QStringLiteral("+");
        rest.chop(rest.size() == 1 ? 1 : 2);
    } else {
        // With no "+" the cut is -1, so the whole text is the key and there are no modifier parts.
        const qsizetype cut = rest.lastIndexOf('+');
        key = rest.mid(cut + 1);
        rest = cut < 0 ? QString() : rest.left(cut);
    }
    if (!rest.isEmpty()) parts = rest.split('+');
#ifdef Q_OS_MACOS
    for (QString& p : parts)
        if (p == "Ctrl") p = QStringLiteral("Cmd");
#endif
    parts << key;
    return parts.join(QStringLiteral(" + "));
}

} // namespace bondscape
