/*
 * Builds the drawing surface's menu for a secondary press from what the engine reports at the
 * pressed point. The press first copies any object there into the engine's copy buffer and
 * announces it with a toast. It then reads the valence warning and superatom under the pointer,
 * and only after that changes the selection for the menu. Each action is a lambda that calls the
 * engine or the window later, when it is chosen. The menu therefore holds references to both, is
 * parented to the window and deletes itself when closed.
 */
#include "shell/canvas_context_menu.h"

#include "engine/facade/engine.h"
#include "shell/clipboard_flow.h"
#include "shell/main_window.h"
#include "shell/sheet_canvas.h"
#include "shell/toast.h"

#include <QKeySequence>
#include <QMenu>

namespace bondscape {
namespace {

// Keys as this platform writes them (Ctrl+C here, the command key's symbol on a Mac), the same
// sequences the window's commands answer to.
QString keyText(const char* keys) {
    // NativeText turns the portable "Ctrl+C" form into the text this platform shows for that key.
    return QKeySequence(QString::fromLatin1(keys)).toString(QKeySequence::NativeText);
}

// With keys, the label and the key text are joined by a tab, which QMenu shows as a separate
// shortcut column. Only text is set, no shortcut, so the keys themselves stay with the window's
// own commands.
QAction* item(QMenu* menu, const QString& label, const char* keys) {
    return menu->addAction(keys ? label + '\t' + keyText(keys) : label);
}

} // namespace

QMenu* buildCanvasContextMenu(MainWindow& w, QPoint at) {
    Engine& engine = w.canvas()->engine();
    const double px = at.x(), py = at.y();
    // The toast lambdas copy what they need, so the actions' lambdas, which run after this
    // function has returned, never refer to its locals.
    auto showToast = [&w](const QString& text) { w.toast()->showText(text, kLongToastMs); };
    auto toast = [showToast](const char* text) { showToast(QString::fromUtf8(text)); };
    if (engine.copyObjectAt(px, py))
        showToast(QStringLiteral("Copied — %1 to paste").arg(keyText("Ctrl+V")));
    // What lies under the pointer is read before the press changes the selection.
    const Json valence = engine.valenceWarningAt(px, py);
    const Json superatom = engine.fragmentAtomAt(px, py);
    engine.selectForContext(px, py);

    auto* menu = new QMenu(&w);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Only a warning object with an id gets an entry. The label and the toast follow its "ignored"
    // flag, which is read as false when absent.
    if (valence.is_object() && valence.contains("id")) {
        const int id = valence["id"].get<int>();
        const bool ignored = valence.value("ignored", false);
        QObject::connect(item(menu,
                              ignored ? QStringLiteral("Restore valence warning")
                                      : QStringLiteral("Ignore valence warning"),
                              nullptr),
                         &QAction::triggered, &w, [&engine, id, toast] {
                             // The toast appears only when the engine answers with a boolean, the
                             // new ignored state; any other answer shows nothing.
                             const Json now = engine.toggleValenceWarningIgnored(id);
                             if (now.is_boolean())
                                 toast(now.get<bool>() ? "Valence warning ignored for this atom"
                                                       : "Valence warning restored");
                         });
        menu->addSeparator();
    }
    const bool onSuperatom = superatom.is_object() && superatom.contains("id");
    if (onSuperatom) {
        const int id = superatom["id"].get<int>();
        const QString label = QString::fromStdString(superatom.value("label", std::string()));
        QObject::connect(item(menu, QStringLiteral("Expand ") + label, nullptr),
                         &QAction::triggered, &w, [&engine, id] { engine.expandFragmentAt(id); });
        menu->addSeparator();
    }
    // The selection's commands are listed only when the press left something selected.
    if (engine.hasSelection()) {
        QObject::connect(item(menu, QStringLiteral("Copy"), "Ctrl+C"), &QAction::triggered, &w,
                         [&w] { w.copySelection(false); });
        QObject::connect(item(menu, QStringLiteral("Duplicate"), "Ctrl+D"), &QAction::triggered, &w,
                         [&engine] { engine.duplicateSelection(); });
        QObject::connect(item(menu, QStringLiteral("Display resonance form"), nullptr),
                         &QAction::triggered, &w, [&engine, toast] {
                             if (!engine.displayResonanceForm())
                                 toast("Select a Kekule conjugated ring system first");
                         });
        // Creating an abbreviation or a fragment is left out when the press was on a superatom.
        if (!onSuperatom) {
            QObject::connect(item(menu, QStringLiteral("Create abbreviation"), nullptr),
                             &QAction::triggered, &w, [&w] { w.createAbbreviation(false); });
            QObject::connect(item(menu, QStringLiteral("Create fragment"), nullptr),
                             &QAction::triggered, &w, [&w] { w.createAbbreviation(true); });
        }
        QObject::connect(item(menu, QStringLiteral("Delete"), "Delete"), &QAction::triggered, &w,
                         [&engine] { engine.deleteSelected(); });
        menu->addSeparator();
    }
    // The pressed point is captured, so Paste lands where the menu was opened, not where the
    // pointer is when the item is chosen.
    const QPointF point(px, py);
    QObject::connect(item(menu, QStringLiteral("Paste"), "Ctrl+V"), &QAction::triggered, &w,
                     [&w, point] { w.pasteAt(point); });
    QAction* all = item(menu, QStringLiteral("Select all"), "Ctrl+A");
    // Select all stays in the menu but is disabled when the sheet has no molecule.
    all->setEnabled(!engine.mol().empty());
    QObject::connect(all, &QAction::triggered, &w, [&engine] { engine.selectAll(); });
    return menu;
}

} // namespace bondscape
