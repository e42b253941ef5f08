#pragma once
// The application's look: one style sheet per appearance, and the text colour icons are
// tinted with.
#include <QColor>
#include <QString>

namespace bondscape {

enum class Appearance { Light, Dark };

QString appStyleSheet(Appearance appearance);
QColor iconColor(Appearance appearance);

} // namespace bondscape
