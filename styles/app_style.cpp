/*
 * Builds the application's Qt style sheet from one template whose %name placeholders are swapped
 * for the colours of the light or dark palette. It also gives icons the palette's text colour.
 * Both outputs pick their palette from the same Appearance value, so icons are tinted like the
 * sheet's text.
 */
#include "styles/app_style.h"

namespace bondscape {
namespace {

// Fields are filled by position in kLight and kDark, so adding or reordering one means changing
// both initialisers in the same order.
struct Palette {
    const char* chrome; // header, rail, dock, status bar
    const char* panel;  // side panel
    // Background of cards, menus, list widgets, the palettes and push buttons.
    const char* card;
    // Dividers and outlines between the regions and around cards, fields and buttons.
    const char* border;
    // Default text colour of every widget and the icon tint.
    const char* text;
    // Captions, disabled menu items and small labels, and the dashed outline of subtle marks.
    const char* muted;
    // Hover background of menu bar items, tool buttons, push buttons and the panel handle.
    const char* hover;
    // Background of checked tool buttons and of selected menu, list and combo box items.
    const char* active; // checked tool
    // Border of a selected analysis card or hovered theme card, bold marks and the primary button
    // fill.
    const char* accent;
    // Background of line edits, combo boxes, spin boxes and the style preview.
    const char* field;
};

// Ten strings in Palette's field order, chrome first and field last.
constexpr Palette kLight = {"#f4f2ee", "#faf9f6", "#ffffff", "#dedad2", "#24262b",
                            "#6c6f76", "#e7e3db", "#dfe7fb", "#3f6ad8", "#ffffff"};
constexpr Palette kDark = {"#202226", "#25282d", "#2c2f35", "#3a3e45", "#e6e7ea",
                           "#9da1a9", "#33363d", "#2f3c5e", "#7c9bf0", "#1c1e22"};

} // namespace

QColor iconColor(Appearance appearance) {
    // Uses the same text field the style sheet uses for %text, so an icon matches the labels
    // beside it.
    return QColor(QString::fromLatin1(appearance == Appearance::Dark ? kDark.text : kLight.text));
}

QString appStyleSheet(Appearance appearance) {
    const Palette& p = appearance == Appearance::Dark ? kDark : kLight;
    // Rules address widgets by object name with #name and by dynamic property with [name="value"];
    // the only literal colour, #ffffff on #primaryButton, is the same in both appearances.
    QString css = QStringLiteral(R"(
QWidget { color: %text; font-family: "Albert Sans", sans-serif; font-size: 13px; }
#captionBar, #toolRail, #dock, #statusBar { background: %chrome; }
#captionBar { border-bottom: 1px solid %border; }
#toolRail { border-right: 1px solid %border; }
#dock { border-top: 1px solid %border; }
#statusBar { border-top: 1px solid %border; }
#statusBar QLabel { font-size: 12px; }
#statusCaption, #dockGroup, #cardCaption { color: %muted; }
#dockGroup { font-size: 11px; }
#sidePanel { background: %panel; }
#panelHandle { background: %panel; border-left: 1px solid %border; }
#panelHandle:hover { background: %hover; }
#sidePanelFrame, #panelRestore { background: %panel; }
#sidePanel QScrollArea, #sidePanel QScrollArea > QWidget > QWidget { background: %panel; }
#panelHeading, #dialogHeading { font-size: 15px; font-weight: 600; }
#sheetFormula { font-size: 18px; font-weight: 600; }
#analysisCard { background: %card; border: 1px solid %border; border-radius: 8px; }
#analysisCard[selected="true"] { border: 1.5px solid %accent; }
#cardFormula { font-size: 15px; font-weight: 600; }
#docName { font-weight: 600; padding: 0 10px; }
QMenuBar { background: transparent; }
QMenuBar::item { padding: 5px 10px; border-radius: 5px; background: transparent; }
QMenuBar::item:selected { background: %hover; }
QMenu { background: %card; border: 1px solid %border; padding: 4px; }
QMenu::item { padding: 5px 28px 5px 24px; border-radius: 4px; }
QMenu::item:selected { background: %active; }
QMenu::item:disabled { color: %muted; }
QMenu::separator { height: 1px; background: %border; margin: 4px 8px; }
QToolButton { border: none; border-radius: 6px; padding: 2px; background: transparent; }
QToolButton:hover { background: %hover; }
QToolButton:checked { background: %active; }
#toolRail QToolButton { font-size: 16px; font-weight: 600; }
#keyBadge { color: %muted; font-size: 9px; }
#headerButton { padding: 4px 10px; }
QLineEdit { background: %field; border: 1px solid %border; border-radius: 6px; padding: 4px 6px; }
QPushButton { background: %card; border: 1px solid %border; border-radius: 6px; padding: 5px 12px; }
QPushButton:hover { background: %hover; }
#fragmentPalette { background: %card; border: 1px solid %border; border-radius: 10px; }
#commandPalette { background: %card; border: 1px solid %border; border-radius: 10px; }
QListWidget { background: %card; border: none; }
QListWidget::item:selected { background: %active; color: %text; }
#contextBar { background: %chrome; border-bottom: 1px solid %border; }
#contextTitle { font-weight: 600; padding-right: 2px; }
#contextGroup { color: %muted; font-size: 11px; padding: 0 3px 0 2px; }
#contextRule { background: %border; }
#contextBar QToolButton { padding: 2px 6px; }
#stylePanel { background: %chrome; border-top: 1px solid %border; }
#styleScroll, #styleStrip { background: transparent; }
#styleCard { background: %card; border: 1px solid %border; border-radius: 8px; }
#styleCardTitle { font-weight: 600; font-size: 12px; }
#styleRowLabel, #stepperLabel, #stepperUnit { color: %muted; font-size: 11px; }
#stepperField { padding: 1px 4px; }
#stylePreview { background: %field; border: 1px solid %border; border-radius: 6px; }
#stylePopout { background: %card; border: 1px solid %border; border-radius: 8px; }
#popoutTitle { color: %muted; font-weight: 600; font-size: 12px; }
#panelScroll, #panelClose { font-size: 16px; padding: 2px 6px; }
QToolButton[mark="subtle"] { border: 1px dashed %muted; }
QToolButton[mark="bold"] { border: 2px solid %accent; }
#themesDialog, #themeCreator, #themeGridHolder { background: %panel; }
#themeCard, #themeCreateCard { background: %card; border: 1px solid %border; border-radius: 10px; }
#themeCreateCard { border-style: dashed; }
#themeCreateCard:hover, #themeCard:hover { border-color: %accent; }
#themeMuted { color: %muted; font-size: 11px; }
#themeDivider { background: %border; }
#themeSection { color: %muted; font-weight: 600; }
#themeTag { font-size: 11px; font-weight: 600; }
#themeTile { font-size: 10px; padding: 2px 4px; }
QComboBox, QDoubleSpinBox { background: %field; border: 1px solid %border; border-radius: 6px; padding: 3px 6px; }
QComboBox QAbstractItemView { background: %card; selection-background-color: %active; }
#primaryButton { background: %accent; color: #ffffff; border: 1px solid %accent; }
)");
    // No placeholder is the start of another, so the replacement order does not matter; a new name
    // such as %accentDim would be partly replaced by %accent unless it came first.
    const std::pair<const char*, const char*> vars[] = {
        {"%chrome", p.chrome}, {"%panel", p.panel}, {"%card", p.card},   {"%border", p.border},
        {"%text", p.text},     {"%muted", p.muted}, {"%hover", p.hover}, {"%active", p.active},
        {"%accent", p.accent}, {"%field", p.field},
    };
    // Every occurrence of each name is replaced; a %name used in the template but missing from
    // this list stays in the sheet as literal text.
    for (const auto& [name, value] : vars)
        css.replace(QLatin1String(name), QLatin1String(value));
    return css;
}

} // namespace bondscape
