#pragma once
// The heading row of the editor's larger dialogs: the title on the left, a ✕ that closes the
// dialog (as Escape does) on the right.
#include <QString>

class QDialog;
class QHBoxLayout;

namespace bondscape {

QHBoxLayout* closableDialogHeading(QDialog& dialog, const QString& title);

} // namespace bondscape
