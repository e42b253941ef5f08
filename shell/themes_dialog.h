#pragma once
// The Themes dialog: one card per built-in and saved theme with its proof sheet, name, rule and
// legend, the card in use marked; a click applies the theme and closes the dialog. Saved themes
// can be edited and deleted, and the last card opens the theme creator.
#include <QDialog>
#include <QStringList>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace bondscape {

class ThemeController;
struct ThemeRecord;

class ThemesDialog : public QDialog {
    Q_OBJECT
public:
    // `darkAppearance` tints the card names for the dark window.
    ThemesDialog(ThemeController& themes, bool darkAppearance, QWidget* parent = nullptr);

    // The theme keys of the cards, in order.
    QStringList cardKeys() const;
    QString countText() const;

    void chooseTheme(const QString& key); // applies it and closes
    void deleteTheme(const QString& key);
    // Opens the theme creator for a new theme (empty key) or a saved one.
    void openCreator(const QString& key);

private:
    void rebuild();
    QWidget* makeCard(const ThemeRecord& theme, bool current);
    QWidget* makeCreateCard();

    ThemeController& themes_;
    bool dark_;
    QLabel* count_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

} // namespace bondscape
