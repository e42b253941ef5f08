/*
 * Builds a panel with a close button and a four-column grid of checkable fragment buttons, rebuilt
 * from the engine's built-in list and user map. It follows Tool changes: showState hides the panel
 * when the palette flag is off, otherwise rebuilds the grid if needed, checks the armed label's
 * button and shows the panel. A button press arms its label through setFragMode, and the close
 * button clears the flag; both go through the bridge's attempt.
 */
#include "shell/fragment_palette.h"

#include "engine/facade/engine.h"
#include "shell/engine_bridge.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace bondscape {

FragmentPalette::FragmentPalette(EngineBridge& bridge, QWidget* parent)
    : QFrame(parent), bridge_(bridge), engine_(bridge.engine()) {
    setObjectName(QStringLiteral("fragmentPalette"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 10);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Substituents"), this);
    title->setObjectName(QStringLiteral("panelHeading"));
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this,
            [this] { bridge_.attempt([this] { engine_.setFragPalette(false); }); });
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(close);
    column->addLayout(head);
    grid_ = new QGridLayout;
    grid_->setSpacing(4);
    column->addLayout(grid_);
    // Starts hidden; the immediate call from follow() below shows the panel if the flag is already
    // on.
    hide();
    bridge_.follow(this, change::Tool, [this](const EngineState& s) { showState(s); });
}

QAbstractButton* FragmentPalette::button(const QString& label) const {
    auto it = buttons_.find(label);
    return it == buttons_.end() ? nullptr : it->second;
}

void FragmentPalette::rebuild() {
    // Old buttons are deleted on the next event-loop pass, not at once, since rebuild can run from
    // a slot.
    for (auto& [label, b] : buttons_)
        b->deleteLater();
    buttons_.clear();
    QStringList labels;
    const Json builtin = engine_.getBuiltinFrags();
    // Built-in entries without a string "key" are skipped; a non-array result adds no labels.
    if (builtin.is_array())
        for (const Json& f : builtin)
            if (f.contains("key") && f["key"].is_string())
                labels << QString::fromStdString(f["key"].get<std::string>());
    const Json user = engine_.getUserFrags();
    // A user key equal to a built-in label is not added twice, so each label gets one button and
    // buttons_ stays one entry per label.
    if (user.is_object())
        for (auto it = user.begin(); it != user.end(); ++it)
            if (!labels.contains(QString::fromStdString(it.key())))
                labels << QString::fromStdString(it.key());
    int i = 0;
    for (const QString& label : labels) {
        auto* b = new QToolButton(this);
        b->setText(label);
        b->setCheckable(true);
        b->setMinimumSize(54, 30);
        b->setToolTip(label);
        connect(b, &QToolButton::clicked, this, [this, label] {
            // The reference capture is fine here: attempt runs the call before returning.
            bridge_.attempt([&] { engine_.setFragMode(label.toStdString()); });
        });
        // Four per row, filled row by row: the sixth label (i = 5) lands at row 1, column 1.
        grid_->addWidget(b, i / 4, i % 4);
        buttons_[label] = b;
        ++i;
    }
    adjustSize();
}

void FragmentPalette::showState(const EngineState& s) {
    if (!s.tool.fragPalette) {
        hide();
        return;
    }
    // Rebuilds when the user count moved or nothing is built yet; the empty check makes the first
    // shown record build even when the user count is still 0.
    if (s.tool.userFragCount != userCount_ || buttons_.empty()) {
        userCount_ = s.tool.userFragCount;
        rebuild();
    }
    const QString armed = QString::fromStdString(s.tool.fragMode.value_or(""));
    // Labels are unique, so at most one button ends up checked.
    for (auto& [label, b] : buttons_)
        b->setChecked(label == armed);
    // Showing and raising only on the hidden-to-visible step leaves the panel's stacking alone on
    // later records.
    if (!isVisible()) {
        show();
        raise();
    }
}

} // namespace bondscape
