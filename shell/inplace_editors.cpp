/*
 * Turns each Editing record into up to three overlay widgets on the surface: line fields for an
 * atom label and a bracket label, and a multi-line text field hosted in a transparent graphics
 * view so it can be rotated. Each follow function compares the record's edit id with the stored
 * one to open, move or close its field; the place functions size and position it from the record's
 * screen coordinates. The line fields finish through this object's event filter and the text field
 * through its own signals; both paths set closing_ while closing, so the focus loss caused by
 * closing does not finish the edit again.
 */
#include "shell/inplace_editors.h"

#include "engine/facade/engine.h"
#include "shell/engine_bridge.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace bondscape {
namespace {

// The outline colour shared by all three fields' style sheets.
constexpr const char* kAccent = "#3a63c0";

QLineEdit* makeLineField(QWidget* parent, const char* name, const QString& style) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setStyleSheet(style);
    return f;
}

// Focus is deferred with a zero timer; tied to `w`, so it is dropped if the field is deleted
// first.
void focusLater(QWidget* w, bool selectAll) {
    // Once the press that opened the edit is over.
    QTimer::singleShot(0, w, [w, selectAll] {
        w->setFocus();
        if (!selectAll) return;
        if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) plain->selectAll();
    });
}

} // namespace

TextEditField::TextEditField(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("textEditor"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(0);
    setMinimumSize(0, 0);
}

// Escape is checked before Enter, and plain Enter commits before Shift+Enter is treated as a line
// break.
void TextEditField::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT cancelRequested();
        return;
    }
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT commitRequested();
        return;
    }
    if (enter) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    const auto mods = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Only a single typed character with no Ctrl, Alt or Meta held is converted; a character with
    // no scripted form falls through to normal typing.
    if (scriptMode != ScriptMode::None && !(event->modifiers() & mods) &&
        event->text().size() == 1) {
        if (auto c = scriptedChar(scriptMode, event->text().at(0))) {
            insertPlainText(QString(*c)); // replaces the selection, caret after it
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

// The base handler runs first, so the field has already lost focus when the commit is asked for.
void TextEditField::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // Leaving the field commits, except when focus only went to a popup (a menu, a tooltip).
    if (event->reason() != Qt::PopupFocusReason) Q_EMIT commitRequested();
}

// Parented to the surface, so this object goes with the surface.
InPlaceEditors::InPlaceEditors(EngineBridge& bridge, QWidget& surface)
    : QObject(&surface), engine_(bridge.engine()), surface_(surface) {
    // A press on the surface finishes the running text first.
    connect(&bridge, &EngineBridge::textCommitRequested, this, &InPlaceEditors::commitOpenText);
    // Each record updates all three fields, so a record without an edit closes any field still
    // open.
    bridge.follow(this, change::Editing, [this](const EngineState& s) { follow(s.editing); });
}

// The engine belongs to the surface and goes before the surface's children: there is no
// hook to take back here.
InPlaceEditors::~InPlaceEditors() = default;

void InPlaceEditors::follow(const EditingState& s) {
    followAtomLabel(s.atomLabel);
    followBracketLabel(s.bracket);
    followText(s.text);
}

// --- Atom label ---------------------------------------------------------------------------

void InPlaceEditors::followAtomLabel(const std::optional<AtomLabelEditState>& edit) {
    // No edit in the record closes the field.
    if (!edit) return closeAtomLabel();
    const int id = edit->id;
    // Same id: only re-placed, so the text typed so far is not overwritten with the record's
    // label.
    if (atomLabel_ && atomLabelId_ == id) return placeAtomLabel(edit); // keeps what was typed
    closeAtomLabel();
    atomLabelId_ = id;
    atomLabel_ = makeLineField(
        &surface_, "atomLabelEditor",
        QStringLiteral("QLineEdit{border:2px solid %1;border-radius:3px;font-weight:600;"
                       "font-size:17px;padding:0 2px;}")
            .arg(QLatin1String(kAccent)));
    atomLabel_->setAlignment(Qt::AlignCenter);
    atomLabel_->setText(QString::fromStdString(edit->label));
    atomLabel_->installEventFilter(this);
    // textEdited fires on user typing, not on setText; the field is re-placed from the engine's
    // current edit so its width follows the text.
    connect(atomLabel_, &QLineEdit::textEdited, this,
            [this] { placeAtomLabel(engine_.editingAtomLabel()); });
    placeAtomLabel(edit);
    atomLabel_->show();
    focusLater(atomLabel_, true);
}

void InPlaceEditors::placeAtomLabel(const std::optional<AtomLabelEditState>& edit) {
    if (!atomLabel_ || !edit) return;
    // Ten pixels per character plus ten, at least 24, centred on the atom: "CO2Me" gives 60 wide,
    // so at sx = 100 the left edge is 70.
    const int width = std::max(24, 10 * static_cast<int>(atomLabel_->text().size()) + 10);
    const int height = 28;
    atomLabel_->setGeometry(static_cast<int>(std::lround(edit->sx - width / 2.0)),
                            static_cast<int>(std::lround(edit->sy - height / 2.0)), width, height);
}

void InPlaceEditors::closeAtomLabel() {
    atomLabelId_.reset();
    if (QLineEdit* e = atomLabel_) {
        // The pointer is cleared before hiding so that a FocusOut from the hidden field no longer
        // matches atomLabel_ and the event filter ignores it.
        atomLabel_ = nullptr;
        e->removeEventFilter(this);
        e->hide();
        e->deleteLater();
    }
}

// --- Bracket label ------------------------------------------------------------------------

void InPlaceEditors::followBracketLabel(const std::optional<BracketLabelEditState>& edit) {
    if (!edit) return closeBracketLabel();
    const int id = edit->id;
    if (bracketLabel_ && bracketLabelId_ == id) return placeBracketLabel(edit);
    closeBracketLabel();
    bracketLabelId_ = id;
    bracketLabel_ = makeLineField(
        &surface_, "bracketLabelEditor",
        QStringLiteral("QLineEdit{border:2px solid %1;border-radius:3px;font-style:italic;"
                       "font-size:12px;color:%1;padding:0 2px;}")
            .arg(QLatin1String(kAccent)));
    const QString label = QString::fromStdString(edit->label);
    // An empty repeat label opens as "n".
    bracketLabel_->setText(label.isEmpty() ? QStringLiteral("n") : label);
    bracketLabel_->installEventFilter(this);
    connect(bracketLabel_, &QLineEdit::textEdited, this,
            [this] { placeBracketLabel(engine_.editingBracket()); });
    placeBracketLabel(edit);
    bracketLabel_->show();
    focusLater(bracketLabel_, true);
}

void InPlaceEditors::placeBracketLabel(const std::optional<BracketLabelEditState>& edit) {
    if (!bracketLabel_ || !edit) return;
    // A line field cannot turn; the label's corner stays where the label is drawn.
    const int width = std::max(20, 7 * static_cast<int>(bracketLabel_->text().size()) + 8);
    bracketLabel_->setGeometry(static_cast<int>(std::lround(edit->sx)),
                               static_cast<int>(std::lround(edit->sy)), width + 6, 22);
}

void InPlaceEditors::closeBracketLabel() {
    bracketLabelId_.reset();
    if (QLineEdit* e = bracketLabel_) {
        bracketLabel_ = nullptr;
        e->removeEventFilter(this);
        e->hide();
        e->deleteLater();
    }
}

// --- Free text ----------------------------------------------------------------------------

void InPlaceEditors::followText(const std::optional<TextEditState>& edit) {
    if (!edit) return closeText();
    const int id = edit->id;
    // Kept on every record so that textChanged and applyScriptToSelection re-place with the latest
    // position and style.
    textEdit_ = *edit;
    if (text_ && textId_ == id) return placeText(*edit);
    closeText();
    textId_ = id;
    textView_ = new QGraphicsView(&surface_);
    textView_->setObjectName(QStringLiteral("textEditorView"));
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setStyleSheet(QStringLiteral("background: transparent"));
    textView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setRenderHint(QPainter::TextAntialiasing);
    // The scene is the view's child, and the proxy takes the field, so deleting the view takes the
    // scene, proxy and field with it.
    auto* scene = new QGraphicsScene(textView_);
    textView_->setScene(scene);
    text_ = new TextEditField;
    text_->scriptMode = scriptMode_;
    text_->setPlainText(QString::fromStdString(edit->text));
    textProxy_ = scene->addWidget(text_);
    connect(text_, &TextEditField::commitRequested, this, [this] { finishText(true); });
    connect(text_, &TextEditField::cancelRequested, this, [this] { finishText(false); });
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { placeText(textEdit_); });
    placeText(*edit);
    textView_->show();
    // After one event-loop pass the view gets focus before the field; the guard skips this if the
    // field was closed in between.
    QTimer::singleShot(0, text_, [this] {
        if (!text_) return;
        textView_->setFocus();
        text_->setFocus();
        text_->selectAll();
    });
}

void InPlaceEditors::placeText(const TextEditState& edit) {
    if (!text_) return;
    // Size and line height are clamped to at least one pixel so the font and box never collapse to
    // zero.
    const double fs = std::max(1.0, edit.fs);
    const double lineH = std::max(1.0, edit.lineH);
    // Only the first family of a comma list is used, quotes stripped: "'Foo Sans', serif" becomes
    // Foo Sans.
    QFont font(
        QString::fromStdString(edit.font).section(',', 0, 0).remove('\'').remove('"').trimmed());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fs))));
    font.setBold(edit.bold);
    font.setItalic(edit.italic);
    font.setUnderline(edit.underline);
    text_->setFont(font);
    const QString align = QString::fromStdString(edit.align);
    // Anything but left, right or justify centres the text.
    Qt::Alignment a = align == "left"      ? Qt::AlignLeft
                      : align == "right"   ? Qt::AlignRight
                      : align == "justify" ? Qt::AlignJustify
                                           : Qt::AlignHCenter;
    QTextOption option = text_->document()->defaultTextOption();
    option.setAlignment(a);
    option.setWrapMode(QTextOption::NoWrap);
    text_->document()->setDefaultTextOption(option);
    const QString color = QString::fromStdString(edit.color);
    // A colour Qt cannot parse falls back to #222222.
    text_->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;color:%1;"
                                        "border:2px solid %2;border-radius:3px;}")
                             .arg(QColor(color).isValid() ? color : QStringLiteral("#222222"),
                                  QLatin1String(kAccent)));
    // Size: the widest line (an empty line counts as one blank) by the number of lines.
    const QFontMetricsF metrics(font);
    double widest = 0;
    int lines = 0;
    for (QTextBlock b = text_->document()->begin(); b.isValid(); b = b.next(), ++lines) {
        const QString line = b.text().isEmpty() ? QStringLiteral(" ") : b.text();
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // The measured text plus the 2-pixel outline on each side, the caret and a little air.
    textProxy_->resize(std::ceil(widest) + 4 + 14, std::ceil(std::max(1, lines) * lineH) + 10);
    // The field may insist on more room than asked for: the view shows what it really took.
    const double w = textProxy_->size().width(), h = textProxy_->size().height();
    // Centred on the text's centre and turned with it.
    const double rot = edit.rot * 180.0 / M_PI;
    QTransform turn;
    // Rotating about the box centre keeps that centre fixed.
    turn.translate(w / 2, h / 2).rotate(rot).translate(-w / 2, -h / 2);
    textProxy_->setTransform(turn);
    // The bounding box of the turned rectangle: 119 by 70 turned 90 degrees becomes 70 by 119.
    const QRectF box = turn.mapRect(QRectF(0, 0, w, h));
    textView_->setSceneRect(box);
    const double cx = edit.sx, cy = edit.sy;
    // The view is centred on the text's screen centre and one pixel larger each way so rounding
    // does not clip the outline.
    textView_->setGeometry(static_cast<int>(std::floor(cx - box.width() / 2)),
                           static_cast<int>(std::floor(cy - box.height() / 2)),
                           static_cast<int>(std::ceil(box.width())) + 1,
                           static_cast<int>(std::ceil(box.height())) + 1);
}

void InPlaceEditors::closeText() {
    textId_.reset();
    if (textView_) {
        QGraphicsView* v = textView_;
        textView_ = nullptr;
        textProxy_ = nullptr;
        // Disconnecting first keeps the focus loss from hiding the field from sending a commit
        // back into finishText.
        if (text_) text_->disconnect(this);
        text_ = nullptr;
        v->hide();
        v->deleteLater();
    }
}

void InPlaceEditors::finishText(bool commit) {
    // closing_ stops a second finish, e.g. from the focus loss that closing causes.
    if (!text_ || closing_) return;
    // The text is read before closeText drops the field.
    const QString value = text_->toPlainText();
    closing_ = true;
    closeText();
    if (commit)
        engine_.commitText(value.toStdString());
    else
        engine_.cancelText();
    closing_ = false;
    // Focus returns to the surface so keys go to drawing again.
    surface_.setFocus();
}

void InPlaceEditors::commitOpenText() {
    finishText(true);
}

void InPlaceEditors::closeAll() {
    closing_ = true; // a field losing its focus while it goes must not commit
    closeText();
    closeAtomLabel();
    closeBracketLabel();
}

void InPlaceEditors::setScriptMode(ScriptMode mode) {
    scriptMode_ = mode;
    if (text_) text_->scriptMode = mode;
}

bool InPlaceEditors::applyScriptToSelection(ScriptMode mode) {
    if (!text_ || mode == ScriptMode::None) return false;
    // Returns false for no field, ScriptMode::None or an empty selection.
    QTextCursor cursor = text_->textCursor();
    if (!cursor.hasSelection()) return false;
    const int start = cursor.selectionStart();
    const QString converted = applyScript(mode, cursor.selectedText());
    cursor.insertText(converted);
    // The converted text is reselected: a selection starting at 4 that becomes two characters ends
    // as 4 to 6.
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(converted.size()), QTextCursor::KeepAnchor);
    text_->setTextCursor(cursor);
    // Re-placed because converted characters can change the line widths.
    placeText(textEdit_);
    return true;
}

// --- Line fields: Enter commits, Escape cancels, leaving commits -------------------------

void InPlaceEditors::finishLine(QLineEdit* field, bool commit) {
    // The text is read before the field is closed; a field that is not the atom label is handled
    // as the bracket label.
    const QString value = field->text();
    closing_ = true;
    if (field == atomLabel_) {
        closeAtomLabel();
        if (commit)
            engine_.commitAtomLabel(value.toStdString());
        else
            engine_.cancelAtomLabel();
    } else {
        closeBracketLabel();
        if (commit)
            engine_.commitBracketLabel(value.toStdString());
        else
            engine_.cancelBracketLabel();
    }
    closing_ = false;
    surface_.setFocus();
}

bool InPlaceEditors::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Ignores events while a field is closing and from any field that is no longer current.
    if (closing_ || !field || (field != atomLabel_ && field != bracketLabel_)) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            finishLine(field, false);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            finishLine(field, true);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // FocusOut commits but still returns false, so the field handles the event too.
        finishLine(field, true);
    }
    return false;
}

} // namespace bondscape
