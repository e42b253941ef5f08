/*
 * Builds the theme editor dialog: a scrolling form of sections on the left and a live proof view
 * on the right. It also defines two small widgets used in the form, a colour swatch that opens a
 * colour dialog and a row of exclusive picture tiles. fill loads either defaults or an existing
 * record into the widgets while refresh is held off. After that, every widget change runs refresh,
 * which builds a record with themeFromForm and hands it to the preview. Save passes that same
 * record to the controller and closes the dialog.
 */
#include "shell/theme_creator.h"

#include "engine/render/arrow_draw.h"
#include "engine/render/color.h"
#include "engine/render/painter_surface.h"
#include "engine/render/render_style.h"
#include "shell/dialog_heading.h"
#include "shell/theme_controller.h"
#include "shell/theme_proof_view.h"
#include "host/custom_themes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace bondscape {
namespace {

// Starting accent colour, and the fallback inks for light and dark themes when neither a bond
// colour nor a general ink is set.
const QColor kInitialAccent(0x3a, 0x63, 0xc0);
const QColor kLightInk(0x17, 0x15, 0x0f);
const QColor kDarkInk(0xe8, 0xe6, 0xe0);

// One colour-override row: the record field it maps to, its form label, the checkbox tip, and the
// swatch colour shown before anything is chosen.
struct Override {
    const char* field;
    const char* label;
    const char* tip;
    const char* initial;
};
// Each row becomes a checkbox plus swatch stored under its field name. The fillColor row differs
// from the others: unchecked writes the string none rather than leaving the field unset.
const Override kOverrides[] = {
    {"bondColor", "Bond colour", "Override the automatic light/dark bond colour", "#17150f"},
    {"atomColor", "Atom colour", "Override the automatic atom-label colour", "#17150f"},
    {"arrowColor", "Arrow colour", "Override the automatic arrow colour", "#17150f"},
    {"textColor", "Text colour", "Override the automatic annotation-text colour", "#17150f"},
    {"fillColor", "Fill colour", "Uncheck to make No fill the paint default", "#ffd66b"},
    {"bg", "Background", "Override the automatic light/dark canvas background", "#fbf9f4"},
    {"grid", "Grid colour", "Override the grid dot/line colour", "#000000"},
};
// Element overrides. The form key is el- plus the lower-cased symbol (Cl becomes el-cl), while
// elColors uses the lower-cased symbol alone (cl).
const std::pair<const char*, const char*> kElementInitial[] = {
    {"C", "#3a3a3a"},  {"H", "#b0b0b0"},  {"N", "#3060c0"}, {"O", "#c0392b"}, {"F", "#1f9e6b"},
    {"Cl", "#2fa84f"}, {"Br", "#8a4b2b"}, {"S", "#c9a227"}, {"P", "#d2691e"}};

// Colour as #rrggbb; alpha is not included.
std::string hexOf(const QColor& c) {
    return c.name().toStdString();
}

// Red, green and blue stay 0–255 while alpha is given as a 0–1 fraction.
Rgba rgbaOf(const QColor& c) {
    return Rgba{c.red(), c.green(), c.blue(), c.alphaF()};
}

QString lowerCase(const QString& s) {
    return s.toLower();
}

// A number field's value; none when it is empty or unreadable.
std::optional<double> typed(const QLineEdit* field, double lo, double hi) {
    // Values outside lo..hi are clamped rather than refused, so a margin of 25 becomes 20.
    // Non-finite results count as unreadable.
    bool ok = false;
    const double v = field->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return std::clamp(v, lo, hi);
}

// The value is set after the range and decimals, so the box clamps and rounds it to those limits.
QDoubleSpinBox* spin(QWidget* parent, double lo, double hi, double step, int decimals, double v) {
    auto* s = new QDoubleSpinBox(parent);
    s->setRange(lo, hi);
    s->setSingleStep(step);
    s->setDecimals(decimals);
    s->setValue(v);
    // Stepped with the wheel or the arrow keys; the window's flat style has no spin arrows.
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setMaximumWidth(90);
    return s;
}

// Empty text means no value. The validator limits typing to the range and decimals, but
// intermediate text can still be accepted, so typed clamps again when the field is read.
QLineEdit* optionalNumber(QWidget* parent, double lo, double hi, int decimals) {
    auto* e = new QLineEdit(parent);
    e->setValidator(new QDoubleValidator(lo, hi, decimals, e));
    e->setPlaceholderText(QStringLiteral("none"));
    e->setMaximumWidth(90);
    return e;
}

// Item text is each choice's label and item data its value; selectData and themeFromForm go by the
// data.
QComboBox* fontList(QWidget* parent) {
    auto* c = new QComboBox(parent);
    for (const ThemeChoice& f : fontChoices())
        c->addItem(QString::fromUtf8(f.label), QString::fromUtf8(f.value));
    return c;
}

// Selects the item whose data matches. An unknown non-empty family is appended, labelled with its
// first comma-separated name with quotes removed: 'Foo Sans', serif is listed as Foo Sans. An
// empty value, or any other miss, selects the first item.
void selectData(QComboBox* c, const QString& data) {
    int i = c->findData(data);
    if (i < 0 && !data.isEmpty()) {
        c->addItem(data.section(',', 0, 0).remove('\''), data); // a family the list lacks
        i = c->count() - 1;
    }
    c->setCurrentIndex(std::max(i, 0));
}

// Tile pictures, drawn through the surface so they show what the drawing will.
void paintCap(QPainter& p, const QString& v, int size) {
    // The stroke spans 44% of the tile, from 0.28 to 0.72, and is 22% thick (6.16 at size 28), so
    // the chosen cap is drawn past each end.
    PainterSurface s(p, size, size);
    s.setStrokeColor(Rgba{0x33, 0x30, 0x2a, 1});
    s.setLineWidth(size * 0.22);
    s.setLineCap(capFromName(v.toStdString(), LineCap::Round));
    s.beginPath();
    s.moveTo(size * 0.28, size * 0.5);
    s.lineTo(size * 0.72, size * 0.5);
    s.stroke();
}

void paintJoin(QPainter& p, const QString& v, int size) {
    // Butt caps leave only the join to tell the tiles apart; the chosen join is drawn at the apex,
    // and a miter limit of 10 lets sharp miters show.
    PainterSurface s(p, size, size);
    s.setStrokeColor(Rgba{0x33, 0x30, 0x2a, 1});
    s.setLineWidth(size * 0.18);
    s.setLineCap(LineCap::Butt);
    s.setLineJoin(joinFromName(v.toStdString(), LineJoin::Round));
    s.setMiterLimit(10);
    s.beginPath();
    s.moveTo(size * 0.2, size * 0.75);
    s.lineTo(size * 0.5, size * 0.28);
    s.lineTo(size * 0.8, size * 0.75);
    s.stroke();
}

void paintDash(QPainter& p, const QString& v, int size) {
    // The dash pattern is worked out for a width of 2, the same as the line width set here.
    PainterSurface s(p, size, size);
    s.setStrokeColor(Rgba{0x33, 0x30, 0x2a, 1});
    s.setLineWidth(2);
    s.setLineCap(LineCap::Butt);
    s.setLineDash(bondscape::dashPattern(v.toStdString(), 2)); // not the style slots' own
    s.beginPath();
    s.moveTo(size * 0.1, size * 0.5);
    s.lineTo(size * 0.9, size * 0.5);
    s.stroke();
}

void paintHead(QPainter& p, const QString& v, int size) {
    // The shaft ends at 80% of the tile and the head is placed at 86%, at angle 0. size / 28.0
    // equals 1 at the 28-pixel size TilePicker uses.
    PainterSurface s(p, size, size);
    const Rgba ink{0x33, 0x30, 0x2a, 1};
    s.setStrokeColor(ink);
    s.setLineWidth(1.6);
    s.setLineCap(LineCap::Butt);
    s.beginPath();
    s.moveTo(size * 0.12, size * 0.5);
    s.lineTo(size * 0.8, size * 0.5);
    s.stroke();
    arrowHead(s, size * 0.86, size * 0.5, 0, true, ink, size / 28.0, 1, 1, v.toStdString());
}

void paintGrid(QPainter& p, const QString& v, int size) {
    // Draws grid kinds directly with QPainter on a lattice whose cell c is a quarter of the tile.
    // Dot and cross use the nine inner points, ruled draws three rows, lines adds three columns,
    // isometric draws three families of parallel lines clipped to the tile, and any other value
    // draws a hexagon outline. save and restore leave the caller's pen and brush unchanged.
    p.save();
    p.setPen(QPen(QColor(0x33, 0x30, 0x2a), 1));
    p.setBrush(QColor(0x33, 0x30, 0x2a));
    const double c = size / 4.0;
    if (v == "dot" || v == "cross") {
        for (int i = 1; i < 4; ++i)
            for (int j = 1; j < 4; ++j) {
                const QPointF at(i * c, j * c);
                if (v == "dot") {
                    p.drawEllipse(at, 1.2, 1.2);
                } else {
                    p.drawLine(at - QPointF(2.5, 0), at + QPointF(2.5, 0));
                    p.drawLine(at - QPointF(0, 2.5), at + QPointF(0, 2.5));
                }
            }
    } else if (v == "lines" || v == "ruled") {
        for (int i = 1; i < 4; ++i) {
            p.drawLine(QPointF(2, i * c), QPointF(size - 2, i * c));
            if (v == "lines") p.drawLine(QPointF(i * c, 2), QPointF(i * c, size - 2));
        }
    } else if (v == "isometric") {
        p.setClipRect(QRectF(2, 2, size - 4, size - 4));
        for (double a : {0.0, M_PI / 3, 2 * M_PI / 3})
            for (int k = -4; k <= 4; ++k) {
                // n shifts each line k cells along the normal of direction a, and d runs along a.
                // Each line reaches size in both directions from the tile's middle, so it crosses
                // the whole tile before clipping.
                const QPointF n(-std::sin(a) * k * c, std::cos(a) * k * c);
                const QPointF d(std::cos(a) * size, std::sin(a) * size);
                const QPointF mid = QPointF(size / 2.0, size / 2.0) + n;
                p.drawLine(mid - d, mid + d);
            }
    } else {
        p.setBrush(Qt::NoBrush);
        const double r = size * 0.3;
        QPolygonF hex;
        for (int i = 0; i < 6; ++i)
            hex << QPointF(size / 2.0 + r * std::cos(M_PI / 3 * i),
                           size / 2.0 + r * std::sin(M_PI / 3 * i));
        p.drawPolygon(hex);
    }
    p.restore();
}

} // namespace

// A fixed 46×22 swatch with a pointing-hand cursor, starting at the given colour.
ColourField::ColourField(QColor initial, QWidget* parent) : QWidget(parent), colour_(initial) {
    setFixedSize(46, 22);
    setCursor(Qt::PointingHandCursor);
}

void ColourField::setColour(const QColor& c) {
    // Invalid colours and repeats are ignored, so changed fires only on a real change. During fill
    // it still fires, but refresh returns early because filling_ is set.
    if (!c.isValid() || c == colour_) return;
    colour_ = c;
    update();
    Q_EMIT changed();
}

// A disabled swatch is drawn at 35% opacity with a lighter border; refresh disables each swatch
// whose checkbox is off.
void ColourField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(isEnabled() ? QColor(0, 0, 0, 90) : QColor(0, 0, 0, 40), 1));
    QColor fill = colour_;
    if (!isEnabled()) fill.setAlphaF(0.35);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void ColourField::mouseReleaseEvent(QMouseEvent* e) {
    // The dialog opens on release of the left button and only while enabled. A cancelled dialog
    // returns an invalid colour, which changes nothing.
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    const QColor c = QColorDialog::getColor(colour_, this);
    if (c.isValid()) setColour(c);
}

// Each choice becomes a checkable tool button whose id in the group is its index in values_, which
// keeps ids and values in step. The icon is painted into a 56-pixel pixmap at ratio 2, so it
// displays at 28. The caption is the label up to " — ", and the full label is the tooltip.
TilePicker::TilePicker(const std::vector<ThemeChoice>& choices,
                       std::function<void(QPainter&, const QString&, int)> paint, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const int size = 28;
    for (const ThemeChoice& c : choices) {
        const QString value = QString::fromUtf8(c.value);
        const QString caption = QString::fromUtf8(c.label).section(QStringLiteral(" — "), 0, 0);
        QPixmap pix(size * 2, size * 2);
        pix.setDevicePixelRatio(2);
        pix.fill(Qt::transparent);
        {
            QPainter p(&pix);
            p.setRenderHint(QPainter::Antialiasing);
            paint(p, value, size);
        }
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("themeTile"));
        b->setCheckable(true);
        b->setIcon(QIcon(pix));
        b->setIconSize(QSize(size, size));
        b->setText(caption);
        b->setToolTip(QString::fromUtf8(c.label));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        group_->addButton(b, static_cast<int>(values_.size()));
        values_.push_back(value);
        row->addWidget(b);
    }
    row->addStretch(1);
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this, [this] { Q_EMIT changed(); });
}

QString TilePicker::value() const {
    // With nothing checked, the first value is reported, the same tile that setValue falls back
    // to.
    const int id = group_->checkedId();
    return id >= 0 ? values_[static_cast<std::size_t>(id)] : values_.front();
}

void TilePicker::setValue(const QString& value) {
    // A value no tile holds, including an empty string, checks the first tile.
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (values_[i] == value) {
            group_->button(static_cast<int>(i))->setChecked(true);
            return;
        }
    group_->button(0)->setChecked(true);
}

QAbstractButton* TilePicker::tile(const QString& value) const {
    // Null when no tile holds the value.
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (values_[i] == value) return group_->button(static_cast<int>(i));
    return nullptr;
}

ThemeCreator::ThemeCreator(ThemeController& themes, const ThemeRecord* editing, QWidget* parent)
    : QDialog(parent), themes_(themes) {
    setObjectName(QStringLiteral("themeCreator"));
    // The key is decided once here. Saving an edited theme reuses its key, and a new theme gets
    // one made from the current time in milliseconds.
    key_ = editing ? editing->key : newCustomThemeKey(QDateTime::currentMSecsSinceEpoch());
    setWindowTitle(editing ? QStringLiteral("Edit theme") : QStringLiteral("Create theme"));
    resize(900, 700);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(closableDialogHeading(*this, windowTitle()));

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("themeScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* formHolder = new QWidget(scroll);
    formHolder->setObjectName(QStringLiteral("themeGridHolder"));
    auto* sections = new QVBoxLayout(formHolder);
    scroll->setWidget(formHolder);
    body->addWidget(scroll, 1);
    preview_ = new ThemeProofView(this);
    preview_->setFixedSize(200, 347);
    body->addWidget(preview_, 0, Qt::AlignTop);

    // section sets form to the new section's layout, so each row added after it goes into the
    // latest section.
    QFormLayout* form = nullptr;
    // Identity.
    sections->addWidget(section(QStringLiteral("Identity"), form));
    name_ = new QLineEdit(this);
    name_->setPlaceholderText(QStringLiteral("My theme"));
    name_->setMaxLength(60);
    form->addRow(QStringLiteral("Name"), name_);
    dark_ = new QCheckBox(this);
    form->addRow(QStringLiteral("Dark mode"), dark_);
    accent_ = new ColourField(kInitialAccent, this);
    form->addRow(QStringLiteral("Accent colour"), accent_);

    // Bonds and atoms.
    sections->addWidget(section(QStringLiteral("Bonds & atoms"), form));
    // Range 0.5–12 in steps of 0.1 with one decimal, starting at 2.4.
    bondW_ = spin(this, 0.5, 12, 0.1, 1, 2.4);
    form->addRow(QStringLiteral("Bond width"), bondW_);
    atomSize_ = spin(this, 6, 48, 1, 0, 17);
    form->addRow(QStringLiteral("Atom size"), atomSize_);
    // Optional numbers: margin as whole numbers 0–20, gap 1–10 and wedge 1–14 with one decimal. An
    // empty field leaves the record's value unset.
    margin_ = optionalNumber(this, 0, 20, 0);
    form->addRow(QStringLiteral("Label margin"), margin_);
    bondGap_ = optionalNumber(this, 1, 10, 1);
    form->addRow(QStringLiteral("Double-bond gap"), bondGap_);
    wedge_ = optionalNumber(this, 1, 14, 1);
    form->addRow(QStringLiteral("Wedge/hash width"), wedge_);
    // Three positions, 0 to 2, written as the record's sketch value.
    sketch_ = new QSlider(Qt::Horizontal, this);
    sketch_->setRange(0, 2);
    sketch_->setPageStep(1);
    sketch_->setMaximumWidth(120);
    form->addRow(QStringLiteral("Hand-drawn"), sketch_);
    weight_ = new QComboBox(this);
    // Item data is the numeric atom weight written to the record; fill maps stored weights back to
    // these three by range.
    weight_->addItem(QStringLiteral("Regular"), 400);
    weight_->addItem(QStringLiteral("Medium"), 600);
    weight_->addItem(QStringLiteral("Bold"), 800);
    form->addRow(QStringLiteral("Atom weight"), weight_);
    // Each picker is stored under its record field name, which fill and themeFromForm use to find
    // it. form is captured by reference, so each call adds to whichever section was made last.
    auto addTiles = [this, &form](const QString& field, const QString& label,
                                  const std::vector<ThemeChoice>& choices,
                                  std::function<void(QPainter&, const QString&, int)> paint) {
        auto* t = new TilePicker(choices, std::move(paint), this);
        tiles_[field] = t;
        form->addRow(label, t);
    };
    addTiles(QStringLiteral("bondCap"), QStringLiteral("Bond cap"), capChoices(), paintCap);
    addTiles(QStringLiteral("bondJoin"), QStringLiteral("Bond join"), joinChoices(), paintJoin);
    addTiles(QStringLiteral("lineStyle"), QStringLiteral("Line/dash style"), dashChoices(),
             paintDash);

    // Arrows.
    sections->addWidget(section(QStringLiteral("Arrows"), form));
    addTiles(QStringLiteral("arrowHead"), QStringLiteral("Arrow head"), headChoices(), paintHead);
    shaft_ = spin(this, 0.2, 8, 0.1, 1, 0.8);
    form->addRow(QStringLiteral("Arrow shaft"), shaft_);
    headScale_ = spin(this, 0.4, 3, 0.1, 1, 1);
    form->addRow(QStringLiteral("Arrow head size"), headScale_);
    // Same choices and painter as the bond line style, but kept as a separate field.
    addTiles(QStringLiteral("arrowLineStyle"), QStringLiteral("Arrow line style"), dashChoices(),
             paintDash);

    // Grid and typography.
    sections->addWidget(section(QStringLiteral("Grid & typography"), form));
    addTiles(QStringLiteral("gridStyle"), QStringLiteral("Grid style"), gridChoices(), paintGrid);
    labelFont_ = fontList(this);
    form->addRow(QStringLiteral("Label font"), labelFont_);
    symbolFont_ = fontList(this);
    form->addRow(QStringLiteral("Symbol font"), symbolFont_);
    textSize_ = spin(this, 6, 96, 1, 0, 18);
    form->addRow(QStringLiteral("Text size"), textSize_);
    textFont_ = fontList(this);
    form->addRow(QStringLiteral("Text font"), textFont_);
    align_ = new QComboBox(this);
    for (const ThemeChoice& a : alignChoices())
        align_->addItem(QString::fromUtf8(a.label), QString::fromUtf8(a.value));
    form->addRow(QStringLiteral("Text align"), align_);
    auto* styleRow = new QWidget(this);
    auto* styleLayout = new QHBoxLayout(styleRow);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    bold_ = new QCheckBox(QStringLiteral("Bold"), styleRow);
    italic_ = new QCheckBox(QStringLiteral("Italic"), styleRow);
    underline_ = new QCheckBox(QStringLiteral("Underline"), styleRow);
    for (QCheckBox* b : {bold_, italic_, underline_})
        styleLayout->addWidget(b);
    styleLayout->addStretch(1);
    form->addRow(QStringLiteral("Text style"), styleRow);

    // Colour overrides.
    sections->addWidget(section(QStringLiteral("Colour overrides"), form));
    // The checkbox decides whether the record gets this colour at all; the swatch holds the colour
    // used when it does.
    auto addOverride = [this, &form](const QString& field, const QString& label, const QString& tip,
                                     const QString& initial) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* box = new QCheckBox(row);
        box->setToolTip(tip);
        auto* colour = new ColourField(QColor(initial), row);
        layout->addWidget(box);
        layout->addWidget(colour);
        layout->addStretch(1);
        overrides_[field] = {box, colour};
        form->addRow(label, row);
    };
    for (const Override& o : kOverrides)
        addOverride(QString::fromLatin1(o.field), QString::fromUtf8(o.label),
                    QString::fromUtf8(o.tip), QString::fromLatin1(o.initial));
    // Element rows have no tooltip; their keys follow the el- plus lower-case rule used by fill
    // and themeFromForm.
    for (const auto& [symbol, initial] : kElementInitial)
        addOverride(QStringLiteral("el-") + lowerCase(QString::fromLatin1(symbol)),
                    QStringLiteral("Element colour ") + QString::fromLatin1(symbol), QString(),
                    QString::fromLatin1(initial));
    sections->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    saveButton_ = new QPushButton(QStringLiteral("Save"), this);
    saveButton_->setObjectName(QStringLiteral("primaryButton"));
    saveButton_->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton_, &QPushButton::clicked, this, &ThemeCreator::save);
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton_);
    outer->addLayout(buttons);

    // fill runs before any change signal is connected, and its own filling_ guard covers the
    // swatches' signals as well.
    fill(editing);

    // Every input redraws the preview.
    auto input = [this] { refresh(); };
    connect(name_, &QLineEdit::textChanged, this, input);
    connect(dark_, &QCheckBox::toggled, this, input);
    connect(accent_, &ColourField::changed, this, input);
    for (QDoubleSpinBox* s : {bondW_, atomSize_, shaft_, headScale_, textSize_})
        connect(s, &QDoubleSpinBox::valueChanged, this, input);
    for (QLineEdit* e : {margin_, bondGap_, wedge_})
        connect(e, &QLineEdit::textChanged, this, input);
    connect(sketch_, &QSlider::valueChanged, this, input);
    for (QComboBox* c : {weight_, labelFont_, symbolFont_, textFont_, align_})
        connect(c, &QComboBox::currentIndexChanged, this, input);
    for (QCheckBox* b : {bold_, italic_, underline_})
        connect(b, &QCheckBox::toggled, this, input);
    for (auto& [field, t] : tiles_)
        connect(t, &TilePicker::changed, this, input);
    for (auto& [field, pair] : overrides_) {
        connect(pair.first, &QCheckBox::toggled, this, input);
        connect(pair.second, &ColourField::changed, this, input);
    }
    // One refresh now, because fill ran with refresh held off, so the preview and the swatches'
    // enabled states match the filled form.
    refresh();
}

// Returns the section widget and, through the reference, its new form layout for the caller's next
// rows.
QWidget* ThemeCreator::section(const QString& title, QFormLayout*& form) {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 6, 0, 6);
    auto* heading = new QLabel(title, box);
    heading->setObjectName(QStringLiteral("themeSection"));
    column->addWidget(heading);
    form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(form);
    return box;
}

QCheckBox* ThemeCreator::overrideBox(const QString& field) const {
    auto it = overrides_.find(field);
    return it == overrides_.end() ? nullptr : it->second.first;
}

ColourField* ThemeCreator::colourField(const QString& field) const {
    // The accent swatch is not an override row, so it is reached under the name accent.
    if (field == "accent") return accent_;
    auto it = overrides_.find(field);
    return it == overrides_.end() ? nullptr : it->second.second;
}

TilePicker* ThemeCreator::tiles(const QString& field) const {
    auto it = tiles_.find(field);
    return it == tiles_.end() ? nullptr : it->second;
}

void ThemeCreator::fill(const ThemeRecord* t) {
    // filling_ makes the change signals fired here leave the preview alone. A null record gives
    // defaults: dot grid, the first tile elsewhere, the first font for all three lists, Medium
    // weight, the second alignment, fill checked, and margin 6, gap 3.4, wedge 4.5.
    filling_ = true;
    const QString firstFont = QString::fromUtf8(fontChoices().front().value);
    if (!t) {
        for (auto& [field, t2] : tiles_)
            t2->setValue(field == "gridStyle" ? QStringLiteral("dot") : QString());
        selectData(labelFont_, firstFont);
        selectData(symbolFont_, firstFont);
        selectData(textFont_, firstFont);
        weight_->setCurrentIndex(1);
        align_->setCurrentIndex(1);
        overrides_[QStringLiteral("fillColor")].first->setChecked(true);
        margin_->setText(QStringLiteral("6"));
        bondGap_->setText(QStringLiteral("3.4"));
        wedge_->setText(QStringLiteral("4.5"));
        filling_ = false;
        return;
    }
    name_->setText(QString::fromStdString(t->shortName));
    dark_->setChecked(t->dark);
    // An accent parseColor cannot read leaves the swatch at its current colour.
    if (auto c = parseColor(t->accent)) accent_->setColour(QColor(c->r, c->g, c->b));
    bondW_->setValue(t->bondW);
    atomSize_->setValue(t->atomSize);
    auto num = [](QLineEdit* e, const std::optional<double>& v) {
        e->setText(v ? QString::number(*v) : QString());
    };
    num(margin_, t->margin);
    num(bondGap_, t->bondGap);
    num(wedge_, t->wedgeWidth);
    sketch_->setValue(static_cast<int>(std::lround(t->sketch.value_or(0))));
    // Weights map by range: 300 becomes Regular, 500 Medium and 900 Bold, and a missing weight
    // counts as 600.
    const int w = static_cast<int>(t->atomWeight.value_or(600));
    weight_->setCurrentIndex(w <= 400 ? 0 : w >= 800 ? 2 : 1);
    auto str = [](const std::optional<std::string>& v, const char* fallback) {
        return QString::fromStdString(v.value_or(fallback));
    };
    tiles_[QStringLiteral("bondCap")]->setValue(str(t->bondCap, "round"));
    tiles_[QStringLiteral("bondJoin")]->setValue(str(t->bondJoin, "round"));
    tiles_[QStringLiteral("lineStyle")]->setValue(str(t->lineStyle, "solid"));
    tiles_[QStringLiteral("arrowHead")]->setValue(str(t->arrowHead, "point"));
    // An unset arrow line style follows the bond line style, then solid.
    tiles_[QStringLiteral("arrowLineStyle")]->setValue(
        QString::fromStdString(t->arrowLineStyle.value_or(t->lineStyle.value_or("solid"))));
    tiles_[QStringLiteral("gridStyle")]->setValue(str(t->gridStyle, "dot"));
    shaft_->setValue(t->arrowShaftW.value_or(0.8));
    headScale_->setValue(t->headScale.value_or(1));
    const QString label = QString::fromStdString(t->font);
    selectData(labelFont_, label);
    // Symbol and text fonts fall back to the label font when unset.
    selectData(symbolFont_, t->symbolFont ? QString::fromStdString(*t->symbolFont) : label);
    selectData(textFont_, t->textFont ? QString::fromStdString(*t->textFont) : label);
    textSize_->setValue(t->textSize.value_or(18));
    // An alignment not in the list selects the first item.
    align_->setCurrentIndex(std::max(0, align_->findData(str(t->textAlign, "center"))));
    bold_->setChecked(t->textBold.value_or(false));
    italic_->setChecked(t->textItalic.value_or(false));
    underline_->setChecked(t->textUnderline.value_or(false));
    const QColor ink = t->dark ? kDarkInk : kLightInk;
    const std::pair<const char*, const std::optional<std::string>*> inks[] = {
        {"bondColor", &t->bondColor},
        {"atomColor", &t->atomColor},
        {"arrowColor", &t->arrowColor},
        {"textColor", &t->textColor}};
    // A per-part colour wins over the theme's general ink. When either is set, the row is checked
    // with that colour; otherwise it is unchecked and shows the default ink for the theme's
    // darkness. themeFromForm writes checked rows as per-part colours, so saving a record that had
    // only a general ink stores that ink in all four fields.
    for (const auto& [field, value] : inks) {
        const auto& own = *value ? *value : t->ink;
        auto& [box, colour] = overrides_[QString::fromLatin1(field)];
        box->setChecked(own.has_value());
        colour->setColour(own ? QColor(QString::fromStdString(*own)) : ink);
    }
    auto& fillRow = overrides_[QStringLiteral("fillColor")];
    // A missing fill also compares unequal to none, so it counts as on. The swatch keeps its
    // previous colour unless a real colour is stored.
    fillRow.first->setChecked(t->fillColor != "none");
    if (t->fillColor && *t->fillColor != "none")
        fillRow.second->setColour(QColor(QString::fromStdString(*t->fillColor)));
    auto& bgRow = overrides_[QStringLiteral("bg")];
    bgRow.first->setChecked(t->bg.has_value());
    // Without a stored background, the swatch shows the dark or light paper colour to match the
    // theme.
    bgRow.second->setColour(t->bg ? QColor(QString::fromStdString(*t->bg))
                                  : QColor(t->dark ? "#1b1e22" : "#fbf9f4"));
    auto& gridRow = overrides_[QStringLiteral("grid")];
    gridRow.first->setChecked(t->grid.has_value());
    gridRow.second->setColour(t->grid ? QColor(QString::fromStdString(*t->grid))
                                      : QColor("#000000"));
    // elColors is looked up by the lower-cased symbol; a missing entry leaves the row unchecked at
    // the element's initial colour.
    for (const auto& [symbol, initial] : kElementInitial) {
        const QString key = lowerCase(QString::fromLatin1(symbol));
        auto& [box, colour] = overrides_[QStringLiteral("el-") + key];
        auto it = t->elColors.find(key.toStdString());
        box->setChecked(it != t->elColors.end());
        colour->setColour(QColor(it != t->elColors.end() ? QString::fromStdString(it->second)
                                                         : QString::fromLatin1(initial)));
    }
    filling_ = false;
}

// Reads every widget into a fresh record under key_, marked custom, with an empty name saved as
// Untitled.
ThemeRecord ThemeCreator::themeFromForm() const {
    ThemeRecord t;
    t.key = key_;
    t.custom = true;
    t.society = "Custom theme";
    const QString name = name_->text().trimmed();
    t.shortName = name.isEmpty() ? "Untitled" : name.toStdString();
    t.dark = dark_->isChecked();
    t.accent = hexOf(accent_->colour());
    // Rounded to one decimal: 2.46 gives round(24.6) = 25, then 2.5.
    t.bondW = std::round(bondW_->value() * 10) / 10;
    t.atomSize = atomSize_->value();
    // floor(m + 0.5) rounds halves up, so 5.5 becomes 6; an empty field leaves margin unset.
    if (auto m = typed(margin_, 0, 20)) t.margin = std::floor(*m + 0.5);
    t.bondGap = typed(bondGap_, 1, 10);
    t.wedgeWidth = typed(wedge_, 1, 14);
    t.sketch = sketch_->value();
    // The weight combo's item data is 400, 600 or 800.
    t.atomWeight = weight_->currentData().toDouble();
    auto tile = [this](const char* field) {
        return tiles_.at(QString::fromLatin1(field))->value().toStdString();
    };
    t.bondCap = tile("bondCap");
    t.bondJoin = tile("bondJoin");
    t.lineStyle = tile("lineStyle");
    t.arrowHead = tile("arrowHead");
    t.arrowShaftW = shaft_->value();
    t.headScale = headScale_->value();
    t.arrowLineStyle = tile("arrowLineStyle");
    t.gridStyle = tile("gridStyle");
    t.font = labelFont_->currentData().toString().toStdString();
    t.symbolFont = symbolFont_->currentData().toString().toStdString();
    t.textSize = textSize_->value();
    t.textFont = textFont_->currentData().toString().toStdString();
    t.textAlign = align_->currentData().toString().toStdString();
    t.textBold = bold_->isChecked();
    t.textItalic = italic_->isChecked();
    t.textUnderline = underline_->isChecked();
    auto colour = [this](const char* field) -> std::optional<std::string> {
        const auto& [box, c] = overrides_.at(QString::fromLatin1(field));
        if (!box->isChecked()) return std::nullopt;
        return hexOf(c->colour());
    };
    t.bondColor = colour("bondColor");
    t.atomColor = colour("atomColor");
    t.arrowColor = colour("arrowColor");
    t.textColor = colour("textColor");
    // An unchecked fill is written as the string none rather than left unset; fill reads that back
    // as unchecked.
    t.fillColor = colour("fillColor").value_or("none");
    t.bg = colour("bg");
    t.grid = colour("grid");
    for (const auto& [symbol, initial] : kElementInitial) {
        const QString key = lowerCase(QString::fromLatin1(symbol));
        const auto& [box, c] = overrides_.at(QStringLiteral("el-") + key);
        if (box->isChecked()) t.elColors[key.toStdString()] = hexOf(c->colour());
    }
    // sketch was set from the slider above, so dereferencing it here always finds a value.
    t.legend = customThemeLegend(t.bondW, t.dark, *t.sketch);
    // The record passes the same checks as one read from a file.
    return themeFromJson(themeToJson(t)).value_or(t);
}

void ThemeCreator::refresh() {
    // The guard skips the run while fill is loading widgets. Each swatch is then enabled from its
    // checkbox before the record is rebuilt.
    if (filling_) return;
    for (auto& [field, pair] : overrides_)
        pair.second->setEnabled(pair.first->isChecked());
    const ThemeRecord t = themeFromForm();
    // Ink order: the explicit bond colour, then the general ink, then the default ink for dark or
    // light.
    const Rgba ink = rgbaOf(t.bondColor ? QColor(QString::fromStdString(*t.bondColor))
                            : t.ink     ? QColor(QString::fromStdString(*t.ink))
                            : t.dark    ? kDarkInk
                                        : kLightInk);
    // A background string parseColor cannot read falls back to the light paper colour.
    const Rgba ground = t.bg     ? parseColor(*t.bg).value_or(Rgba{0xfb, 0xf9, 0xf4, 1})
                        : t.dark ? Rgba{0x1b, 0x1e, 0x22, 1}
                                 : Rgba{0xfb, 0xf9, 0xf4, 1};
    preview_->setTheme(t, ink, ground);
    preview_->setBorder(accent_->colour());
}

void ThemeCreator::save() {
    // Saves the same record the preview shows; the controller's saveTheme stores it without
    // applying it.
    themes_.saveTheme(themeFromForm());
    accept();
}

} // namespace bondscape
