/*
 * Runs one structure lookup at a time through Engine::importStructureByQuery, using the kind
 * picked in the combo box ("iupac", "smiles" or "cas") and the typed query. While a lookup runs,
 * setBusy disables the inputs and turns Cancel into Stop, and reject asks the StructureLookup to
 * cancel instead of closing the dialog. The completion callback clears the busy state. It then
 * either emits armed and accepts, or shows the error text in the status label.
 */
#include "shell/lookup_dialog.h"

#include "engine/facade/engine.h"
#include "host/structure_lookup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace bondscape {

LookupDialog::LookupDialog(Engine& engine, StructureLookup& lookup, QWidget* parent)
    : QDialog(parent), engine_(engine), lookup_(lookup) {
    setWindowTitle(QStringLiteral("Add structure from PubChem"));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    kind_ = new QComboBox(this);
    // The item data is the kind string handed to the engine; the visible text is only for the
    // user.
    kind_->addItem(QStringLiteral("Name"), QStringLiteral("iupac"));
    kind_->addItem(QStringLiteral("SMILES"), QStringLiteral("smiles"));
    kind_->addItem(QStringLiteral("CAS number"), QStringLiteral("cas"));
    query_ = new QLineEdit(this);
    query_->setPlaceholderText(QStringLiteral("Name, SMILES or CAS number"));
    query_->setMinimumWidth(320);
    row->addWidget(kind_);
    row->addWidget(query_, 1);
    column->addLayout(row);
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText); // answers from the service are never markup
    status_->setWordWrap(true);
    column->addWidget(status_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    go_ = new QPushButton(QStringLiteral("Look up"), this);
    go_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(go_);
    column->addLayout(buttons);
    connect(go_, &QPushButton::clicked, this, &LookupDialog::start);
    // Return in the field and the button both call start, whose busy check keeps a second trigger
    // from starting a second lookup.
    connect(query_, &QLineEdit::returnPressed, this, &LookupDialog::start);
    connect(cancel_, &QPushButton::clicked, this, &LookupDialog::reject);
}

void LookupDialog::setBusy(bool busy) {
    busy_ = busy;
    go_->setEnabled(!busy);
    query_->setEnabled(!busy);
    kind_->setEnabled(!busy);
    cancel_->setText(busy ? QStringLiteral("Stop") : QStringLiteral("Cancel"));
}

void LookupDialog::start() {
    if (busy_) return;
    setBusy(true);
    status_->setText(QStringLiteral("Looking up on PubChem…"));
    // The callback may arrive after the dialog is gone. The QPointer turns null in that case, and
    // the callback then does nothing.
    QPointer<LookupDialog> self(this);
    engine_.importStructureByQuery(kind_->currentData().toString().toStdString(),
                                   query_->text().toStdString(), [self](const Json& result) {
                                       if (!self) return;
                                       self->setBusy(false);
                                       // A result without "ok" counts as a failure. A missing
                                       // "error" falls back to the fixed message below, and a
                                       // missing "atomCount" is sent as 0.
                                       if (result.value("ok", false)) {
                                           self->status_->clear();
                                           Q_EMIT self->armed(result.value("atomCount", 0));
                                           self->accept();
                                           return;
                                       }
                                       self->status_->setText(QString::fromStdString(
                                           result.value("error", std::string("Could not add that "
                                                                             "structure."))));
                                   });
}

void LookupDialog::reject() {
    // The first press stops a running lookup; the next closes the dialog.
    if (busy_) {
        // busy_ stays set because only the lookup's callback clears it. Until that callback runs,
        // each further press calls cancel again rather than closing.
        lookup_.cancel();
        return;
    }
    QDialog::reject();
}

} // namespace bondscape
