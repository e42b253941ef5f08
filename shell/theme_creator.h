#pragma once
// The theme creator: every field of a theme in five sections (identity; bonds and atoms;
// arrows; grid and typography; colour overrides), picture tiles for caps, joins, heads, dash
// and grid styles, and a proof sheet redrawn on every input. Save stores the theme (new, or in
// place of the edited one) without applying it; Cancel, ✕ and Escape leave everything as it was.
#include "engine/themes/theme_record.h"

#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QSlider;

namespace bondscape {

class ThemeController;
class ThemeProofView;

// A button showing a colour; a click asks for another.
class ColourField;

// One row of picture tiles, one per option; exactly one is checked.
class TilePicker;

class ThemeCreator : public QDialog {
    Q_OBJECT
public:
    // `editing` is the saved theme to edit, or null for a new one.
    ThemeCreator(ThemeController& themes, const ThemeRecord* editing, QWidget* parent = nullptr);

    // The record the form describes.
    ThemeRecord themeFromForm() const;
    void save();

    // For tests and scripted use.
    QLineEdit* nameField() const { return name_; }
    QCheckBox* darkBox() const { return dark_; }
    QDoubleSpinBox* bondWidthField() const { return bondW_; }
    QLineEdit* marginField() const { return margin_; }
    QSlider* sketchSlider() const { return sketch_; }
    QCheckBox* overrideBox(const QString& field) const;
    ColourField* colourField(const QString& field) const;
    TilePicker* tiles(const QString& field) const;
    ThemeProofView* preview() const { return preview_; }
    QPushButton* saveButton() const { return saveButton_; }

private:
    void fill(const ThemeRecord* t);
    void refresh();
    QWidget* section(const QString& title, QFormLayout*& form);

    ThemeController& themes_;
    std::string key_;
    QLineEdit* name_ = nullptr;
    QCheckBox* dark_ = nullptr;
    ColourField* accent_ = nullptr;
    QDoubleSpinBox* bondW_ = nullptr;
    QDoubleSpinBox* atomSize_ = nullptr;
    QLineEdit* margin_ = nullptr;
    QLineEdit* bondGap_ = nullptr;
    QLineEdit* wedge_ = nullptr;
    QSlider* sketch_ = nullptr;
    QComboBox* weight_ = nullptr;
    QDoubleSpinBox* shaft_ = nullptr;
    QDoubleSpinBox* headScale_ = nullptr;
    QComboBox* labelFont_ = nullptr;
    QComboBox* symbolFont_ = nullptr;
    QDoubleSpinBox* textSize_ = nullptr;
    QComboBox* textFont_ = nullptr;
    QComboBox* align_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QCheckBox* underline_ = nullptr;
    std::map<QString, TilePicker*> tiles_;
    // Colour overrides by record field (bondColor … grid, and el-<symbol> for elements).
    std::map<QString, std::pair<QCheckBox*, ColourField*>> overrides_;
    ThemeProofView* preview_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    bool filling_ = false;
};

class ColourField : public QWidget {
    Q_OBJECT
public:
    explicit ColourField(QColor initial, QWidget* parent = nullptr);
    QColor colour() const { return colour_; }
    void setColour(const QColor& c);

Q_SIGNALS:
    void changed();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QColor colour_;
};

class TilePicker : public QWidget {
    Q_OBJECT
public:
    // `paint` draws one option's picture into a square of the given size.
    TilePicker(const std::vector<ThemeChoice>& choices,
               std::function<void(QPainter&, const QString& value, int size)> paint,
               QWidget* parent = nullptr);
    QString value() const;
    void setValue(const QString& value);
    QAbstractButton* tile(const QString& value) const;

Q_SIGNALS:
    void changed();

private:
    QButtonGroup* group_;
    std::vector<QString> values_;
};

} // namespace bondscape
