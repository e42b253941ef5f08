#pragma once
// One style category's inline slots: the first recents as buttons, then a "More…" caret that
// opens the category's popout. A click on a slot applies its value where it is; a pick from the
// popout applies it and promotes it to the front.
#include "shell/style_model.h"

#include <QWidget>

class QToolButton;

namespace bondscape {

class Engine;
class StylePopout;

class StyleSlots : public QWidget {
    Q_OBJECT
public:
    StyleSlots(StyleModel& model, Engine& engine, const QString& category,
               QWidget* parent = nullptr);

    const QString& category() const { return category_; }
    // Rebuilds the buttons when the category's inline values changed since they were built.
    void refresh();
    void setMarks(const StyleMarks& marks);
    // The values the slots show, in order, and their buttons.
    QStringList values() const { return shown_; }
    QToolButton* slotButton(int i) const;
    QToolButton* caret() const { return caret_; }
    // Opens the popout under (or over) the caret; the open one, if any.
    StylePopout* openPopout();
    // Applies a value: from a popout (promoted) or from an inline slot (left in place).
    void pick(const QString& value, bool fromPopout);

Q_SIGNALS:
    void message(const QString& text);
    void applied(const QString& category, const QString& value);

private:
    void rebuild();

    StyleModel& model_;
    Engine& engine_;
    QString category_;
    QStringList shown_;
    std::vector<QToolButton*> buttons_;
    QToolButton* caret_ = nullptr;
    StyleMarks marks_;
};

// The icon or text a style value shows on its button.
void decorateStyleButton(QToolButton* b, const StyleModel& model, const QString& category,
                         const QString& value, double labelSize);
// Sets the two-tier mark on a button ("", "subtle" or "bold") and repolishes it when it changed.
void setButtonMark(QToolButton* b, const QString& mark);

} // namespace bondscape
