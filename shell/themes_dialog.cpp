/*
 * Builds the Themes dialog as a grid of clickable cards, one per built-in theme followed by one
 * per saved theme, with a final card that opens the creator. rebuild empties and refills the grid;
 * it runs once in the constructor and again each time the controller emits customThemesChanged. A
 * card click applies that theme and closes the dialog. Edit and Delete act through the controller
 * and never touch the grid directly, because the signal brings it up to date.
 */
#include "shell/themes_dialog.h"

#include "engine/render/color.h"
#include "engine/themes/builtin_themes.h"
#include "engine/themes/proof_sheet.h"
#include "shell/dialog_heading.h"
#include "shell/theme_controller.h"
#include "shell/theme_creator.h"
#include "shell/theme_proof_view.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>

namespace bondscape {
namespace {

// Card i goes to row i / 4, column i % 4, so the ninth card (i = 8) starts row 2 at column 0.
constexpr int kThemeColumns = 4;
const QSize kThemePreview(132, 229); // the proof box's proportions

// A card that answers a click anywhere outside its own buttons.
class ClickCard : public QFrame {
public:
    explicit ClickCard(std::function<void()> onClick, QWidget* parent = nullptr)
        : QFrame(parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The release counts only if the pointer is still over the card, so a press dragged off the
    // card does nothing; child buttons take their own clicks, so those never arrive here.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick_)
            onClick_();
    }

private:
    std::function<void()> onClick_;
};

// Any accent string that does not parse as a colour, empty included, falls back to one fixed
// colour.
QColor accentOf(const ThemeRecord& t) {
    const QColor c(QString::fromStdString(t.accent));
    return c.isValid() ? c : QColor(0x3a, 0x63, 0xc0);
}

// A colour (10, 20, 30) with alpha 0.8 gives "rgba(10,20,30,0.80)", since alpha is written with
// two decimals.
QString rgba(const QColor& c, double alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(alpha, 0, 'f', 2);
}

// The first family of a family list, without quotes.
QString firstFamily(const std::string& list) {
    // Only the text before the first comma is kept, and both kinds of quote are stripped, so
    // "'Inter', sans-serif" gives Inter.
    QString f = QString::fromStdString(list).section(',', 0, 0).trimmed();
    f.remove('\'');
    f.remove('"');
    return f;
}

} // namespace

// Lays out, top to bottom: the closable heading, the intro, a divider row holding the theme count,
// and a scroll area containing the card grid.
ThemesDialog::ThemesDialog(ThemeController& themes, bool darkAppearance, QWidget* parent)
    : QDialog(parent), themes_(themes), dark_(darkAppearance) {
    setObjectName(QStringLiteral("themesDialog"));
    setWindowTitle(QStringLiteral("Themes"));
    resize(860, 680);
    column_ = new QVBoxLayout(this);
    column_->addLayout(closableDialogHeading(*this, windowTitle()));
    auto* intro = new QLabel(
        QStringLiteral("Each theme restyles your structure to a journal house style or a use-case "
                       "like whiteboard, presentation and poster — bond weight, label type and "
                       "accent — and loads its own colour palette into the style menu."),
        this);
    intro->setWordWrap(true);
    column_->addWidget(intro);
    auto* divider = new QHBoxLayout;
    auto* proof = new QLabel(QStringLiteral("proof sheet"), this);
    proof->setObjectName(QStringLiteral("themeMuted"));
    divider->addWidget(proof);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("themeDivider"));
    line->setFixedHeight(1);
    divider->addWidget(line, 1);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("themeMuted"));
    divider->addWidget(count_);
    column_->addLayout(divider);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("themeScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    holder->setObjectName(QStringLiteral("themeGridHolder"));
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    grid_ = new QWidget(holder);
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setSpacing(12);
    holderColumn->addWidget(grid_);
    // The stretch under the grid keeps the cards packed at the top when there are too few to fill
    // the scroll area.
    holderColumn->addStretch(1);
    scroll->setWidget(holder);
    column_->addWidget(scroll, 1);
    // This is connected before the first rebuild, so saves and deletes made from this dialog
    // always reach the grid.
    connect(&themes_, &ThemeController::customThemesChanged, this, &ThemesDialog::rebuild);
    rebuild();
}

// Only widgets carrying the themeKey property are counted, so the create card is left out; the
// order follows insertion, built-ins first.
QStringList ThemesDialog::cardKeys() const {
    QStringList keys;
    for (int i = 0; i < gridLayout_->count(); ++i)
        if (QWidget* w = gridLayout_->itemAt(i)->widget())
            if (w->property("themeKey").isValid()) keys << w->property("themeKey").toString();
    return keys;
}

QString ThemesDialog::countText() const {
    return count_->text();
}

void ThemesDialog::chooseTheme(const QString& key) {
    themes_.applyTheme(key);
    accept();
}

void ThemesDialog::deleteTheme(const QString& key) {
    themes_.deleteTheme(key); // the grid follows through customThemesChanged
}

// An empty key opens a blank creator. The creator is modal and lives on the stack, so it is
// destroyed as soon as exec returns.
void ThemesDialog::openCreator(const QString& key) {
    ThemeCreator creator(themes_, key.isEmpty() ? nullptr : themes_.customTheme(key.toStdString()),
                         this);
    creator.exec(); // a saved theme rebuilds the grid through customThemesChanged
}

void ThemesDialog::rebuild() {
    // takeAt(0) is repeated until the layout is empty. Each widget is hidden at once so it does
    // not linger on screen until it is deleted.
    while (QLayoutItem* item = gridLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater(); // the card may be the sender of this rebuild
        }
        delete item;
    }
    std::vector<const ThemeRecord*> cards;
    for (const ThemeRecord& t : builtinThemes())
        cards.push_back(&t);
    for (const ThemeRecord& t : themes_.customThemes())
        cards.push_back(&t);
    // The count covers built-in and saved themes only, not the create card.
    count_->setText(QString::number(cards.size()) + QStringLiteral(" themes · own palette each"));
    const QString current = themes_.currentKey();
    int i = 0;
    for (const ThemeRecord* t : cards) {
        // The card marked as current is the one whose key equals the controller's current key.
        gridLayout_->addWidget(makeCard(*t, QString::fromStdString(t->key) == current),
                               i / kThemeColumns, i % kThemeColumns);
        ++i;
    }
    gridLayout_->addWidget(makeCreateCard(), i / kThemeColumns, i % kThemeColumns);
}

QWidget* ThemesDialog::makeCard(const ThemeRecord& theme, bool current) {
    const QString key = QString::fromStdString(theme.key);
    auto* card = new ClickCard([this, key] { chooseTheme(key); }, grid_);
    card->setObjectName(QStringLiteral("themeCard"));
    // cardKeys reads this property to tell theme cards from the create card.
    card->setProperty("themeKey", key);
    card->setProperty("current", current);
    const QColor accent = accentOf(theme);
    if (current) {
        // Colours here are checked notations turned into numbers: nothing else reaches the sheet.
        card->setStyleSheet(QStringLiteral("#themeCard { border: 1.5px solid %1; background: %2; }")
                                .arg(accent.name(), rgba(accent, 0.05)));
        auto* shadow = new QGraphicsDropShadowEffect(card);
        // The shadow is the accent colour at alpha 70 out of 255.
        shadow->setColor(QColor(accent.red(), accent.green(), accent.blue(), 70));
        shadow->setBlurRadius(18);
        shadow->setOffset(0, 4);
        card->setGraphicsEffect(shadow);
    }
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(10, 10, 10, 10);
    col->setSpacing(4);
    auto* top = new QHBoxLayout;
    // A saved theme with no society shows "Custom theme"; a built-in theme shows its society text
    // as it is, even when empty.
    auto* society = new QLabel(QString::fromStdString(theme.custom && theme.society.empty()
                                                          ? std::string("Custom theme")
                                                          : theme.society),
                               card);
    // Plain text keeps names typed into saved themes from being read as markup.
    society->setTextFormat(Qt::PlainText);
    society->setObjectName(QStringLiteral("themeMuted"));
    top->addWidget(society, 1);
    if (current) {
        auto* tag = new QLabel(QStringLiteral("in use"), card);
        tag->setObjectName(QStringLiteral("themeTag"));
        tag->setStyleSheet(QStringLiteral("color: %1;").arg(accent.name()));
        top->addWidget(tag);
    }
    col->addLayout(top);
    auto* preview = new ThemeProofView(card);
    preview->setFixedSize(kThemePreview);
    preview->setTheme(theme, proofSheetInk(theme), proofSheetGround(theme));
    // Clicks on the picture pass through to the card underneath.
    preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(preview, 0, Qt::AlignHCenter);

    auto* name = new QLabel(
        QString::fromStdString(theme.shortName.empty() ? std::string("Untitled") : theme.shortName),
        card);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("themeName"));
    QFont f = name->font();
    f.setPixelSize(17);
    f.setWeight(QFont::DemiBold);
    // Only keys with card typography get their own face: the first family of the list with Albert
    // Sans after it, weight clamped to 100–900, and spacing scaled by the 17 px size (0.05 gives
    // 0.85 px).
    if (auto typo = cardTypography(theme.key)) {
        f.setFamilies(QStringList{firstFamily(typo->font), QStringLiteral("Albert Sans")});
        f.setWeight(static_cast<QFont::Weight>(std::clamp(typo->weight, 100, 900)));
        f.setItalic(typo->italic);
        f.setLetterSpacing(QFont::AbsoluteSpacing, typo->spacing * 17);
        if (typo->upper) f.setCapitalization(QFont::AllUppercase);
    }
    name->setFont(f);
    // In the dark window the accent is lifted: 60 % accent, 40 % white.
    const QColor shown =
        dark_ ? QColor::fromRgbF(accent.redF() * 0.6 + 0.4, accent.greenF() * 0.6 + 0.4,
                                 accent.blueF() * 0.6 + 0.4)
              : accent;
    // For example, an accent channel of 0.5 becomes 0.5 × 0.6 + 0.4 = 0.7.
    name->setStyleSheet(QStringLiteral("color: %1;").arg(shown.name()));
    col->addWidget(name);
    auto* rule = new QFrame(card);
    rule->setFixedHeight(2);
    // The rule is fully opaque on the card in use and at 0.8 alpha on the others.
    rule->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(rgba(accent, current ? 1.0 : 0.8)));
    col->addWidget(rule);
    auto* legend = new QLabel(QString::fromStdString(theme.legend), card);
    legend->setTextFormat(Qt::PlainText);
    legend->setObjectName(QStringLiteral("themeMuted"));
    legend->setWordWrap(true);
    col->addWidget(legend);
    // Only saved themes get Edit and Delete, and these real buttons keep their clicks away from
    // the card.
    if (theme.custom) {
        auto* row = new QHBoxLayout;
        auto* edit = new QPushButton(QStringLiteral("Edit"), card);
        auto* del = new QPushButton(QStringLiteral("Delete"), card);
        edit->setObjectName(QStringLiteral("themeEdit"));
        del->setObjectName(QStringLiteral("themeDelete"));
        // The key is captured by value because the card is rebuilt, and deleted, after a save or a
        // delete.
        connect(edit, &QPushButton::clicked, this, [this, key] { openCreator(key); });
        connect(del, &QPushButton::clicked, this, [this, key] { deleteTheme(key); });
        row->addWidget(edit);
        row->addWidget(del);
        col->addLayout(row);
    }
    col->addStretch(1);
    return card;
}

QWidget* ThemesDialog::makeCreateCard() {
    // No themeKey property is set here, so cardKeys skips this card.
    auto* card = new ClickCard([this] { openCreator(QString()); }, grid_);
    card->setObjectName(QStringLiteral("themeCreateCard"));
    auto* col = new QVBoxLayout(card);
    col->addStretch(1);
    auto* plus = new QLabel(QStringLiteral("+"), card);
    plus->setAlignment(Qt::AlignCenter);
    QFont f = plus->font();
    f.setPixelSize(34);
    plus->setFont(f);
    col->addWidget(plus);
    auto* label = new QLabel(QStringLiteral("Create theme"), card);
    label->setAlignment(Qt::AlignCenter);
    col->addWidget(label);
    col->addStretch(1);
    card->setMinimumHeight(200);
    return card;
}

} // namespace bondscape
