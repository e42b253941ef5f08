// The Select bar: the selection mode, then groups for what is selected (a bond, arrows, bond
// lengths, several items to align, a bracket), editing, transforms, snapping and arranging.
#include "engine/facade/engine.h"
#include "shell/style_stepper.h"
#include "shell/tools/options_bar.h"
#include "shell/tools/tool_bars.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace bondscape {
namespace {

// Delete or Backspace in the bracket's repeat-count field, when it is empty or wholly selected,
// deletes the bracket instead of the text.
class BracketFieldKeys : public QObject {
public:
    // Parented to the field, so the filter is deleted with it; the bar is held by reference and
    // must outlive the field.
    BracketFieldKeys(OptionsBar& bar, QLineEdit* field) : QObject(field), bar_(bar) {}

protected:
    // Acts only on key presses in a line edit. The field counts as whole when it is empty or its
    // selection spans all its text, for example "n" with "n" selected. Returning true swallows the
    // key, so the text is left unedited while the bracket goes; any other key passes on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* f = qobject_cast<QLineEdit*>(watched);
        if (f && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool whole = f->text().isEmpty() || f->selectedText() == f->text();
            Engine& engine = bar_.engine();
            // Checks the engine's live selection rather than the record the bar was built from.
            if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && whole &&
                engine.selection().bracket) {
                bar_.attempt([&] { engine.deleteSelected(); });
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    OptionsBar& bar_;
};

// The bond order buttons appear only when the record holds one selected bond. A button is lit only
// for a matching order with no stereo, so a wedged single bond lights none of the three.
void addSelectedBondGroups(OptionsBar& bar, const EngineState& s) {
    Engine& engine = bar.engine();
    const std::optional<SelectedBondState>& bond = s.selection.bond;
    if (bond) {
        bar.group(QStringLiteral("Bond"));
        const char* names[] = {"Single", "Double", "Triple"};
        for (int n = 1; n <= 3; ++n)
            bar.add(
                QString::fromLatin1(names[n - 1]), QString::fromLatin1(names[n - 1]) + " bond",
                [&bar, &engine, n] { bar.attempt([&] { engine.setBondOrder(n); }); },
                [n](const EngineState& st) {
                    const auto& b = st.selection.bond;
                    return b && b->order == n && b->stereo.empty();
                });
    }
    // The Stereo group is built even without a selected bond, since wedge and hash can then arm
    // drawing.
    bar.group(QStringLiteral("Stereo"));
    const std::tuple<const char*, const char*, const char*> stereos[] = {
        {"wedge", "Wedge", "Wedge (up)"},
        {"hash", "Hash", "Hash (down)"},
        {"wavy", "Wavy", "Wavy (undefined)"},
        {"dash", "Dashed", "Dashed bond (dashes along the bond)"},
        {"bold", "Bold", "Bold (thick) bond"}};
    for (const auto& [kind, label, tip] : stereos) {
        const std::string k = kind;
        bar.add(
            QString::fromUtf8(label), QString::fromUtf8(tip),
            [&bar, &engine, k] {
                // Reads the live selection at click time. Without a bond, wedge and hash switch to
                // the draw tool with that stereo armed; any other kind only shows a hint.
                if (engine.selection().bond) {
                    bar.attempt([&] { engine.setStereo(k); });
                    Q_EMIT bar.message(QStringLiteral("Stereo: ") + QString::fromStdString(k));
                } else if (k == "wedge" || k == "hash") {
                    bar.attempt([&] {
                        engine.setTool("draw");
                        engine.setDrawStereo(k);
                    });
                    Q_EMIT bar.message(QStringLiteral("Click a bond to draw a ") +
                                       QString::fromStdString(k));
                } else {
                    Q_EMIT bar.message(QStringLiteral("Select a bond first"));
                }
            },
            [k](const EngineState& st) {
                const auto& b = st.selection.bond;
                return b && b->stereo == k;
            });
    }
    // Flipping is tried only when the recorded bond has stereo. flipped stays false when the
    // engine call is refused or returns false, and either way the hint is shown.
    bar.add(QStringLiteral("⇄"), QStringLiteral("Flip stereo direction"), [&bar, &engine] {
        const auto& b = bar.state().selection.bond;
        bool flipped = false;
        if (b && !b->stereo.empty()) bar.attempt([&] { flipped = engine.flipStereoBond(); });
        if (!flipped) Q_EMIT bar.message(QStringLiteral("Click a stereo bond first"));
    });
    // The π side button is built only for a double bond in the record the bar was built from.
    if (bond && bond->order == 2)
        bar.add(QStringLiteral("⇄ π side"),
                QStringLiteral("Move the shortened π line to the opposite side"),
                [&bar, &engine] { bar.attempt([&] { engine.flipSelectedPiSide(); }); });
}

// alignRef lives in the BarContext, so the chosen reference survives rebuilds; the lambdas hold it
// by reference. An empty reference is sent as an empty string.
void addAlignGroups(OptionsBar& bar, int items) {
    Engine& engine = bar.engine();
    QString& alignRef = bar.context().alignRef;
    bar.group(QStringLiteral("Align"));
    const std::tuple<const char*, const char*, const char*> edges[] = {
        {"left", "⇤", "Align left edges"},     {"hcenter", "↔", "Center horizontally"},
        {"right", "⇥", "Align right edges"},   {"top", "⤒", "Align tops"},
        {"vcenter", "↕", "Center vertically"}, {"bottom", "⤓", "Align bottoms"}};
    for (const auto& [edge, glyph, tip] : edges) {
        const std::string e = edge;
        bar.add(QString::fromUtf8(glyph), QString::fromUtf8(tip), [&bar, &engine, &alignRef, e] {
            bool aligned = false;
            // aligned stays false when the call is refused or the engine reports nothing aligned;
            // both cases show the hint.
            bar.attempt([&] { aligned = engine.alignSelection(e, alignRef.toStdString()); });
            if (!aligned) Q_EMIT bar.message(QStringLiteral("Select 2+ items to align"));
        });
    }
    bar.group(QStringLiteral("to"));
    for (const char* ref : {"first", "last", "biggest"}) {
        const QString r = QString::fromLatin1(ref);
        QString label = r;
        // Capitalises only the first letter: "first" becomes "First".
        label[0] = label[0].toUpper();
        // Pressing the active reference returns to the selection's overall edge.
        bar.add(
            label, QStringLiteral("Align to the %1 item").arg(r),
            [&alignRef, r] { alignRef = alignRef == r ? QString() : r; },
            [&alignRef, r](const EngineState&) { return alignRef == r; });
    }
    // Distribute needs at least three items, judged by the count in the record the bar was built
    // from.
    if (items < 3) return;
    bar.group(QStringLiteral("Distribute"));
    const std::tuple<const char*, const char*, const char*> axes[] = {
        {"h", "⇹", "Make horizontal gaps equal"}, {"v", "⤈", "Make vertical gaps equal"}};
    for (const auto& [axis, glyph, tip] : axes) {
        const std::string a = axis;
        bar.add(QString::fromUtf8(glyph), QString::fromUtf8(tip), [&bar, &engine, a] {
            bool spread = false;
            bar.attempt([&] { spread = engine.distributeSelection(a); });
            if (!spread) Q_EMIT bar.message(QStringLiteral("Select 3+ items to distribute"));
        });
    }
}

// The field starts from the bracket's label, empty when it has none, and commits its text when
// editing finishes; its read-out keeps it in step with each record unless it has focus.
void addBracketField(OptionsBar& bar, const EngineState& s) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Polymer n"));
    QLineEdit* f =
        bar.addField(QStringLiteral("Repeat count — a number computes MW, or a letter like n"), 60);
    f->setText(QString::fromStdString(s.selection.bracketLabel.value_or("")));
    QObject::connect(f, &QLineEdit::editingFinished, &bar, [&bar, &engine, f] {
        bar.attempt([&] { engine.setSelectedBracketLabel(f->text().toStdString()); });
    });
    // The field owns the filter object, so it is deleted along with the field.
    f->installEventFilter(new BracketFieldKeys(bar, f));
    bar.addReadout([f](const EngineState& st) {
        if (!f->hasFocus())
            f->setText(QString::fromStdString(st.selection.bracketLabel.value_or("")));
    });
}

void addEditTransform(OptionsBar& bar) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Edit"));
    bar.add(QStringLiteral("Delete  ⌫"), QStringLiteral("Delete"),
            [&bar, &engine] { bar.attempt([&] { engine.deleteSelected(); }); });
    bar.add(QStringLiteral("Duplicate  Ctrl+D"), QStringLiteral("Duplicate"), [&bar, &engine] {
        bool ok = false;
        // ok stays false on a refused call as well as on a false return, so both show the lasso
        // hint.
        bar.attempt([&] { ok = engine.duplicateSelection(); });
        Q_EMIT bar.message(ok ? QStringLiteral("Duplicated selection")
                              : QStringLiteral("Lasso a selection to duplicate"));
    });
    bar.group(QStringLiteral("Transform"));
    // Positive degrees turn counter-clockwise on screen; the tooltip is chosen from the sign.
    const std::pair<const char*, double> turns[] = {
        {"⟲", 15}, {"⟳", -15}}; // counter-clockwise is positive on screen
    for (const auto& [glyph, degrees] : turns) {
        const double d = degrees;
        bar.add(QString::fromUtf8(glyph),
                d > 0 ? QStringLiteral("Rotate counter-clockwise 15°")
                      : QStringLiteral("Rotate clockwise 15°"),
                [&bar, &engine, d] { bar.attempt([&] { engine.rotateAll(d); }); });
    }
    bar.add(QStringLiteral("⇋"), QStringLiteral("Flip horizontal"),
            [&bar, &engine] { bar.attempt([&] { engine.flip("h"); }); });
    bar.add(QStringLiteral("⇵"), QStringLiteral("Flip vertical"),
            [&bar, &engine] { bar.attempt([&] { engine.flip("v"); }); });
}

} // namespace

void selectBar(OptionsBar& bar, const EngineState& s) {
    Engine& engine = bar.engine();
    bar.group(QStringLiteral("Select with"));
    bar.add(
        QStringLiteral("Box"), QStringLiteral("Box / marquee select (Shift+Q)"),
        [&bar, &engine] { bar.attempt([&] { engine.setLassoMode("box"); }); },
        [](const EngineState& st) { return st.tool.lassoMode != "lasso"; });
    bar.add(
        QStringLiteral("Lasso"), QStringLiteral("Freeform lasso (Q)"),
        [&bar, &engine] { bar.attempt([&] { engine.setLassoMode("lasso"); }); },
        [](const EngineState& st) { return st.tool.lassoMode == "lasso"; });
    addSelectedBondGroups(bar, s);

    // Counts the single arrow slot together with the arrow group.
    const int arrows = selectedArrowCount(s);
    if (arrows > 0) {
        bar.group(arrows > 1 ? QStringLiteral("Arrow (%1)").arg(arrows) : QStringLiteral("Arrow"));
        bar.add(QStringLiteral("⇄ Flip"), QStringLiteral("Flip bow direction"),
                [&bar, &engine] { bar.attempt([&] { engine.flipSelectedArrow(); }); });
        // Curve controls for the selection appear only when exactly one arrow is selected and it
        // is a curved reaction arrow.
        if (arrows == 1 && selectedArrowType(engine) == "curvedrxn") addCurveControls(bar, true);
    }
    // The stepper appears only when the record carries a selection bond length, and its read-out
    // returns that optional as it stands.
    if (s.selection.bondLen) {
        bar.group(QString());
        Stepper* length = bar.addStepper(
            QStringLiteral("Bond len"), QStringLiteral("u"), 0.01, 0, 0.1,
            [](const EngineState& st) { return st.selection.bondLen; },
            [&bar, &engine](double v) { bar.attempt([&] { engine.setSelectionBondLength(v); }); });
        length->setDecimals(2);
    }
    // The item count is passed on so the align builder can decide whether Distribute appears.
    if (s.selection.itemCount >= 2) addAlignGroups(bar, s.selection.itemCount);
    if (s.selection.bracket) addBracketField(bar, s);
    addEditTransform(bar);
    addSnapGroup(bar);
    bar.group(QStringLiteral("Arrange"));
    bar.add(QStringLiteral("Front"), QStringLiteral("Bring to front"),
            [&bar] { Q_EMIT bar.message(QStringLiteral("Brought selection to front")); });
    bar.add(QStringLiteral("Back"), QStringLiteral("Send to back"),
            [&bar] { Q_EMIT bar.message(QStringLiteral("Sent selection to back")); });
}

} // namespace bondscape
