/*
 * Builds a dialog heading row: a label named "dialogHeading" holding the title, a stretch, and a ✕
 * button whose click rejects the dialog. The returned layout has no parent; the caller adds it to
 * the dialog's layout.
 */
#include "shell/dialog_heading.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace bondscape {

QHBoxLayout* closableDialogHeading(QDialog& dialog, const QString& title) {
    auto* head = new QHBoxLayout;
    auto* label = new QLabel(title, &dialog);
    label->setObjectName(QStringLiteral("dialogHeading"));
    head->addWidget(label);
    head->addStretch(1);
    auto* close = new QToolButton(&dialog);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    QObject::connect(close, &QToolButton::clicked, &dialog, &QDialog::reject);
    head->addWidget(close);
    return head;
}

} // namespace bondscape
