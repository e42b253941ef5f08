#include "shell/tool_rail.h"

#include "engine/engine.h"
#include "engine/operations.h"
#include "shell/command_registry.h"
#include "shell/icons.h"
#include "shell/key_text.h"
#include "shell/state_fields.h"

#include <QLabel>
#include <QVBoxLayout>

namespace bondscape {
namespace {

QString bondIcon(const Json& s) {
    const QString stereo = stateText(s, "drawStereo");
    if (stereo == "wedge" || stereo == "hash") return stereo;
    if (stereo == "wavy" || stereo == "bold" || stereo == "dash") return "bond-" + stereo;
    const int order = s.contains("bondOrder") && s["bondOrder"].is_number_integer()
                          ? s["bondOrder"].get<int>()
                          : 1;
    return order == 2 ? "bond-order-2" : order == 3 ? "bond-order-3" : "bond";
}

QString ringIcon(const Json& s) {
    const int size =
        s.contains("ringSize") && s["ringSize"].is_number_integer() ? s["ringSize"].get<int>() : 6;
    const bool arom =
        s.contains("ringArom") && s["ringArom"].is_boolean() && s["ringArom"].get<bool>();
    if (size == 6) return arom ? "benzene" : "ring6";
    if (size == 5) return arom ? "ring5-arom" : "ring5";
    if (size == 7 && !arom) return "ring7";
    if (size == 8 && !arom) return "ring8";
    return "ring6";
}

} // namespace

const std::vector<std::pair<QString, QString>>& railTools() {
    static const std::vector<std::pair<QString, QString>> tools = {
        {"select", "cursor"}, {"draw", "bond"},   {"atom", "atom"},
        {"ring", "ring"},     {"mol3d", "mol3d"}, {"charge", "charge"},
        {"arrow", "arrow"},   {"rxn", "rxn"},     {"molecules", "molecules"},
        {"eraser", "eraser"}, {"text", "text"},   {"bracket", "bracket"},
        {"fill", "fill"},
    };
    return tools;
}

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

void RailButton::setBadge(const QString& text) {
    badge_->setText(text);
    badge_->setVisible(!text.isEmpty());
    badge_->adjustSize();
    resizeEvent(nullptr);
}

QString RailButton::badge() const {
    return badge_->text();
}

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

void RailButton::resizeEvent(QResizeEvent* event) {
    if (event) QToolButton::resizeEvent(event);
    badge_->move(width() - badge_->width() - 3, height() - badge_->height() - 1);
    swatch_->move(width() - swatch_->width() - 5, 4);
}

ToolRail::ToolRail(Engine& engine, CommandRegistry& commands, QWidget* parent)
    : QWidget(parent), engine_(engine), commands_(commands) {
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
        const QString id = tool;
        connect(b, &QToolButton::clicked, this, [this, id] {
            const std::string current = engine_.getTool();
            if (id == "molecules") {
                // The fragment palette; pressed again while its tools are active, back to atoms.
                if (current == "frag" || current == "abbr")
                    callOperation(engine_, "setTool", Json::array({"atom"}));
                else
                    callOperation(engine_, "setFragPalette", Json::array({true}));
            } else if (id == "pan" && current == "pan") {
                callOperation(engine_, "setTool", Json::array({"select"}));
            } else {
                commands_.execute(QStringLiteral("tool.") + id);
            }
            showState(engine_.lastState());
        });
    }
    column->addStretch(1);
    refreshShortcuts();
    updateIcons();
}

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
        if (tool == "molecules") {
            button->setBadge({});
            button->setToolTip(QStringLiteral("Molecules"));
            continue;
        }
        const QString id = QStringLiteral("tool.") + tool;
        const Command* command = commands_.find(id);
        const QString keys = displayedKeyText(commands_.shortcutFor(id));
        const QString suffix = keys.isEmpty() ? QString() : " (" + keys + ")";
        QString label = command ? command->label : tool;
        if (tool == "atom") label = QStringLiteral("Atom: ") + element;
        if (tool == "fill")
            label = QStringLiteral("Fill ring: ") +
                    (fill.isEmpty() || fill == "none" ? "no fill" : fill);
        button->setToolTip(label + suffix);
        button->setBadge(QString(keys).remove(' '));
    }
}

void ToolRail::updateIcons() {
    for (const auto& [tool, icon] : railTools()) {
        RailButton* b = buttons_[tool];
        QString name = icon;
        if (tool == "draw") name = look_.bondIcon;
        if (tool == "ring") name = look_.ringIcon;
        if (tool == "atom") {
            // The armed element stands in for the icon.
            b->setIcon({});
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setText(look_.element);
            continue;
        }
        b->setIcon(lineIcon(name, iconColor_));
    }
    const QString& fill = look_.fill;
    const QColor fillColor(fill.isEmpty() ? QStringLiteral("#ffd66b") : fill);
    buttons_["fill"]->setSwatch(fillColor, fill == "none" || !fillColor.isValid());
}

void ToolRail::showState(const Json& s) {
    QString active = stateText(s, "menuTool");
    if (active.isEmpty()) active = stateText(s, "tool");
    const QString tool = stateText(s, "tool");
    for (const auto& [id, button] : buttons_) {
        const bool on = id == "molecules" ? (tool == "frag" || tool == "abbr") : id == active;
        button->setChecked(on);
    }
    Look look;
    if (const QString element = stateText(s, "element"); !element.isEmpty()) look.element = element;
    look.fill = stateText(s, "fillColor");
    look.bondIcon = bondIcon(s);
    look.ringIcon = ringIcon(s);
    if (look == look_) return;
    look_ = look;
    updateIcons();
    refreshShortcuts();
}

} // namespace bondscape
