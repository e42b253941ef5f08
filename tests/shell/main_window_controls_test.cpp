// The window a chemist works in, driven through its own controls: menus, shortcuts, the rail,
// the dock, the periodic table, the palette, the analysis cards and the status bar.
#include "engine/facade/engine.h"
#include "engine/model/json_text.h"
#include "shell/analysis_panel.h"
#include "shell/canvas_context_menu.h"
#include "shell/command_palette.h"
#include "shell/command_registry.h"
#include "shell/context_bar.h"
#include "shell/dock_bar.h"
#include "shell/fragment_palette.h"
#include "shell/inplace_editors.h"
#include "shell/keyboard_settings.h"
#include "shell/main_window.h"
#include "shell/overflow_bar.h"
#include "shell/periodic_table.h"
#include "shell/sheet_canvas.h"
#include "shell/side_panel.h"
#include "shell/status_bar.h"
#include "shell/toast.h"
#include "shell/tool_rail.h"
#include "host/settings_store.h"
#include "host/window_commands.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

namespace bondscape {
namespace {

// Each test gets a fresh shown, active window with the canvas focused, so unmodified key clicks
// sent to the canvas act as shortcuts. Settings are kept in a temporary directory per test.
class WindowControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = std::make_unique<MainWindow>(settings);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
        w->canvas()->setFocus();
    }
    Engine& engine() { return w->canvas()->engine(); }
    QAction* action(const char* id) { return w->commands().action(id); }
    // The command table is refreshed before each read, so the enabled flag reflects the sheet as
    // it is now and not as it was at the last refresh.
    bool enabled(const char* id) {
        w->commands().refresh();
        return action(id)->isEnabled();
    }
    // The click position is in canvas widget coordinates.
    void clickCanvas(QPoint at) { QTest::mouseClick(w->canvas(), Qt::LeftButton, {}, at); }

    QTemporaryDir dir;
    SettingsStore settings{dir.path()};
    std::unique_ptr<MainWindow> w;
};

TEST_F(WindowControlsTest, EveryMenuEntryIsThereWithItsLabelAndShortcut) {
    std::vector<QString> titles;
    for (QAction* a : w->menuBar()->actions())
        titles.push_back(a->text());
    EXPECT_EQ(titles,
              (std::vector<QString>{"File", "Edit", "View", "Insert", "Structure", "Help"}));
    // Every command the table places in a menu is reachable in that menu.
    for (const WindowCommand& c : windowCommands()) {
        // Commands with an empty menu name are not placed in any menu, so they are skipped.
        if (c.menu.menu.empty()) continue;
        QMenu* menu = w->menu(QString::fromStdString(c.menu.menu));
        ASSERT_NE(menu, nullptr) << c.menu.menu;
        QAction* a = w->commands().action(QString::fromStdString(c.id));
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_FALSE(a->associatedObjects().isEmpty()) << c.id;
        // The first associated object is the widget the action was added to. Walking up its
        // parents lets an entry inside a submenu such as Export count as part of File. If the walk
        // reaches null, the entry is not under that menu and the check fails.
        QObject* holder = a->associatedObjects().value(0);
        while (holder && holder != menu)
            holder = holder->parent();
        EXPECT_EQ(holder, menu) << c.id << " is not in " << c.menu.menu;
    }
    // A menu label carries its shortcut after a tab, written with spaces around each plus. Entries
    // without a shortcut, such as Rotate 90° Left, have no tab at all.
    const std::pair<const char*, const char*> texts[] = {
        {"file.saveAs", "Save As…\tCtrl + Shift + S"},
        {"edit.redo", "Redo\tCtrl + Shift + Z"},
        {"view.zoomIn", "Zoom In\t+"},
        {"tool.charge", "Charge\tShift + C"},
        {"structure.rotateLeft", "Rotate 90° Left"},
        {"insert.structure", "Structure from SMILES / IUPAC / CAS…"},
        {"help.shortcuts", "Keyboard Shortcuts…\tCtrl + Alt + K"},
    };
    for (const auto& [id, text] : texts)
        EXPECT_EQ(action(id)->text(), QString::fromUtf8(text));
}

// The menus as a chemist reads them: entries with their shortcuts, "(toggle)" after an entry
// that takes a check mark, "---" for a separator and a submenu's entries indented under it.
QStringList menuOutline(const QMenu* menu, const QString& indent = {}) {
    // Submenus recurse with two more spaces of indent. For example, Open Recent yields "Open
    // Recent >" followed by "  No recent files yet".
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << indent + "---";
        else if (a->menu())
            out << indent + a->text() + " >" << menuOutline(a->menu(), indent + "  ");
        else
            out << indent + a->text() + (a->isCheckable() ? " (toggle)" : "");
    }
    // The entries come back in menu order, so separators and submenu positions are part of what
    // the test compares.
    return out;
}

TEST_F(WindowControlsTest, TheMenusHoldTheirEntriesInOrderWithSeparatorsAndSubmenus) {
    // Each expected line is a label, then a tab and shortcut if the entry has one, then "
    // (toggle)" if it is checkable. Lines starting with two spaces belong to the submenu line
    // above them.
    const std::pair<const char*, QStringList> menus[] = {
        {"File",
         {"New Sheet\tCtrl + N",
          "Open…\tCtrl + O",
          "Open Recent >",
          "  No recent files yet",
          "Close Sheet\tCtrl + W",
          "---",
          "Save\tCtrl + S",
          "Save As…\tCtrl + Shift + S",
          "Save All",
          "---",
          "Import Structure…",
          "Export >",
          "  Export SVG",
          "  Export PNG",
          "  Export MOL",
          "---",
          "Page Setup…",
          "Print…\tCtrl + P",
          "---",
          "Exit"}},
        {"Edit",
         {"Undo\tCtrl + Z", "Redo\tCtrl + Shift + Z", "---", "Cut\tCtrl + X", "Copy\tCtrl + C",
          "Paste\tCtrl + V", "Paste in Place", "Duplicate\tCtrl + D", "Delete\tDelete", "---",
          "Select All\tCtrl + A", "Deselect", "Invert Selection", "---", "Preferences…\tCtrl + ,"}},
        {"View",
         {"Zoom In\t+", "Zoom Out\t-", "Actual Size\t0", "Fit Drawing", "Fit Selection", "---",
          "Show Grid\tG (toggle)", "Snap (toggle)", "---", "Style Panel (toggle)",
          "Sidebar (toggle)", "Expanded Tabs (toggle)", "---", "Themes…",
          "Command Palette…\tCtrl + K", "Full Screen\tF11"}},
        {"Insert",
         {"Insert Library…\t/", "Structure from SMILES / IUPAC / CAS…", "3D Components…", "---",
          "Atom\tA", "Bond\tB", "Ring\tR", "3D Molecule\tD", "Charge\tShift + C", "Text\tT",
          "Curly Arrow\tY", "Reaction Symbols\tX", "Bracket\tK"}},
        {"Structure",
         {"Bond Order >",
          "  Single Bond\t1",
          "  Double Bond\t2",
          "  Triple Bond",
          "Stereochemistry >",
          "  Wedge (Up)",
          "  Hash (Down)",
          "  Wavy",
          "  Bold",
          "---",
          "Tidy Structure",
          "Rotate 90° Left",
          "Rotate 90° Right",
          "Flip Horizontal",
          "Flip Vertical",
          "Align >",
          "  Align left",
          "  Align hcenter",
          "  Align right",
          "  Align top",
          "  Align vcenter",
          "  Align bottom",
          "Distribute Horizontally",
          "Distribute Vertically",
          "---",
          "Aromatic Circle Display (toggle)",
          "Create Abbreviation…",
          "Create Fragment…"}},
        {"Help",
         {"Keyboard Shortcuts…\tCtrl + Alt + K", "---", "Check for Updates…", "---",
          "Debug (toggle)", "---", "About Bondscape"}},
    };
    for (const auto& [title, entries] : menus) {
        const QMenu* menu = w->menu(title);
        ASSERT_NE(menu, nullptr) << title;
        // Both sides are joined into one newline-separated string, so a mismatch prints the whole
        // outline and shows the differing line in context.
        EXPECT_EQ(menuOutline(menu).join('\n').toStdString(), entries.join('\n').toStdString())
            << title;
    }
}

TEST_F(WindowControlsTest, EnabledRulesFollowTheSheet) {
    // These commands stay disabled while the sheet is empty and become enabled once any structure
    // is loaded.
    const char* needContent[] = {"file.print",      "edit.selectAll",       "view.fitDrawing",
                                 "structure.tidy",  "structure.rotateLeft", "structure.rotateRight",
                                 "structure.flipH", "structure.flipV"};
    for (const char* id : needContent)
        EXPECT_FALSE(enabled(id)) << id;
    // The new window holds a single sheet, and with one sheet Close Sheet is disabled.
    EXPECT_FALSE(enabled("file.close")); // one sheet
    EXPECT_FALSE(enabled("edit.undo"));
    EXPECT_FALSE(enabled("edit.copy"));
    engine().loadCaffeine();
    for (const char* id : needContent)
        EXPECT_TRUE(enabled(id)) << id;
    // Loading caffeine can be undone, so Undo lights up. Copy still waits for a selection.
    EXPECT_TRUE(enabled("edit.undo"));
    EXPECT_FALSE(enabled("edit.copy"));
    engine().selectAll();
    EXPECT_TRUE(enabled("edit.copy"));
}

TEST_F(WindowControlsTest, ShortcutsDispatchOnceAndNeverIntoTextFields) {
    const bool grid = engine().displaySettings().gridOn;
    QTest::keyClick(w->canvas(), Qt::Key_G);
    EXPECT_NE(engine().displaySettings().gridOn, grid);
    w->commands().refresh();
    // After a refresh, the View menu's check mark matches the grid state that the G key changed.
    EXPECT_EQ(action("view.grid")->isChecked(), engine().displaySettings().gridOn);

    // In a text field G is typing.
    engine().loadCaffeine();
    // Pending events are processed so the analysis panel builds the card for the new molecule,
    // including the cardName field looked up next.
    QApplication::processEvents();
    auto* name = w->analysisPanel()->findChild<QLineEdit*>(QStringLiteral("cardName"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, "G");
    EXPECT_EQ(name->text(), "G");
    // The grid still differs from its starting value, meaning it is still toggled from the first
    // G, so typing G in the field did not toggle it back.
    EXPECT_NE(engine().displaySettings().gridOn, grid);

    // Ctrl+K opens the palette once; "zoom" lists the two zoom commands under View.
    w->canvas()->setFocus();
    QTest::keyClick(w->canvas(), Qt::Key_K, Qt::ControlModifier);
    CommandPalette* palette = w->palette();
    ASSERT_TRUE(palette->isVisible());
    QTest::keyClicks(palette->input(), "zoom");
    QStringList shown;
    for (int i = 0; i < palette->list()->count(); ++i)
        shown << palette->list()->item(i)->text();
    // The list shows a group heading, View, followed by the matching commands. The heading takes
    // row 0, so Zoom In is row 1, and that row carries its shortcut text under UserRole + 1.
    EXPECT_EQ(shown, (QStringList{"View", "Zoom In", "Zoom Out"}));
    EXPECT_EQ(palette->list()->item(1)->data(Qt::UserRole + 1).toString(), "+");
    // Return runs the first matching command, Zoom In, and closes the palette. The test only
    // requires the zoom to land within 0.2 of 1.1.
    QTest::keyClick(palette->input(), Qt::Key_Return);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_NEAR(engine().getZoom(), 1.1, 0.2);
}

TEST_F(WindowControlsTest, ALoneSelectionLightsItsMenuToolAndShowsItsBar) {
    // The sheet has a C–N bond, the N with charge 1, and three arrows in index order: a fishhook
    // between the atoms, a forward reaction arrow, and a delta whose two ends share one point. It
    // also has two texts, ids 1 and 2.
    ASSERT_TRUE(engine().importDoc(*parseJsonText(R"({"mol":{
      "atoms":[{"id":1,"el":"C","x":0,"y":0},{"id":2,"el":"N","x":1,"y":0.5,"q":1}],
      "bonds":[{"a":1,"b":2,"order":1}],
      "arrows":[{"type":"fishhook","from":{"kind":"atom","id":1},"to":{"kind":"atom","id":2}},
                {"type":"forward","from":{"kind":"free","x":3,"y":0},"to":{"kind":"free","x":5,"y":0}},
                {"type":"delta","from":{"kind":"free","x":4,"y":1},"to":{"kind":"free","x":4,"y":1}}],
      "texts":[{"id":1,"x":0,"y":-2,"text":"a"},{"id":2,"x":2,"y":-2,"text":"b"}]}})")));
    // Each case pairs a selection with the options bar it should bring up and the one rail tool it
    // should light. The two can differ, as for a reaction arrow: the select bar, but the rxn tool.
    struct Case {
        const char* what;
        std::function<void(Selection&)> select;
        const char* bar;  // the options bar shown
        const char* rail; // the tool lit on the rail: the one whose menu owns the selection
    };
    const Case cases[] = {
        {"a bond",
         [](Selection& s) {
             // The bond is named by the ids of its two end atoms.
             s.bond = BondRef{1, 2};
         },
         "select", "draw"},
        {"a curly arrow", [](Selection& s) { s.arrow = 0; }, "arrow", "arrow"},
        {"a reaction arrow", [](Selection& s) { s.arrow = 1; }, "select", "rxn"},
        {"a point symbol", [](Selection& s) { s.arrow = 2; }, "rxn", "rxn"},
        {"texts",
         [](Selection& s) {
             // Two texts together bring up the text bar, but the rail stays on select.
             s.texts = {1, 2};
         },
         "text", "select"},
        {"a charge", [](Selection& s) { s.charge = 2; }, "charge", "charge"},
        {"an atom and a text",
         [](Selection& s) {
             // A mixed selection of an atom and a text belongs to no single tool, so both the bar
             // and the rail fall back to select.
             s.atom = 1;
             s.texts = {1};
         },
         "select", "select"},
    };
    for (const Case& c : cases) {
        // mutableSelection changes the engine's record without telling the widgets. emitState then
        // pushes the new record to the context bar and the rail, so each case starts cleared and
        // is seen only after the push.
        engine().mutableSelection().clear();
        c.select(engine().mutableSelection());
        engine().emitState();
        EXPECT_EQ(w->contextBar()->barTool(), c.bar) << c.what;
        // Every rail button is checked, and each is expected lit only if it is the case's tool, so
        // exactly one button may be lit.
        for (const auto& [id, icon] : railTools())
            EXPECT_EQ(w->toolRail()->button(id)->isChecked(), id == c.rail)
                << c.what << ": " << id.toStdString();
    }
}

TEST_F(WindowControlsTest, DrawingBenzeneByKeyAndClickShowsItsCardAndUndoRemovesIt) {
    QTest::keyClick(w->canvas(), Qt::Key_R);
    EXPECT_EQ(engine().getTool(), "ring");
    EXPECT_TRUE(w->toolRail()->button("ring")->isChecked());
    const QPoint centre = w->canvas()->rect().center();
    // Moving the pointer over the canvas first gives the status bar a cursor position to show in
    // the check below.
    QTest::mouseMove(w->canvas(), centre);
    clickCanvas(centre);
    QApplication::processEvents();
    auto cards = w->analysisPanel()->cards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->formulaText(), "C<sub>6</sub>H<sub>6</sub>");
    EXPECT_EQ(cards[0]->massValue(), "78.11 g/mol");
    EXPECT_EQ(cards[0]->smilesText(), "C1=CC=CC=C1");
    // The pattern matches the modelCoordinates format: each number has a sign slot holding a space
    // or a minus, then two decimals, and the pair ends with " u".
    EXPECT_TRUE(QRegularExpression(R"(^[ -]\d+\.\d\d, [ -]\d+\.\d\d u$)")
                    .match(w->statusBar()->cursorText())
                    .hasMatch())
        << w->statusBar()->cursorText().toStdString();
    EXPECT_EQ(w->statusBar()->heavyText(), "6");

    // A single Ctrl+Z removes all six ring atoms and the card, so the ring was drawn as one
    // undoable step.
    QTest::keyClick(w->canvas(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(engine().mol().atoms.empty());
    EXPECT_TRUE(w->analysisPanel()->cards().empty());
}

TEST_F(WindowControlsTest, RailDockAndPeriodicTableArmToolsAndElements) {
    QTest::mouseClick(w->toolRail()->button("draw"), Qt::LeftButton);
    EXPECT_EQ(engine().getTool(), "draw");
    QTest::mouseClick(w->dock()->elementButton("N"), Qt::LeftButton);
    EXPECT_EQ(engine().getTool(), "atom");
    EXPECT_EQ(engine().getElement(), "N");
    EXPECT_TRUE(w->dock()->elementButton("N")->isChecked());
    EXPECT_FALSE(w->dock()->elementButton("O")->isChecked());
    // Once an element is armed, the rail's atom button shows that element and its tooltip names it
    // next to the A shortcut.
    EXPECT_EQ(w->toolRail()->button("atom")->text(), "N");
    EXPECT_EQ(w->toolRail()->button("atom")->toolTip(), "Atom: N (A)");

    QTest::mouseClick(w->dock()->periodicButton(), Qt::LeftButton);
    PeriodicTablePopup* table = w->dock()->periodicTable();
    ASSERT_TRUE(table->isVisible());
    QTest::mouseClick(table->cell("Se"), Qt::LeftButton);
    // Picking a cell closes the popup and arms that element, replacing N.
    EXPECT_FALSE(table->isVisible());
    EXPECT_EQ(engine().getElement(), "Se");

    // Arming a wedge swaps the rail's bond icon; the dock marks the wedge while drawing bonds.
    QTest::mouseClick(w->dock()->button("stereo-wedge"), Qt::LeftButton);
    EXPECT_EQ(engine().getTool(), "draw");
    // Arming the wedge switches the tool to draw and unchecks the single-bond button. Going back
    // to select then clears the wedge mark.
    EXPECT_TRUE(w->dock()->button("stereo-wedge")->isChecked());
    EXPECT_FALSE(w->dock()->button("bond-1")->isChecked());
    QTest::mouseClick(w->toolRail()->button("select"), Qt::LeftButton);
    EXPECT_FALSE(w->dock()->button("stereo-wedge")->isChecked());
    // Se may have no button on the dock, so the check passes when the button is absent as well as
    // when it is unchecked.
    EXPECT_FALSE(w->dock()->elementButton("Se") && w->dock()->elementButton("Se")->isChecked());
}

TEST_F(WindowControlsTest, DroppingOneCardOnAnotherReordersThem) {
    engine().loadMolData(Json::parse(
        R"({"atoms":[{"id":1,"el":"O","x":0,"y":0},{"id":2,"el":"N","x":4,"y":0}],"bonds":[]})"));
    QApplication::processEvents();
    auto cards = w->analysisPanel()->cards();
    ASSERT_EQ(cards.size(), 2u);
    const QString first = cards[0]->formulaText(), second = cards[1]->formulaText();
    ASSERT_NE(first, second);
    // The second card's drag data, dropped on the first, moves it there.
    auto* payload = new QMimeData;
    // The drag key is the second molecule's minId as reported by the engine's chemistry summary,
    // serialised as JSON text, the way a card's own drag would carry it.
    const Json key = engine().getChemistry()["molecules"][1]["minId"];
    payload->setData(AnalysisCard::kDragType, QByteArray::fromStdString(key.dump()));
    // The payload is built by the test, so the test deletes it once takeCard has returned.
    EXPECT_TRUE(cards[0]->takeCard(*payload));
    delete payload;
    QApplication::processEvents();
    cards = w->analysisPanel()->cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->formulaText(), second);
    EXPECT_EQ(cards[1]->formulaText(), first);

    // Another program may offer data of the same type: whatever it holds, nothing moves.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    for (const std::string& foreign :
         {deep, std::string(R"({"minId": 1})"), std::string("1 2"), std::string("\"text\""),
          std::string("1.5"), std::string("99999999999")}) {
        QMimeData other;
        other.setData(AnalysisCard::kDragType, QByteArray::fromStdString(foreign));
        // Only the first 20 characters go into the failure message, so the deep payload does not
        // flood the output.
        EXPECT_FALSE(cards[0]->takeCard(other)) << foreign.substr(0, 20);
    }
    EXPECT_EQ(w->analysisPanel()->cards()[0]->formulaText(), second);
}

TEST_F(WindowControlsTest, AStructureFileDroppedOnTheWindowOpensAndOtherDropsAreRefused) {
    const QString mol = dir.filePath("water.MOL"); // the extension is matched in any case
    QFile file(mol);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is a minimal V2000 molfile with one oxygen atom and no bonds.
    file.write("water\n  test\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
               "    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
               "M  END\n");
    file.close();
    // Each call sends only a drag-enter and reports whether the window accepted it. Nothing is
    // opened at that stage.
    const auto offered = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(w.get(), &enter);
        return enter.isAccepted();
    };
    // A text file, a file without an extension and a remote URL are each refused. A list that also
    // contains a local molfile is accepted.
    EXPECT_FALSE(offered({QUrl::fromLocalFile(dir.filePath("notes.txt"))}));
    EXPECT_FALSE(offered({QUrl::fromLocalFile(dir.filePath("README"))}));
    EXPECT_FALSE(offered({QUrl("https://example.org/water.mol")}));
    EXPECT_TRUE(
        offered({QUrl::fromLocalFile(dir.filePath("notes.txt")), QUrl::fromLocalFile(mol)}));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(mol)});
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    // The real drop loads the file into the current sheet, which then holds the single oxygen
    // atom.
    QApplication::sendEvent(w.get(), &drop);
    QApplication::processEvents();
    ASSERT_EQ(engine().mol().atoms.size(), 1u);
    EXPECT_EQ(engine().mol().atoms.front().el, "O");
}

TEST_F(WindowControlsTest, TheMoleculesButtonOpensTheSubstituentsAndTogglesBackToAtoms) {
    RailButton* molecules = w->toolRail()->button("molecules");
    QTest::mouseClick(molecules, Qt::LeftButton);
    FragmentPalette* palette = w->fragmentPalette();
    ASSERT_TRUE(palette->isVisible());
    ASSERT_NE(palette->button("Ph"), nullptr);
    QTest::mouseClick(palette->button("Ph"), Qt::LeftButton);
    // The armed fragment is stored as the JSON string "Ph", and the tool becomes frag while the
    // molecules button stays lit.
    EXPECT_EQ(engine().getFragMode(), Json("Ph"));
    EXPECT_EQ(engine().getTool(), "frag");
    EXPECT_TRUE(molecules->isChecked());
    EXPECT_TRUE(palette->button("Ph")->isChecked());
    // A second click on the lit molecules button switches back to the atom tool and hides the
    // palette.
    QTest::mouseClick(molecules, Qt::LeftButton);
    EXPECT_EQ(engine().getTool(), "atom");
    EXPECT_FALSE(palette->isVisible());
}

TEST_F(WindowControlsTest, AReassignedShortcutChangesDispatchMenuAndRailAtOnce) {
    KeyboardSettingsDialog page(w->commands(), settings, w.get());
    KeyCaptureButton* key = page.keyButton("tool.ring");
    ASSERT_NE(key, nullptr);
    QTest::mouseClick(key, Qt::LeftButton);
    EXPECT_EQ(key->text(), QString::fromUtf8("Press keys…"));
    // A lone Shift is not a complete shortcut, so the button keeps listening until J arrives.
    QTest::keyClick(key, Qt::Key_Shift, Qt::ShiftModifier); // a lone modifier keeps listening
    QTest::keyClick(key, Qt::Key_J);
    EXPECT_EQ(key->text(), "J");
    // The new key reaches the menu label and the rail tooltip right away, before the dialog is
    // accepted.
    EXPECT_EQ(action("tool.ring")->text(), "Ring\tJ");
    EXPECT_EQ(w->toolRail()->button("ring")->toolTip(), "Ring (J)");
    // A key another command holds is refused on the button.
    QTest::mouseClick(page.keyButton("tool.draw"), Qt::LeftButton);
    // Ctrl+K belongs to the command palette, so the button refuses it and names the holder.
    QTest::keyClick(page.keyButton("tool.draw"), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(page.keyButton("tool.draw")->text(), QString::fromUtf8("Reserved: Command Palette…"));
    page.accept();
    // Accepting the dialog writes the assignment to the settings store, where the stored text for
    // tool.ring is J.
    EXPECT_EQ(loadShortcutAssignments(settings).at("tool.ring"), "J");

    w->canvas()->setFocus();
    QTest::keyClick(w->canvas(), Qt::Key_J);
    EXPECT_EQ(engine().getTool(), "ring");
    // Escape leaves the ring tool. R no longer arms ring, so the tool ends at select.
    QTest::keyClick(w->canvas(), Qt::Key_Escape);
    QTest::keyClick(w->canvas(), Qt::Key_R);
    EXPECT_EQ(engine().getTool(), "select");
    // The next window reads the stored assignment.
    MainWindow next(settings);
    EXPECT_EQ(next.commands().shortcutFor("tool.ring"), "J");
}

TEST_F(WindowControlsTest, TheAtomLabelEditorFollowsTheEngineAndHandsBackWhatWasTyped) {
    engine().loadCaffeine();
    const int id = engine().mol().atoms.front().id;
    ASSERT_TRUE(engine().beginAtomLabelEdit(id));
    QLineEdit* editor = w->editors()->atomLabelEditor();
    ASSERT_NE(editor, nullptr);
    const Json info = engine().getEditingAtomLabelInfo();
    // The field is centred on the atom's screen x from the engine's label info, to within 1.5
    // pixels.
    EXPECT_NEAR(editor->geometry().center().x(), info["sx"].get<double>(), 1.5);
    // Zooming while typing keeps the text and moves the field with the atom.
    editor->setText("OM");
    engine().zoomIn();
    // The same widget survives the zoom with its text intact, and it moves to the atom's new
    // screen position.
    ASSERT_EQ(w->editors()->atomLabelEditor(), editor);
    EXPECT_EQ(editor->text(), "OM");
    EXPECT_NEAR(editor->geometry().center().x(),
                engine().getEditingAtomLabelInfo()["sx"].get<double>(), 1.5);
    // Appending e to OM gives OMe. Return commits it, closes the field and clears the engine's
    // label info to null.
    QTest::keyClicks(editor, "e");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(w->editors()->atomLabelEditor(), nullptr);
    EXPECT_TRUE(engine().getEditingAtomLabelInfo().is_null());
    EXPECT_EQ(engine().mol().atom(id)->el, "OMe");

    // Escape keeps the old label.
    ASSERT_TRUE(engine().beginAtomLabelEdit(id));
    editor = w->editors()->atomLabelEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("Ph");
    QTest::keyClick(editor, Qt::Key_Escape);
    // Escape drops the typed Ph, and the atom keeps OMe from the previous commit.
    EXPECT_EQ(engine().mol().atom(id)->el, "OMe");
}

TEST_F(WindowControlsTest, ASecondaryPressCopiesThePressedObjectAndOffersItsCommands) {
    engine().loadCaffeine();
    const Atom& atom = engine().mol().atoms.front();
    const Point at = engine().view().toScreen(atom.x, atom.y);
    // The menu is built at the atom's rounded screen position. Building it selects the pressed
    // atom and copies it, which shows the toast checked below.
    QMenu* menu =
        buildCanvasContextMenu(*w, QPoint(int(std::lround(at.x)), int(std::lround(at.y))));
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text().section('\t', 0, 0);
    EXPECT_EQ(items,
              (QStringList{"Copy", "Duplicate", "Display resonance form", "Create abbreviation",
                           "Create fragment", "Delete", "Paste", "Select all"}));
    EXPECT_TRUE(engine().hasClipboard());
    EXPECT_TRUE(engine().hasSelection());
    EXPECT_EQ(w->toast()->text(), QString::fromUtf8("Copied — Ctrl+V to paste"));
    // Keys read as this platform writes them, as in the window's menus.
    QStringList keys;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) keys << a->text().section('\t', 1);
    EXPECT_EQ(keys, (QStringList{"Ctrl+C", "Ctrl+D", "", "", "", "Del", "Ctrl+V", "Ctrl+A"}));
    // The test owns each returned menu and deletes it itself.
    delete menu;

    // On empty paper without a selection: only Paste and Select all.
    engine().clearSelection();
    // At point (5, 5), with the selection cleared, nothing is under the press, so only the two
    // sheet-wide entries remain.
    menu = buildCanvasContextMenu(*w, QPoint(5, 5));
    items.clear();
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text().section('\t', 0, 0);
    EXPECT_EQ(items, (QStringList{"Paste", "Select all"}));
    delete menu;
}

TEST_F(WindowControlsTest, TheSidePanelCollapsesWhenDraggedNarrowAndComesBackAtItsLastWidth) {
    SidePanel* side = w->sidePanel();
    // The panel starts 332 wide. Dragging the handle 100 to the left widens it to 432.
    EXPECT_EQ(side->width(), 332);
    QWidget* handle = side->handle();
    auto drag = [handle](int dx) {
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)),
                         handle->mapToGlobal(QPointF(start + QPoint(dx, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(dx, 0));
    };
    drag(-100);
    EXPECT_EQ(side->width(), 432);
    // Dragging 372 to the right would leave it 60 wide. It collapses instead to a 28-pixel strip
    // and reports the sidebar hidden, and restoring brings back the last width, 432.
    drag(372); // would be 60 wide
    EXPECT_TRUE(side->collapsed());
    EXPECT_EQ(side->width(), 28);
    EXPECT_FALSE(w->sidebarShown());
    QTest::mouseClick(side->restoreButton(), Qt::LeftButton);
    EXPECT_EQ(side->width(), 432);

    // Each row gives the start width, press x, release x and expected width. 332 dragged 200 right
    // would be 132 and comes out 160; dragged 260 right it would be 72 and comes out 0, a
    // collapse; dragged 400 left it would be 732 and is held at 600.
    const int cases[][4] = {{332, 0, 200, 160}, {332, 0, 260, 0}, {332, 0, -400, 600}};
    for (const auto& c : cases)
        EXPECT_EQ(draggedPanelWidth(c[0], c[1], c[2]), c[3]);
}

TEST_F(WindowControlsTest, ANarrowWindowNudgesTheDockSideways) {
    OverflowBar* dock = w->dockFrame();
    // At 960 by 640 the dock's contents need more width than the frame has. With the view at the
    // start, only the next arrow shows.
    w->resize(960, 640);
    QApplication::processEvents();
    ASSERT_LT(dock->width(), dock->area()->widget()->minimumSizeHint().width());
    EXPECT_TRUE(dock->nextButton()->isVisible());
    EXPECT_FALSE(dock->previousButton()->isVisible());
    QScrollBar* bar = dock->area()->horizontalScrollBar();
    // Scrolling to the end swaps the arrows: next hides and previous appears.
    bar->setValue(bar->maximum());
    EXPECT_FALSE(dock->nextButton()->isVisible());
    EXPECT_TRUE(dock->previousButton()->isVisible());
}

TEST(StatusBarTexts, SelectionSummaryAndCoordinates) {
    struct Case {
        std::function<void(EngineState&)> set;
        const char* expected;
    };
    const auto chem = [](std::optional<SelectedChemistry> selected) {
        auto c = std::make_shared<ChemistrySummary>();
        c->selected = std::move(selected);
        return c;
    };
    SelectedChemistry nitrogen;
    nitrogen.oneAtom = true;
    nitrogen.el = "N";
    nitrogen.electrons.hybridization = "sp3";
    SelectedChemistry ethanol;
    ethanol.formulaStr = "C2H6O";
    // A lone atom reads as its element and hybridization joined by a middle dot. A multi-atom
    // selection reads as its formula.
    const Case cases[] = {
        {[&](EngineState& s) { s.chem = chem(nitrogen); }, "N · sp3"},
        {[&](EngineState& s) { s.chem = chem(ethanol); }, "C2H6O"},
        {[](EngineState& s) {
             s.selection.bond = SelectedBondState{1, 2, 1, ""};
         },
         "bond"},
        {[](EngineState& s) {
             // An arrow count of 3 gives the plural "3 arrows" even with an arrow index set. An
             // index alone, as in the next case, gives "arrow".
             s.selection.arrowCount = 3;
             s.selection.arrow = 0;
         },
         "3 arrows"},
        {[](EngineState& s) { s.selection.arrow = 2; }, "arrow"},
        {[](EngineState& s) {
             // One text reads as "label", a count of 2 as "2 labels". An empty record gives
             // "none".
             s.selection.textCount = 1;
             s.selection.text = 4;
         },
         "label"},
        {[](EngineState& s) { s.selection.textCount = 2; }, "2 labels"},
        {[](EngineState& s) { s.selection.bracket = 1; }, "bracket"},
        {[](EngineState&) {}, "none"},
    };
    for (const Case& c : cases) {
        EngineState state;
        c.set(state);
        EXPECT_EQ(selectionSummary(state), QString::fromUtf8(c.expected)) << c.expected;
    }
    // Values are rounded to two decimals, and a positive value takes a space in the sign column.
    // For example, -0.001 rounds to 0.00 and prints with a space, not a minus.
    EXPECT_EQ(modelCoordinates(1.256, -0.5), " 1.26, -0.50 u");
    EXPECT_EQ(modelCoordinates(-0.001, 0), " 0.00,  0.00 u");
}

TEST(PeriodicTablePlacement, CentredOnItsButtonAndKeptInsideTheWindow) {
    const QRect window(0, 0, 1000, 800);
    // Upper half: below the button with a 10-pixel gap.
    EXPECT_EQ(popupPosition(QRect(400, 100, 40, 30), QSize(200, 100), window), QPoint(320, 140));
    // Lower half, near the left edge: above it, 16 pixels inside.
    EXPECT_EQ(popupPosition(QRect(0, 700, 40, 30), QSize(200, 100), window), QPoint(16, 590));
}

} // namespace
} // namespace bondscape
