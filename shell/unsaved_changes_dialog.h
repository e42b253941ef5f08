#pragma once
// "Save changes?": asked before work that was never saved would be lost.
#include "shell/desktop_bridge.h"

#include <QDialog>

class QPushButton;

namespace bondscape {

class UnsavedChangesDialog : public QDialog {
    Q_OBJECT
public:
    explicit UnsavedChangesDialog(QWidget* parent);
    UnsavedChoice choice() const { return choice_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* discardButton() const { return discard_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Shows the dialog modally and answers; closing it counts as Cancel.
    static UnsavedChoice ask(QWidget* parent);

private:
    UnsavedChoice choice_ = UnsavedChoice::Cancel;
    QPushButton* save_;
    QPushButton* discard_;
    QPushButton* cancel_;
};

} // namespace bondscape
