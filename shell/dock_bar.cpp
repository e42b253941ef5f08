/*
 * Builds the dock: labelled groups of element, bond, stereo and ring buttons, then zoom, pan,
 * grid, view reset, style and themes controls. addButton records each button by name in buttons_
 * and, when it has an icon, the icon name in icons_ so updateIcons can recolor them. Element,
 * ring, zoom, pan, grid and reset clicks call the engine through the bridge's attempt, while bond,
 * stereo, style and themes clicks run registry commands. showState, run on each tool or view
 * change, finds buttons by the same built names to set their checked states and the zoom read-out,
 * so names built in both places must match.
 */
#include "shell/dock_bar.h"

#include "engine/chemistry/elements.h"
#include "engine/facade/engine.h"
#include "shell/command_registry.h"
#include "shell/engine_bridge.h"
#include "shell/icons.h"
#include "shell/key_text.h"
#include "shell/periodic_table.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace bondscape {
namespace {

// showState loops over this same list, so each entry needs a button named "el-" plus its symbol.
const char* const kQuickElements[] = {"C", "H", "N", "O", "F", "S", "P", "Cl", "Br"};

// The dock's ring buttons: button and icon name, ring size, aromatic flag, tooltip.
struct RingKind {
    // Used both as the button name suffix after "ring-" and as the icon name.
    const char* name;
    int size;
    bool arom;
    const char* tip;
};
// showState checks a button against both size and aromatic flag; benzene lights only for size 6
// with the flag set.
const RingKind kRingKinds[] = {{"ring6", 6, false, "Cyclohexane"},
                               {"benzene", 6, true, "Benzene"},
                               {"ring5", 5, false, "Cyclopentane"},
                               {"ring5-arom", 5, true, "Aromatic five-membered ring"}};

QLabel* groupLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(name, parent);
    label->setObjectName(QStringLiteral("dockGroup"));
    label->setContentsMargins(2, 0, 6, 0);
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    return label;
}

} // namespace

DockBar::DockBar(EngineBridge& bridge, CommandRegistry& commands, QWidget* parent)
    : QWidget(parent), engine_(bridge.engine()), commands_(commands) {
    setObjectName(QStringLiteral("dock"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(60);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(3);
    // Every button's engine call goes through the bridge, which turns a refusal into a toast.
    auto run = [&bridge](std::function<void()> call) {
        // The slot holds a copy of the call and the bridge by reference, so the bridge must
        // outlive the dock's buttons.
        return [&bridge, call] { bridge.attempt(call); };
    };

    row->addWidget(groupLabel(QStringLiteral("Element"), this));
    for (const char* symbol : kQuickElements) {
        const QString sym = QString::fromLatin1(symbol);
        const ElementInfo* info = elementInfo(symbol);
        // Tooltip is the element's full name when elementInfo knows the symbol, else the symbol
        // itself; no icon name is given, so the button shows text and updateIcons skips it.
        QToolButton* b = addButton(
            "el-" + sym, {},
            info ? QString::fromUtf8(info->name.data(), static_cast<qsizetype>(info->name.size()))
                 : sym);
        b->setText(sym);
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this,
                run([this, symbol] { engine_.setElement(symbol); }));
        row->addWidget(b);
    }
    periodic_ = addButton(QStringLiteral("periodic"), QStringLiteral("periodic"),
                          QStringLiteral("Periodic table"));
    table_ = new PeriodicTablePopup(this);
    // One popup is made and reopened beside the button on each click.
    connect(periodic_, &QToolButton::clicked, this, [this] { table_->openNextTo(periodic_); });
    connect(table_, &PeriodicTablePopup::picked, this, [this, &bridge](const QString& s) {
        // s is captured by reference, which holds because attempt runs the call before the slot
        // returns.
        bridge.attempt([&] { engine_.setElement(s.toStdString()); });
    });
    row->addWidget(periodic_);
    QToolButton* molecules = addButton(QStringLiteral("molecules"), QStringLiteral("molecules"),
                                       QStringLiteral("Open Library"));
    connect(molecules, &QToolButton::clicked, this, &DockBar::moleculesRequested);
    row->addWidget(molecules);
    row->addSpacing(14);

    row->addWidget(groupLabel(QStringLiteral("Bond"), this));
    const std::pair<int, const char*> orders[] = {
        {1, "bond"}, {2, "bond-order-2"}, {3, "bond-order-3"}};
    const char* orderTips[] = {"Single bond", "Double bond", "Triple bond"};
    for (const auto& [order, icon] : orders) {
        QToolButton* b =
            addButton(QStringLiteral("bond-%1").arg(order), icon, orderTips[order - 1]);
        b->setCheckable(true);
        // The same commands the Structure menu runs.
        const QString command = QStringLiteral("structure.bond%1").arg(order);
        connect(b, &QToolButton::clicked, this, [this, command] { commands_.execute(command); });
        row->addWidget(b);
    }
    row->addSpacing(14);
    row->addWidget(groupLabel(QStringLiteral("Stereo"), this));
    const std::pair<const char*, const char*> stereos[] = {
        {"wedge", "Wedge (up)"}, {"hash", "Hash (down)"}, {"wavy", "Wavy"}, {"bold", "Bold"}};
    for (const auto& [kind, tip] : stereos) {
        // Wedge and hash use icons of their own name; wavy and bold use "bond-wavy" and
        // "bond-bold".
        const QString icon = QString(kind) == "wedge" || QString(kind) == "hash"
                                 ? QString(kind)
                                 : QStringLiteral("bond-") + kind;
        QToolButton* b = addButton(QStringLiteral("stereo-") + kind, icon, tip);
        b->setCheckable(true);
        // For example, the wavy button runs "structure.wavy".
        const QString command = QStringLiteral("structure.") + kind;
        connect(b, &QToolButton::clicked, this, [this, command] { commands_.execute(command); });
        row->addWidget(b);
    }
    row->addSpacing(14);
    row->addWidget(groupLabel(QStringLiteral("Ring"), this));
    for (const RingKind& k : kRingKinds) {
        QToolButton* b = addButton(QStringLiteral("ring-") + k.name, k.name, k.tip);
        b->setCheckable(true);
        const int size = k.size;
        const bool arom = k.arom;
        // Size and aromatic flag are set in one attempt, so a ring click sets both; benzene sets 6
        // then true.
        connect(b, &QToolButton::clicked, this, run([this, size, arom] {
                    engine_.setRingSize(size);
                    engine_.setAromatic(arom);
                }));
        row->addWidget(b);
    }
    // The stretch pushes the view controls to the right end of the row.
    row->addStretch(1);

    // Captures row and run by value, so the helper can make and connect the remaining buttons the
    // same way.
    auto action = [this, row, run](const QString& name, const QString& icon, const QString& tip,
                                   std::function<void()> call) {
        QToolButton* b = addButton(name, icon, tip);
        connect(b, &QToolButton::clicked, this, run(std::move(call)));
        row->addWidget(b);
        return b;
    };
    action(QStringLiteral("zoom-out"), QStringLiteral("zoom-out"), QStringLiteral("Zoom out"),
           [this] { engine_.zoomOut(); });
    zoom_ = new QLabel(this);
    zoom_->setObjectName(QStringLiteral("zoomReadout"));
    zoom_->setAlignment(Qt::AlignCenter);
    zoom_->setMinimumWidth(48);
    row->addWidget(zoom_);
    action(QStringLiteral("zoom-in"), QStringLiteral("zoom-in"), QStringLiteral("Zoom in"),
           [this] { engine_.zoomIn(); });
    QToolButton* pan =
        addButton(QStringLiteral("pan"), QStringLiteral("pan"), QStringLiteral("Pan"));
    pan->setCheckable(true);
    connect(pan, &QToolButton::clicked, this,
            run([this] { engine_.setTool(engine_.getTool() == "pan" ? "select" : "pan"); }));
    row->addWidget(pan);
    action(QStringLiteral("pan-left"), QStringLiteral("pan-left"), QStringLiteral("Pan left"),
           [this] { engine_.panBy(-0.45, 0); });
    action(QStringLiteral("pan-up"), QStringLiteral("pan-up"), QStringLiteral("Pan up"),
           [this] { engine_.panBy(0, 0.45); });
    action(QStringLiteral("pan-down"), QStringLiteral("pan-down"), QStringLiteral("Pan down"),
           [this] { engine_.panBy(0, -0.45); });
    action(QStringLiteral("pan-right"), QStringLiteral("pan-right"), QStringLiteral("Pan right"),
           [this] { engine_.panBy(0.45, 0); });
    QToolButton* grid = action(QStringLiteral("grid"), QStringLiteral("grid"),
                               QStringLiteral("Show grid"), [this] { engine_.toggleGrid(); });
    // Only the grid's click toggles the engine; showState then sets its checked state from gridOn.
    grid->setCheckable(true);
    action(QStringLiteral("reset-view"), QStringLiteral("reset-view"), QStringLiteral("Reset view"),
           [this] { engine_.resetView(); });
    // The Style panel and the Themes dialog, through the View menu's commands.
    QToolButton* style = addButton(QStringLiteral("style"), QStringLiteral("style"),
                                   QStringLiteral("Style (paint)"));
    style->setCheckable(true);
    connect(style, &QToolButton::clicked, this,
            [this] { commands_.execute(QStringLiteral("view.style")); });
    // Mirrors the command's action, so toggling the Style panel from the menu updates this button
    // too; with no such action the button's own check toggles on click.
    if (QAction* panel = commands_.action(QStringLiteral("view.style"))) {
        style->setChecked(panel->isChecked());
        connect(panel, &QAction::toggled, style, &QToolButton::setChecked);
    }
    row->addWidget(style);
    QToolButton* themes =
        addButton(QStringLiteral("themes"), QStringLiteral("themes"), QStringLiteral("Themes"));
    connect(themes, &QToolButton::clicked, this,
            [this] { commands_.execute(QStringLiteral("view.themes")); });
    row->addWidget(themes);
    // Runs after every button exists, since it looks up the element and library buttons.
    refreshShortcuts();
    bridge.follow(this, change::Tool | change::View,
                  [this](const EngineState& s) { showState(s); });
}

QToolButton* DockBar::addButton(const QString& name, const QString& icon, const QString& tip) {
    auto* b = new QToolButton(this);
    // Object names are "dock-" plus the name, e.g. "dock-el-C".
    b->setObjectName(QStringLiteral("dock-") + name);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(34, 34);
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    // A repeated name would replace the earlier entry in the map.
    buttons_[name] = b;
    if (!icon.isEmpty()) {
        icons_[name] = icon;
        b->setIcon(lineIcon(icon, iconColor_, 22));
    }
    return b;
}

void DockBar::setIconColor(const QColor& color) {
    iconColor_ = color;
    updateIcons();
}

void DockBar::updateIcons() {
    // Only buttons built with an icon are in icons_, so the text-only element buttons keep no
    // icon.
    for (const auto& [name, icon] : icons_)
        buttons_[name]->setIcon(lineIcon(icon, iconColor_, 22));
}

QToolButton* DockBar::elementButton(const QString& symbol) const {
    return button("el-" + symbol);
}

QToolButton* DockBar::button(const QString& name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

QString DockBar::zoomText() const {
    return zoom_->text();
}

void DockBar::refreshShortcuts() {
    // The four element commands and the library carry their shortcuts in their tooltips.
    for (const char* symbol : {"C", "O", "N", "H"}) {
        const QString id = QStringLiteral("element.") + symbol;
        const Command* command = commands_.find(id);
        const QString keys = displayedKeyText(commands_.shortcutFor(id));
        // The tooltip changes only when both the button and the command exist: the command's
        // label, plus the keys in parentheses when a shortcut is bound.
        if (QToolButton* b = elementButton(symbol); b && command)
            b->setToolTip(keys.isEmpty() ? command->label : command->label + " (" + keys + ")");
    }
    const QString library =
        displayedKeyText(commands_.shortcutFor(QStringLiteral("insert.library")));
    // The molecules button is built in the constructor, so this lookup finds it.
    button(QStringLiteral("molecules"))
        ->setToolTip(library.isEmpty() ? QStringLiteral("Open Library")
                                       : QStringLiteral("Open Library (") + library + ")");
}

void DockBar::showState(const EngineState& s) {
    const ToolState& t = s.tool;
    // No stereo reads as an empty string, so the plain bond buttons light only when no stereo is
    // set.
    const std::string stereo = t.drawStereo.value_or("");
    for (const char* symbol : kQuickElements)
        elementButton(symbol)->setChecked(t.tool == "atom" && t.element == symbol);
    for (int n = 1; n <= 3; ++n)
        button(QStringLiteral("bond-%1").arg(n))
            ->setChecked(t.tool == "draw" && stereo.empty() && t.bondOrder == n);
    for (const char* kind : {"wedge", "hash", "wavy", "bold"})
        button(QStringLiteral("stereo-") + kind)->setChecked(t.tool == "draw" && stereo == kind);
    for (const RingKind& k : kRingKinds)
        button(QStringLiteral("ring-") + k.name)
            ->setChecked(t.tool == "ring" && t.ringSize == k.size && t.ringArom == k.arom);
    button(QStringLiteral("pan"))->setChecked(t.tool == "pan");
    button(QStringLiteral("grid"))->setChecked(s.view.gridOn);
    // The zoom is rounded half up to a whole percent: 1.234 gives 123.4 + 0.5 = 123.9, floored to
    // "123%".
    zoom_->setText(QString::number(std::floor(s.view.zoom * 100 + 0.5)) + '%');
}

} // namespace bondscape
