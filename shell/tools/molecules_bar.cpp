// The Molecules bar of the fragment and placeholder tools: recent and preset fragments,
// placeholders, and the library.
#include "engine/facade/engine.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

#include <QInputDialog>
#include <QLineEdit>

namespace bondscape {
namespace {

// Presets that follow the recent fragments on the bar.
const char* const kFragmentPresets[] = {"Me",  "Et",  "iPr", "tBu", "Ph", "Bn",  "OMe",
                                        "CF3", "NO2", "Ac",  "Boc", "Ts", "TMS", "R"};
const char* const kPlaceholderPresets[] = {"☐", "D", "A", "Nu", "E", "X", "Y", "L"};

// True only while a fragment mode is set and equals the label; with no mode set it is false.
bool fragmentArmed(const EngineState& s, const QString& label) {
    return s.tool.fragMode && QString::fromStdString(*s.tool.fragMode) == label;
}

void addFragments(OptionsBar& bar) {
    Engine& engine = bar.engine();
    // recent lives in the shared context, so it outlasts this bar, and the click lambdas hold a
    // reference to it.
    QStringList& recent = bar.context().recentFragments;
    bar.group(QStringLiteral("Fragments"));
    // Recent labels come first, then each preset not already among them, and only the first six
    // are shown. For example, with recent {Ph, Boc} the bar shows Ph, Boc, Me, Et, iPr, tBu.
    QStringList shown = recent;
    for (const char* p : kFragmentPresets)
        if (!shown.contains(QString::fromLatin1(p))) shown << QString::fromLatin1(p);
    for (const QString& label : shown.mid(0, 6))
        bar.add(
            label, label,
            [&bar, &engine, &recent, label] {
                // The armed fragment's button disarms it.
                if (fragmentArmed(bar.state(), label)) {
                    bar.attempt([&] { engine.clearFragMode(); });
                    return;
                }
                bar.attempt([&] { engine.setFragMode(label.toStdString()); });
                // Moves the label to the front of recent without duplicates. The bar is not
                // rebuilt here, so the new order shows on the next build.
                recent.removeAll(label);
                recent.prepend(label);
            },
            [label](const EngineState& st) { return fragmentArmed(st, label); });
    bar.add(QStringLiteral("+"), QStringLiteral("All fragments…"),
            [&bar] { Q_EMIT bar.libraryRequested(); });
}

void addPlaceholders(OptionsBar& bar) {
    Engine& engine = bar.engine();
    BarContext& context = bar.context();
    bar.group(QStringLiteral("Placeholders"));
    QStringList placeholders;
    for (const char* p : kPlaceholderPresets)
        placeholders << QString::fromUtf8(p);
    // User placeholders follow the presets in the order they were added.
    placeholders << context.userPlaceholders;
    for (const QString& label : placeholders)
        bar.add(
            label, label == "☐" ? QStringLiteral("Unassigned placeholder") : label,
            [&bar, &engine, label] {
                bar.attempt([&] { engine.setAbbrMode(label.toStdString()); });
            },
            [label](const EngineState& st) {
                // Lit only under the abbr tool, so the same label armed under frag does not light
                // a placeholder.
                return st.tool.tool == "abbr" && fragmentArmed(st, label);
            });
    bar.add(QStringLiteral("+"), QStringLiteral("Add another placeholder"),
            [&bar, &engine, &context] {
                bool ok = false;
                const QString label = QInputDialog::getText(&bar, QStringLiteral("Add placeholder"),
                                                            QStringLiteral("Label"),
                                                            QLineEdit::Normal, QString(), &ok)
                                          .trimmed();
                // Cancel or a blank label does nothing. A label already known is not added twice,
                // but it is still armed below.
                if (!ok || label.isEmpty()) return;
                if (!context.userPlaceholders.contains(label)) context.userPlaceholders << label;
                // The new placeholder gets its button.
                context.rebuildAfter(
                    [&] { bar.attempt([&] { engine.setAbbrMode(label.toStdString()); }); });
            });
}

} // namespace

void moleculesBar(OptionsBar& bar, const EngineState&) {
    addFragments(bar);
    addPlaceholders(bar);
    // An empty group adds a separator before Browse.
    bar.group(QString());
    bar.add(QStringLiteral("Browse"),
            QStringLiteral("Browse fragments, placeholders, templates and molecules"),
            [&bar] { Q_EMIT bar.libraryRequested(); });
    addSnapGroup(bar);
}

} // namespace bondscape
