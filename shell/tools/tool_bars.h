#pragma once
// The options bar of each tool, one file each: a function that fills the context bar's row for
// a state record, and which tool shows which bar.
#include <QString>

namespace bondscape {

struct BarContext;
class OptionsBar;
struct EngineState;

// Fills the context bar with a tool's options for a state record.
using OptionsBarFill = void (*)(OptionsBar& bar, const EngineState& state);

// What the context bar shows for a menu tool (EngineState's tool.barTool): the header's label
// and icon, and the function that fills the bar (none: an empty bar).
struct OptionsBarTool {
    QString label;
    QString icon;
    OptionsBarFill fill = nullptr;
};
// The tools with a descriptor (tool_descriptors.h) take their label and icon from it; the tools
// the window arms on its own behalf (a fragment or placeholder from the palette, a template, the
// lone-pair marks) have no command and their header is kept here. A tool the window does not
// know shows its id.
OptionsBarTool optionsBarTool(const QString& toolId);

void selectBar(OptionsBar& bar, const EngineState& state);
void drawBar(OptionsBar& bar, const EngineState& state);
void atomBar(OptionsBar& bar, const EngineState& state);
void ringBar(OptionsBar& bar, const EngineState& state);
void mol3dBar(OptionsBar& bar, const EngineState& state);
void chargeBar(OptionsBar& bar, const EngineState& state);
void curlyArrowBar(OptionsBar& bar, const EngineState& state);
void reactionBar(OptionsBar& bar, const EngineState& state);
void eraserBar(OptionsBar& bar, const EngineState& state);
void textBar(OptionsBar& bar, const EngineState& state);
void bracketBar(OptionsBar& bar, const EngineState& state);
void fillBar(OptionsBar& bar, const EngineState& state);
void moleculesBar(OptionsBar& bar, const EngineState& state);
void templateBar(OptionsBar& bar, const EngineState& state);

// Arms a reaction symbol and moves it to the front of the symbol order, as a pick from the
// "More symbols" popout does.
void pickSymbol(BarContext& context, const QString& type);

} // namespace bondscape
