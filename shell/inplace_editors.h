#pragma once
// Edit fields placed over the drawing surface while the engine publishes an edit: a free text
// (multi-line, styled, turned with the text), a bracket's repeat label, and the label of an
// abbreviation or placeholder atom. Each follows the engine's record: a new edit id opens a
// fresh field, the same id only moves and restyles it (pans and zooms while typing), none
// closes it. Committing or cancelling closes the field first, then tells the engine.
#include "engine/facade/engine_state.h"
#include "shell/script_maps.h"

#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <optional>

class QGraphicsProxyWidget;
class QGraphicsView;

namespace bondscape {

class Engine;
class EngineBridge;

// The free-text field: Enter commits, Shift+Enter breaks the line, Escape cancels; with a
// script mode on, typed characters that have a scripted form are entered in it.
class TextEditField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextEditField(QWidget* parent = nullptr);
    ScriptMode scriptMode = ScriptMode::None;
    // Sized by its text alone (a scroll area would ask for room of its own).
    QSize minimumSizeHint() const override { return {0, 0}; }
    QSize sizeHint() const override { return {0, 0}; }

Q_SIGNALS:
    void commitRequested();
    void cancelRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class InPlaceEditors : public QObject {
    Q_OBJECT
public:
    // Opens, moves and closes the fields as the bridge's records say.
    InPlaceEditors(EngineBridge& bridge, QWidget& surface);
    ~InPlaceEditors() override;

    QLineEdit* atomLabelEditor() const { return atomLabel_; }
    QLineEdit* bracketLabelEditor() const { return bracketLabel_; }
    TextEditField* textEditor() const { return text_; }

    // The text tool's script buttons: the mode typing enters, and converting the selected
    // characters of the open text (false without an open text or a selection).
    void setScriptMode(ScriptMode mode);
    ScriptMode scriptMode() const { return scriptMode_; }
    bool applyScriptToSelection(ScriptMode mode);
    // Finishes a running text edit before a press on the surface acts.
    void commitOpenText();
    // Closes every field without telling the engine (the window is going away).
    void closeAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const EditingState& editing);
    void followAtomLabel(const std::optional<AtomLabelEditState>& edit);
    void followBracketLabel(const std::optional<BracketLabelEditState>& edit);
    void followText(const std::optional<TextEditState>& edit);
    void placeAtomLabel(const std::optional<AtomLabelEditState>& edit);
    void placeBracketLabel(const std::optional<BracketLabelEditState>& edit);
    void placeText(const TextEditState& edit);
    void closeAtomLabel();
    void closeBracketLabel();
    void closeText();
    void finishLine(QLineEdit* field, bool commit);
    void finishText(bool commit);

    Engine& engine_;
    QWidget& surface_;
    QPointer<QLineEdit> atomLabel_;
    std::optional<int> atomLabelId_;
    QPointer<QLineEdit> bracketLabel_;
    std::optional<int> bracketLabelId_;
    // The text field lives in a small transparent view so that it can turn with the text.
    QGraphicsView* textView_ = nullptr;
    QGraphicsProxyWidget* textProxy_ = nullptr;
    QPointer<TextEditField> text_;
    std::optional<int> textId_;
    TextEditState textEdit_;
    ScriptMode scriptMode_ = ScriptMode::None;
    bool closing_ = false;
};

} // namespace bondscape
