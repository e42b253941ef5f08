// The Bracket bar: the label new brackets get.
#include "engine/facade/engine.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

#include <QLineEdit>

namespace bondscape {

void bracketBar(OptionsBar& bar, const EngineState& s) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Label"));
    bar.add(
        QStringLiteral("n"), QStringLiteral("n"),
        [&bar, &engine] { bar.attempt([&] { engine.setBracketLabel("n"); }); },
        [](const EngineState& st) { return st.tool.bracketLabel == "n"; });
    // The engine reads an empty label as "n"; a blank one draws nothing.
    bar.add(
        QStringLiteral("—"), QStringLiteral("No label"),
        [&bar, &engine] { bar.attempt([&] { engine.setBracketLabel(" "); }); },
        [](const EngineState& st) {
            // Lights for an empty or blank label, so it shows lit after the "—" button stores a
            // single space.
            return QString::fromStdString(st.tool.bracketLabel).trimmed().isEmpty();
        });
    // The field takes up to 6 characters in 60 px and starts with the current label, trimmed.
    QLineEdit* f = bar.addField(QStringLiteral("Label of new brackets"), 60, 6);
    f->setText(QString::fromStdString(s.tool.bracketLabel).trimmed());
    QObject::connect(f, &QLineEdit::editingFinished, &bar, [&bar, &engine, f] {
        const QString label = f->text().trimmed();
        // A blank entry is ignored, so the field never clears the label; only the "—" button does
        // that.
        if (!label.isEmpty()) bar.attempt([&] { engine.setBracketLabel(label.toStdString()); });
    });
}

} // namespace bondscape
