/*
 * Shows the sheet's chemistry in a side panel: a sheet-wide formula, mass and counts, details of a
 * single selected atom, and one AnalysisCard per molecule. The panel follows Chemistry changes
 * through EngineBridge. showState updates the header labels and rebuilds the cards only when the
 * molecule list changed. Cards send renames, placeholder assignment, molecule selection and drag
 * reordering to the engine through bridge_.attempt. With online names on, a 600 ms single-shot
 * timer requests names for each card's SMILES from CompoundNames, and its answered signal
 * refreshes the Name and CAS rows of every card.
 */
#include "shell/analysis_panel.h"

#include "engine/facade/engine.h"
#include "engine/facade/engine_state.h"
#include "shell/engine_bridge.h"
#include "host/compound_names.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace bondscape {
namespace {

// Plain text, so a label or molecule name containing "<" shows as typed and is not read as markup.
QLabel* plain(const QString& t, QWidget* parent, const char* name = "cardValue") {
    auto* l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// SMILES and systematic names have few blanks: a zero-width space after every character lets
// them wrap anywhere inside the card (the copy buttons copy the text itself).
QString breakable(const QString& t) {
    QString out;
    out.reserve(t.size() * 2);
    for (QChar c : t) {
        out += c;
        out += QChar(0x200B);
    }
    return out;
}

// Long SMILES and names show two lines; pressing the text shows all of it, pressing again
// folds it back.
class ClampToggle : public QObject {
public:
    // The filter is parented to the label, so it is deleted with the label. Calling apply here
    // folds the label from the start.
    explicit ClampToggle(QLabel* label) : QObject(label), label_(label) { apply(); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            open_ = !open_;
            apply();
        }
        // Returning false still passes the release to the label, so text selection keeps working.
        return false;
    }

private:
    void apply() {
        const int line = label_->fontMetrics().lineSpacing();
        // Two lines plus 2 pixels: a line spacing of 16 gives a maximum height of 34.
        label_->setMaximumHeight(open_ ? QWIDGETSIZE_MAX : 2 * line + 2);
    }
    QLabel* label_;
    bool open_ = false;
};

void clampToTwoLines(QLabel* label) {
    label->installEventFilter(new ClampToggle(label));
    label->setCursor(Qt::PointingHandCursor);
}

// value is called at click time, so the name and CAS buttons copy whatever the card shows at that
// moment. The tooltip reverts after 1.5 s; because the timer's context is the button, the timer is
// dropped if the button goes first.
QToolButton* copyButton(const std::function<QString()>& value, QWidget* parent,
                        const std::function<void(const QString&)>& done) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("copyButton"));
    b->setText(QStringLiteral("⧉"));
    b->setAutoRaise(true);
    b->setToolTip(QStringLiteral("Copy to clipboard"));
    QObject::connect(b, &QToolButton::clicked, b, [b, value, done] {
        const QString t = value();
        QApplication::clipboard()->setText(t);
        done(t);
        b->setToolTip(QStringLiteral("Copied!"));
        QTimer::singleShot(1500, b, [b] { b->setToolTip(QStringLiteral("Copy to clipboard")); });
    });
    return b;
}

} // namespace

// For example, "C2H6O" becomes "C₂H₆O". Each digit indexes the subscript string by its digit
// value.
QString subscriptFormula(const QString& formula) {
    static const QString digits = QStringLiteral("₀₁₂₃₄₅₆₇₈₉");
    QString out;
    for (QChar c : formula)
        out += c.isDigit() ? digits.at(c.digitValue()) : c;
    return out;
}

// A run of digits shares one sub element: "C12H22" gives "C<sub>12</sub>H<sub>22</sub>". The check
// after the loop closes a count that ends the formula.
QString formulaHtml(const QString& formula) {
    QString out;
    bool inCount = false;
    for (QChar c : formula) {
        if (c.isDigit() != inCount) {
            out += inCount ? QStringLiteral("</sub>") : QStringLiteral("<sub>");
            inCount = c.isDigit();
        }
        out += QString(c).toHtmlEscaped();
    }
    if (inCount) out += QStringLiteral("</sub>");
    return out;
}

// Rounds half up to two places: 46.0684 becomes floor(4607.34) / 100, which is 46.07. No heavy
// atoms, or a mass of zero or less, gives an em dash.
QString massText(double mw, int heavy) {
    if (heavy <= 0 || mw <= 0) return QStringLiteral("—");
    return QString::number(std::floor(mw * 100 + 0.5) / 100, 'f', 2);
}

// key_ is the molecule's minId. Renames and drag reordering use it, while selection uses
// firstAtom_, which is set only when the molecule has atoms.
AnalysisCard::AnalysisCard(EngineBridge& bridge, const MoleculeSummary& m, bool single,
                           QWidget* parent)
    : QFrame(parent), bridge_(bridge), engine_(bridge.engine()), key_(m.minId) {
    setObjectName(QStringLiteral("analysisCard"));
    setProperty("single", single);
    setAcceptDrops(true);
    setProperty("selected", m.isSelected);
    if (!m.atomIds.empty()) firstAtom_ = m.atomIds.front();
    auto copiedTo = [this](const QString& t) { Q_EMIT copied(t); };
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 8, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int row = 0;
    const QString formula = QString::fromStdString(m.totals.formulaStr);
    formula_ = new QLabel(formulaHtml(formula), this);
    formula_->setTextFormat(Qt::RichText);
    formula_->setObjectName(QStringLiteral("cardFormula"));
    grid->addWidget(formula_, row, 0, 1, 2);
    // The display uses HTML subscripts, but the copy button copies Unicode subscripts, since
    // markup would not survive the clipboard as text.
    grid->addWidget(copyButton([formula] { return subscriptFormula(formula); }, this, copiedTo),
                    row++, 2);
    const int heavy = m.totals.heavy;
    const QString mw = massText(m.totals.mw, heavy);
    grid->addWidget(plain(QStringLiteral("MW"), this, "cardCaption"), row, 0);
    // The unit is added only to a number, never to the dash.
    mass_ = plain(mw == "—" ? mw : mw + QStringLiteral(" g/mol"), this);
    grid->addWidget(mass_, row, 1);
    grid->addWidget(copyButton([mw] { return mw; }, this, copiedTo), row++, 2);
    grid->addWidget(plain(QStringLiteral("Heavy"), this, "cardCaption"), row, 0);
    grid->addWidget(plain(QString::number(heavy), this), row++, 1);
    if (const int rings = m.ringCount; rings > 0) {
        grid->addWidget(plain(QStringLiteral("Rings"), this, "cardCaption"), row, 0);
        grid->addWidget(plain(QString::number(rings), this), row++, 1);
    }
    // The caption is singular for one placeholder and plural otherwise. Each placeholder then gets
    // its own row with a Select button.
    if (const auto& ph = m.placeholders; !ph.empty()) {
        grid->addWidget(
            plain(ph.size() == 1 ? QStringLiteral("Placeholder") : QStringLiteral("Placeholders"),
                  this, "cardCaption"),
            row++, 0, 1, 3);
        for (const PlaceholderAtom& p : ph) {
            const QString label = QString::fromStdString(p.label);
            grid->addWidget(plain(label + QStringLiteral(" · unresolved"), this), row, 0, 1, 2);
            auto* select = new QPushButton(QStringLiteral("Select"), this);
            const int id = p.id;
            connect(select, &QPushButton::clicked, this,
                    [this, id] { bridge_.attempt([&] { engine_.beginPlaceholderAssign(id); }); });
            grid->addWidget(select, row++, 2);
        }
    }
    const QString smiles = QString::fromStdString(m.smiles);
    smilesValue_ = smiles;
    // The Name and CAS rows are built only for a molecule with SMILES, because the lookups are
    // keyed by it.
    if (!smiles.isEmpty()) {
        grid->addWidget(plain(QStringLiteral("SMILES"), this, "cardCaption"), row, 0);
        smiles_ = plain(breakable(smiles), this);
        smiles_->setWordWrap(true);
        clampToTwoLines(smiles_);
        smiles_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(smiles_, row, 1);
        grid->addWidget(copyButton([smiles] { return smiles; }, this, copiedTo), row++, 2);
        iupac_ = plain(QString(), this);
        iupac_->setWordWrap(true);
        clampToTwoLines(iupac_);
        iupac_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cas_ = plain(QString(), this);
        cas_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* nameCaption = plain(QStringLiteral("Name"), this, "cardCaption");
        auto* casCaption = plain(QStringLiteral("CAS"), this, "cardCaption");
        grid->addWidget(nameCaption, row, 0);
        grid->addWidget(iupac_, row, 1);
        auto* copyName = copyButton([this] { return nameText(); }, this, copiedTo);
        copyName->setToolTip(QStringLiteral("Copy IUPAC name"));
        grid->addWidget(copyName, row++, 2);
        grid->addWidget(casCaption, row, 0);
        grid->addWidget(cas_, row, 1);
        auto* copyCas = copyButton([this] { return cas_->text(); }, this, copiedTo);
        copyCas->setToolTip(QStringLiteral("Copy CAS number"));
        grid->addWidget(copyCas, row++, 2);
        // The tag lets showFacts show or hide the six online widgets together, by property rather
        // than by holding pointers to them.
        for (QWidget* part : {static_cast<QWidget*>(nameCaption), static_cast<QWidget*>(casCaption),
                              static_cast<QWidget*>(iupac_), static_cast<QWidget*>(cas_),
                              static_cast<QWidget*>(copyName), static_cast<QWidget*>(copyCas)})
            part->setProperty("onlineRow", true);
        // Hidden until a name service is passed in, for example by the panel after it builds the
        // card.
        showFacts(nullptr);
    }
    auto* name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("cardName"));
    name->setPlaceholderText(QStringLiteral("Add name…"));
    name->setText(QString::fromStdString(m.name));
    // Return only drops focus; the name is committed on editingFinished.
    connect(name, &QLineEdit::returnPressed, name, [name] { name->clearFocus(); });
    connect(name, &QLineEdit::editingFinished, this, [this, name] {
        bridge_.attempt([&] { engine_.setMolName(key_, name->text().toStdString()); });
    });
    grid->addWidget(name, row, 0, 1, 2);
    // The copy button exists only if the molecule already had a name when the card was built.
    if (!name->text().isEmpty())
        grid->addWidget(copyButton([name] { return name->text(); }, this, copiedTo), row, 2);
    grid->setColumnStretch(1, 1);
}

// A null names hides the online rows. A known but empty fact shows an em dash, an unknown fact
// still pending shows the waiting text, and anything else shows an em dash.
void AnalysisCard::showFacts(const CompoundNames* names) {
    if (!iupac_) return;
    for (QWidget* part : findChildren<QWidget*>())
        if (part->property("onlineRow").toBool()) part->setVisible(names != nullptr);
    if (!names) return;
    auto fact = [&](CompoundFact f, const QString& waiting) {
        if (auto v = names->known(f, smilesValue_)) return v->isEmpty() ? QStringLiteral("—") : *v;
        return names->pending(f, smilesValue_) ? waiting : QStringLiteral("—");
    };
    iupac_->setText(breakable(fact(CompoundFact::Name, QStringLiteral("looking up name…"))));
    cas_->setText(fact(CompoundFact::Cas, QStringLiteral("looking up CAS…")));
}

QString AnalysisCard::nameText() const {
    // Empty while the row is hidden. Otherwise the zero-width spaces added by breakable are
    // removed.
    return iupac_ && iupac_->isVisibleTo(this) ? iupac_->text().remove(QChar(0x200B)) : QString();
}
QString AnalysisCard::casText() const {
    return cas_ && cas_->isVisibleTo(this) ? cas_->text() : QString();
}

QString AnalysisCard::formulaText() const {
    return formula_->text();
}
QString AnalysisCard::massValue() const {
    return mass_->text();
}
QString AnalysisCard::smilesText() const {
    return smilesValue_;
}

void AnalysisCard::mousePressEvent(QMouseEvent* event) {
    QFrame::mousePressEvent(event);
    pressed_ = event->button() == Qt::LeftButton;
    pressAt_ = event->position().toPoint();
    // A left press selects the card's molecule on the sheet; the press is passed to QFrame first.
    if (firstAtom_ >= 0 && pressed_)
        bridge_.attempt([this] { engine_.selectMolecule(firstAtom_); });
}

void AnalysisCard::mouseMoveEvent(QMouseEvent* event) {
    QFrame::mouseMoveEvent(event);
    // A drag starts only once the pointer moves the platform's start distance. Clearing pressed_
    // allows one drag per press.
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position().toPoint() - pressAt_).manhattanLength() <
        QApplication::startDragDistance())
        return;
    pressed_ = false;
    auto* payload = new QMimeData;
    // The payload is key_ as decimal text, so 17 is sent as "17", which takeCard parses back as a
    // JSON integer.
    payload->setData(QString::fromLatin1(kDragType), QByteArray::number(key_));
    auto* drag = new QDrag(this);
    drag->setMimeData(payload);
    // The drag image is the card at half its width, and at least 1 pixel wide for a collapsed
    // card.
    drag->setPixmap(grab().scaledToWidth(std::max(1, width() / 2), Qt::SmoothTransformation));
    drag->exec(Qt::MoveAction);
}

void AnalysisCard::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(QString::fromLatin1(kDragType))) event->acceptProposedAction();
}

void AnalysisCard::dropEvent(QDropEvent* event) {
    if (takeCard(*event->mimeData())) event->acceptProposedAction();
}

bool AnalysisCard::takeCard(const QMimeData& dragged) {
    // Any program can offer data of this type: only a short key (a card's first atom id) is
    // taken, so a huge or deeply nested offer never reaches the engine.
    constexpr qsizetype kMaxKeyBytes = 64;
    const QByteArray from = dragged.data(QString::fromLatin1(kDragType));
    if (from.size() > kMaxKeyBytes) return false;
    // Parsing without exceptions: bad text gives a discarded value, which fails the integer test
    // below.
    const Json fromKey = Json::parse(from.toStdString(), nullptr, false);
    if (!fromKey.is_number_integer()) return false;
    const auto id = fromKey.get<long long>();
    // For example, "3000000000" parses as an integer but lies outside int, so it is refused.
    if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) return false;
    // The cards are rebuilt from the state record the reorder emits.
    bool moved = false;
    // moved stays false if attempt catches an engine failure.
    bridge_.attempt([&] { moved = engine_.reorderAnalysisCards(fromKey, Json(key_)); });
    return moved;
}

AnalysisPanel::AnalysisPanel(EngineBridge& bridge, QWidget* parent)
    : QFrame(parent), bridge_(bridge) {
    setObjectName(QStringLiteral("sidePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    auto* headingRow = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Analysis"), this);
    heading->setObjectName(QStringLiteral("panelHeading"));
    headingRow->addWidget(heading);
    headingRow->addStretch(1);
    onlineToggle_ = new QToolButton(this);
    onlineToggle_->setObjectName(QStringLiteral("onlineNames"));
    onlineToggle_->setText(QStringLiteral("Online names"));
    onlineToggle_->setCheckable(true);
    // Stays disabled until setNameService says a service is available.
    onlineToggle_->setEnabled(false);
    connect(onlineToggle_, &QToolButton::toggled, this, [this](bool on) {
        setOnline(on);
        Q_EMIT onlineToggled(on);
    });
    headingRow->addWidget(onlineToggle_);
    column->addLayout(headingRow);
    lookupDelay_ = new QTimer(this);
    lookupDelay_->setSingleShot(true);
    // Restarting the timer on each change means the lookups run 600 ms after the last change.
    lookupDelay_->setInterval(600); // drawing settles before a structure is sent anywhere
    connect(lookupDelay_, &QTimer::timeout, this, &AnalysisPanel::lookUpNames);
    formula_ = new QLabel(this);
    formula_->setObjectName(QStringLiteral("sheetFormula"));
    formula_->setTextFormat(Qt::RichText);
    mass_ = plain(QString(), this, "sheetMass");
    counts_ = plain(QString(), this, "sheetCounts");
    atom_ = plain(QString(), this, "selectedAtom");
    atom_->setWordWrap(true);
    column->addWidget(formula_);
    column->addWidget(mass_);
    column->addWidget(counts_);
    column->addWidget(atom_);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget(scroll_);
    cardColumn_ = new QVBoxLayout(holder);
    cardColumn_->setContentsMargins(0, 0, 0, 0);
    cardColumn_->setSpacing(8);
    cardColumn_->addStretch(1);
    scroll_->setWidget(holder);
    column->addWidget(scroll_, 1);
    // Only Chemistry changes reach showState.
    bridge_.follow(this, change::Chemistry, [this](const EngineState& s) { showState(s); });
}

void AnalysisPanel::setNameService(CompoundNames* names, bool available) {
    names_ = names;
    onlineToggle_->setEnabled(available && names);
    onlineToggle_->setToolTip(
        available ? QStringLiteral("Look up IUPAC names and CAS numbers on PubChem (sends each "
                                   "molecule's SMILES)")
                  : QStringLiteral("Structure lookups are turned off: no PubChem address is set."));
    // UniqueConnection keeps repeated setNameService calls from connecting answered twice.
    if (names_)
        connect(names_, &CompoundNames::answered, this, &AnalysisPanel::refreshFacts,
                Qt::UniqueConnection);
    // An unavailable service forces the panel offline, which also cancels its lookups.
    if (!available) setOnline(false);
}

void AnalysisPanel::setOnline(bool on) {
    // The panel goes online only when asked, with a service, and with the toggle enabled.
    online_ = on && names_ && onlineToggle_->isEnabled();
    {
        // Blocked so that setChecked does not re-enter the toggled handler, which would call
        // setOnline again and emit onlineToggled.
        const QSignalBlocker quiet(onlineToggle_);
        onlineToggle_->setChecked(online_);
    }
    // Going offline cancels every pending lookup.
    if (!online_ && names_) names_->cancelAll();
    refreshFacts();
    if (online_) lookupDelay_->start();
}

void AnalysisPanel::lookUpNames() {
    if (!online_ || !names_) return;
    // Cards without SMILES have no Name or CAS rows, so they send no request.
    for (AnalysisCard* c : cards())
        if (!c->smiles().isEmpty()) names_->request(c->smiles());
    refreshFacts();
}

void AnalysisPanel::refreshFacts() {
    for (AnalysisCard* c : cards())
        c->showFacts(online_ ? names_ : nullptr);
}

std::vector<AnalysisCard*> AnalysisPanel::cards() const {
    std::vector<AnalysisCard*> out;
    // The trailing stretch item has no widget, so qobject_cast returns null for it and it is
    // skipped.
    for (int i = 0; i < cardColumn_->count(); ++i)
        if (auto* c = qobject_cast<AnalysisCard*>(cardColumn_->itemAt(i)->widget()))
            out.push_back(c);
    return out;
}

QString AnalysisPanel::sheetFormula() const {
    return formula_->text();
}
QString AnalysisPanel::sheetMass() const {
    return mass_->text();
}

void AnalysisPanel::showState(const EngineState& s) {
    // s.chem is dereferenced without a check, so every Chemistry state passed in must carry it.
    const ChemistrySummary& chem = *s.chem;
    const int heavy = chem.totals.heavy;
    formula_->setText(formulaHtml(QString::fromStdString(chem.totals.formulaStr)));
    mass_->setText(QStringLiteral("MW ") + massText(chem.totals.mw, heavy) +
                   QStringLiteral(" g/mol"));
    counts_->setText(QStringLiteral("Heavy %1 · H %2 · Rings %3")
                         .arg(heavy)
                         .arg(chem.totals.hCount)
                         .arg(chem.ringCount));
    if (chem.selected && chem.selected->oneAtom) {
        const SelectedChemistry& a = *chem.selected;
        // Positive values get a plus: 1 shows "+1", -1 shows "-1" and 0 shows "0".
        auto sign = [](int n) { return n > 0 ? QStringLiteral("+%1").arg(n) : QString::number(n); };
        atom_->setText(QStringLiteral("%1 · %2 · %3\nLone pairs %4 · Implicit H %5\nCharge %6 · "
                                      "Formal charge %7\n%8")
                           .arg(QString::fromStdString(a.el), QString::fromStdString(a.name),
                                QString::fromStdString(a.electrons.hybridization))
                           .arg(a.electrons.lonePairs)
                           .arg(a.electrons.implicitH)
                           .arg(sign(a.charge), sign(a.electrons.formalCharge),
                                a.electrons.octetOk ? QStringLiteral("Octet satisfied")
                                                    : QStringLiteral("Octet not satisfied")));
        atom_->show();
    } else {
        atom_->hide();
    }
    // Cards are rebuilt only when what they show changed, not on every pointer move.
    if (s.chem != shownChem_ && (!shownChem_ || shownChem_->molecules != chem.molecules)) {
        rebuildCards(chem.molecules);
        if (online_) lookupDelay_->start();
    }
    // Stored even when the cards were kept, so the next comparison starts from this record.
    shownChem_ = s.chem;
}

void AnalysisPanel::rebuildCards(const std::vector<MoleculeSummary>& molecules) {
    // deleteLater, not delete: a rebuild can start inside a card's own drop, through takeCard's
    // reorder, and that card must outlive its handler.
    for (AnalysisCard* c : cards()) {
        cardColumn_->removeWidget(c);
        c->deleteLater();
    }
    int at = 0;
    for (const MoleculeSummary& m : molecules) {
        // The card is told it is the only one when at most one molecule is listed.
        auto* card =
            new AnalysisCard(bridge_, m, molecules.size() <= 1, cardColumn_->parentWidget());
        connect(card, &AnalysisCard::copied, this, &AnalysisPanel::copied);
        // Inserted at increasing indexes, so the cards stay in the engine's order, ahead of the
        // stretch.
        cardColumn_->insertWidget(at++, card);
        card->showFacts(online_ ? names_ : nullptr);
        // Deferred to the event loop so the scroll happens after the new card has been laid out.
        if (m.isSelected)
            QTimer::singleShot(0, card, [this, card] { scroll_->ensureWidgetVisible(card); });
    }
}

} // namespace bondscape
