/*
 * Builds the vertical tool rail. railTools turns the tool descriptors marked for the rail into
 * (id, icon) pairs and inserts the Molecules entry right after the reaction tool; the ToolRail
 * constructor makes one RailButton per pair. A click runs the matching "tool." command, or for
 * Molecules toggles the fragment palette, and then re-reads the bridge state. showState checks the
 * button of the engine's menu tool and condenses the state into a small Look. Icons and tooltips
 * are rebuilt only when that Look changes, and updateIcons and refreshShortcuts both read look_,
 * so look_ must be set before they run.
 */
#include "shell/tool_rail.h"

#include "engine/facade/engine.h"
#include "shell/command_registry.h"
#include "shell/engine_bridge.h"
#include "shell/icons.h"
#include "shell/key_text.h"
#include "shell/tool_descriptors.h"

#include <QLabel>
#include <QVBoxLayout>

namespace bondscape {
namespace {

// Picks the draw tool's icon. An armed stereo style wins over the bond order: wedge and hash use
// their own names, and wavy, bold and dash get a "bond-" prefix. With no stereo the order decides,
// and any order other than 2 or 3 (for example 1 or 4) gives plain bond. An unset stereo becomes
// an empty string and so falls through to the order.
QString bondIcon(const ToolState& s) {
    const std::string stereo = s.drawStereo.value_or("");
    if (stereo == "wedge" || stereo == "hash") return QString::fromStdString(stereo);
    if (stereo == "wavy" || stereo == "bold" || stereo == "dash")
        return "bond-" + QString::fromStdString(stereo);
    return s.bondOrder == 2 ? "bond-order-2" : s.bondOrder == 3 ? "bond-order-3" : "bond";
}

// Maps ring size and aromaticity to an icon name. Combinations with no icon of their own, such as
// an aromatic 7-ring or any 4-ring, fall back to ring6.
QString ringIcon(const ToolState& s) {
    if (s.ringSize == 6) return s.ringArom ? "benzene" : "ring6";
    if (s.ringSize == 5) return s.ringArom ? "ring5-arom" : "ring5";
    if (s.ringSize == 7 && !s.ringArom) return "ring7";
    if (s.ringSize == 8 && !s.ringArom) return "ring8";
    return "ring6";
}

// Pseudo tool id of the Molecules button, also used as its icon name. The click handler and
// refreshShortcuts both treat it apart, so it is never run as a "tool." command.
const QString kMolecules = QStringLiteral("molecules");

} // namespace

// Only descriptors with onRail set appear, and they keep the order in which toolDescriptors yields
// them.
std::vector<std::pair<QString, QString>> railTools() {
    std::vector<std::pair<QString, QString>> tools;
    for (const ToolDescriptor& t : toolDescriptors()) {
        if (!t.onRail) continue;
        tools.emplace_back(t.id, t.icon);
        // The Molecules button opens the fragment palette, after the reaction tool.
        if (t.id == "rxn") tools.emplace_back(kMolecules, kMolecules);
    }
    return tools;
}

// The button has a fixed 48×44 size and a 24 px icon, and NoFocus stops a click from taking
// keyboard focus. The badge and swatch are child labels transparent to mouse events, so clicks on
// them still reach the button.
RailButton::RailButton(QWidget* parent) : QToolButton(parent) {
    setCheckable(true);
    setAutoRaise(true);
    setFixedSize(48, 44);
    setIconSize(QSize(24, 24));
    setFocusPolicy(Qt::NoFocus);
    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("keyBadge"));
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    swatch_ = new QLabel(this);
    swatch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    swatch_->setFixedSize(9, 9);
    swatch_->hide();
}

// adjustSize fits the label to its new text. Calling resizeEvent with a null event re-runs only
// the corner placement, because the base handler is skipped when the event is null.
void RailButton::setBadge(const QString& text) {
    badge_->setText(text);
    badge_->setVisible(!text.isEmpty());
    badge_->adjustSize();
    resizeEvent(nullptr);
}

QString RailButton::badge() const {
    return badge_->text();
}

// An invalid colour without the crossed flag hides the swatch. With crossed set, a diagonal stripe
// is drawn in place of the colour, so an invalid colour can still be shown crossed.
void RailButton::setSwatch(const QColor& color, bool crossed) {
    if (!color.isValid() && !crossed) {
        swatch_->hide();
        return;
    }
    swatch_->setStyleSheet(
        crossed ? QStringLiteral("border:1px solid #888; border-radius:4px; background: "
                                 "qlineargradient(x1:0,y1:1,x2:1,y2:0, stop:0.45 transparent, "
                                 "stop:0.46 #c33, stop:0.54 #c33, stop:0.55 transparent);")
                : QStringLiteral("border:1px solid rgba(0,0,0,0.25); border-radius:4px; "
                                 "background:%1;")
                      .arg(color.name()));
    swatch_->show();
}

// Pins the badge 3 px from the right and 1 px from the bottom, and the swatch 5 px from the right
// and 4 px from the top. For example, on a 48×44 button the 9×9 swatch sits at (34, 4).
void RailButton::resizeEvent(QResizeEvent* event) {
    if (event) QToolButton::resizeEvent(event);
    badge_->move(width() - badge_->width() - 3, height() - badge_->height() - 1);
    swatch_->move(width() - swatch_->width() - 5, 4);
}

// The engine reference is taken once from the bridge, and the click handlers then use it directly.
ToolRail::ToolRail(EngineBridge& bridge, CommandRegistry& commands, QWidget* parent)
    : QWidget(parent), bridge_(bridge), engine_(bridge.engine()), commands_(commands) {
    setObjectName(QStringLiteral("toolRail"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(66);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(9, 10, 9, 10);
    column->setSpacing(4);
    for (const auto& [tool, icon] : railTools()) {
        auto* b = new RailButton(this);
        b->setObjectName(QStringLiteral("rail-") + tool);
        buttons_[tool] = b;
        column->addWidget(b, 0, Qt::AlignHCenter);
        // The id is copied into the lambda because the pair from railTools() is a temporary.
        const QString id = tool;
        connect(b, &QToolButton::clicked, this, [this, id] {
            // The tool is read before the click acts, so the Molecules branch decides on the tool
            // that was active before the press.
            const std::string current = engine_.getTool();
            if (id == kMolecules) {
                // The fragment palette; pressed again while its tools are active, back to atoms.
                bridge_.attempt([&] {
                    if (current == "frag" || current == "abbr")
                        engine_.setTool("atom");
                    else
                        engine_.setFragPalette(true);
                });
            } else {
                commands_.execute(QStringLiteral("tool.") + id);
            }
            // A click on the active tool changes nothing: the button stays checked.
            showState(bridge_.state());
        });
    }
    // The stretch pushes all buttons to the top of the column.
    column->addStretch(1);
    // Tooltips, badges and icons are filled before any state arrives, from look_'s defaults
    // (element C, no fill, plain bond, ring6).
    refreshShortcuts();
    updateIcons();
    // After construction only changes flagged as change::Tool reach showState this way; the click
    // handler also calls it directly.
    bridge_.follow(this, change::Tool, [this](const EngineState& s) { showState(s); });
}

// Returns null for an id that has no button.
RailButton* ToolRail::button(const QString& toolId) const {
    auto it = buttons_.find(toolId);
    return it == buttons_.end() ? nullptr : it->second;
}

void ToolRail::setIconColor(const QColor& color) {
    iconColor_ = color;
    updateIcons();
}

void ToolRail::refreshShortcuts() {
    const QString& element = look_.element;
    const QString& fill = look_.fill;
    for (const auto& [tool, button] : buttons_) {
        if (tool == kMolecules) {
            button->setBadge({});
            button->setToolTip(QStringLiteral("Molecules"));
            continue;
        }
        // Each tooltip reads the shortcut registered for the "tool.<id>" command. The badge shows
        // the same key text with its spaces removed, and the badge is hidden when no key is
        // assigned.
        const QString id = QStringLiteral("tool.") + tool;
        const QString keys = displayedKeyText(commands_.shortcutFor(id));
        const QString suffix = keys.isEmpty() ? QString() : " (" + keys + ")";
        QString label = toolLabel(tool);
        // The atom and fill tooltips name the armed element and fill colour taken from look_, so
        // they go stale unless rebuilt after look_ changes, which showState does.
        if (tool == "atom") label = QStringLiteral("Atom: ") + element;
        if (tool == "fill")
            label = QStringLiteral("Fill ring: ") +
                    (fill.isEmpty() || fill == "none" ? "no fill" : fill);
        button->setToolTip(label + suffix);
        button->setBadge(QString(keys).remove(' '));
    }
}

void ToolRail::updateIcons() {
    // Walks railTools() so that each button gets its descriptor's icon name; only draw and ring
    // take their names from look_ instead.
    for (const auto& [tool, icon] : railTools()) {
        RailButton* b = buttons_[tool];
        QString name = icon;
        if (tool == "draw") name = look_.bondIcon;
        if (tool == "ring") name = look_.ringIcon;
        if (tool == "atom") {
            // The armed element stands in for the icon.
            b->setIcon({});
            // The text-only style shows the element symbol in place of an icon.
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setText(look_.element);
            continue;
        }
        b->setIcon(lineIcon(name, iconColor_));
    }
    const QString& fill = look_.fill;
    // An empty fill shows a fixed default colour. A string that QColor cannot parse gives an
    // invalid colour, which is drawn crossed, just as "none" is.
    const QColor fillColor(fill.isEmpty() ? QStringLiteral("#ffd66b") : fill);
    // Needs a rail button with id fill.
    buttons_["fill"]->setSwatch(fillColor, fill == "none" || !fillColor.isValid());
}

void ToolRail::showState(const EngineState& s) {
    const QString active = QString::fromStdString(s.tool.menuTool);
    const QString tool = QString::fromStdString(s.tool.tool);
    for (const auto& [id, button] : buttons_) {
        // Molecules is checked while the engine's tool is frag or abbr. Every other button is
        // checked when its id equals the menu tool.
        const bool on = id == kMolecules ? (tool == "frag" || tool == "abbr") : id == active;
        button->setChecked(on);
    }
    // A fresh Look starts from the defaults, so an empty element in the state keeps C.
    Look look;
    if (!s.tool.element.empty()) look.element = QString::fromStdString(s.tool.element);
    look.fill = QString::fromStdString(s.tool.fillColor);
    look.bondIcon = bondIcon(s.tool);
    look.ringIcon = ringIcon(s.tool);
    // Equal looks skip the icon and tooltip rebuild, but the checked states above have already
    // been updated.
    if (look == look_) return;
    look_ = look;
    updateIcons();
    refreshShortcuts();
}

} // namespace bondscape
