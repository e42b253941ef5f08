#pragma once
// "Add structure from PubChem": a name, SMILES string or CAS number looked up while the window
// stays responsive; the answer is armed on the template tool for the next click.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bondscape {

class Engine;
class StructureLookup;

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    LookupDialog(Engine& engine, StructureLookup& lookup, QWidget* parent);

    QLineEdit* queryField() const { return query_; }
    QComboBox* kindBox() const { return kind_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* lookUpButton() const { return go_; }

Q_SIGNALS:
    // The structure is armed; the window says where it goes.
    void armed(int atomCount);

protected:
    void reject() override;

private:
    void start();
    void setBusy(bool busy);

    Engine& engine_;
    StructureLookup& lookup_;
    QLineEdit* query_;
    QComboBox* kind_;
    QLabel* status_;
    QPushButton* go_;
    QPushButton* cancel_;
    bool busy_ = false;
};

} // namespace bondscape
