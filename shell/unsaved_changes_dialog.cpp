/*
 * A modal prompt with three buttons, Cancel, Discard and Save, that records which one was clicked
 * in choice_. Cancel rejects the dialog while Discard and Save both accept it, so exec's result
 * alone can't tell Discard from Save, and callers read choice(). ask builds the dialog on the
 * stack, runs it and returns that choice.
 */
#include "shell/unsaved_changes_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bondscape {

UnsavedChangesDialog::UnsavedChangesDialog(QWidget* parent) : QDialog(parent) {
    setModal(true);
    setWindowTitle(QStringLiteral("Save changes?"));
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Save changes?"), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    heading->setFont(f);
    auto* text = new QLabel(
        QStringLiteral("Your changes will be lost if you close this document without saving."),
        this);
    text->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    discard_ = new QPushButton(QStringLiteral("Discard"), this);
    // Red text sets Discard apart as the button that throws the changes away.
    discard_->setStyleSheet(QStringLiteral("color: #c0392b;"));
    save_ = new QPushButton(QStringLiteral("Save"), this);
    // Save is the default button and also takes focus at the end, so pressing Enter saves.
    save_->setDefault(true);
    for (QPushButton* b : {cancel_, discard_, save_})
        row->addWidget(b);
    column->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        choice_ = UnsavedChoice::Cancel;
        reject();
    });
    connect(discard_, &QPushButton::clicked, this, [this] {
        choice_ = UnsavedChoice::Discard;
        accept();
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        choice_ = UnsavedChoice::Save;
        accept();
    });
    save_->setFocus();
}

UnsavedChoice UnsavedChangesDialog::ask(QWidget* parent) {
    UnsavedChangesDialog dialog(parent);
    dialog.exec();
    return dialog.choice();
}

} // namespace bondscape
