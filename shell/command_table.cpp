#include "shell/command_table.h"

#include "engine/engine.h"
#include "engine/operations.h"
#include "shell/command_registry.h"
#include "shell/desktop_bridge.h"
#include "shell/main_window.h"
#include "shell/sheet_canvas.h"
#include "shell/toast.h"

namespace bondscape {

bool stateHasSelection(const Json& s) {
    auto has = [&s](const char* key) { return s.contains(key) && !s[key].is_null(); };
    auto count = [&s](const char* key) {
        return s.contains(key) && s[key].is_number() ? s[key].get<double>() : 0.0;
    };
    const bool atoms = s.contains("selSet") && s["selSet"].is_array() && !s["selSet"].empty();
    return has("selectedId") || has("selBond") || has("selArrow") || count("selArrowCount") > 0 ||
           has("selText") || count("selTextCount") > 0 || has("selBracket") || atoms;
}

const std::vector<MenuLayout>& menuLayout() {
    static const std::vector<MenuLayout> menus = {
        {"File",
         {"file.new",
          "file.open",
          ">Open Recent",
          "<",
          "file.close",
          "-",
          "file.save",
          "file.saveAs",
          "file.saveAll",
          "-",
          "file.import",
          ">Export",
          "file.exportSvg",
          "file.exportPng",
          "file.exportMol",
          "<",
          "-",
          "file.pageSetup",
          "file.print",
          "-",
          "file.exit"}},
        {"Edit",
         {"edit.undo", "edit.redo", "-", "edit.cut", "edit.copy", "edit.paste", "edit.pastePlace",
          "edit.duplicate", "edit.delete", "-", "edit.selectAll", "edit.deselect", "edit.invert",
          "-", "edit.preferences"}},
        {"View",
         {"view.zoomIn", "view.zoomOut", "view.actual", "view.fitDrawing", "view.fitSelection", "-",
          "view.grid", "view.snap", "-", "view.style", "view.sidebar", "view.tabs", "-",
          "view.themes", "view.commandPalette", "view.fullscreen"}},
        {"Insert",
         {"insert.library", "insert.structure", "insert.3d", "-", "tool.atom", "tool.draw",
          "tool.ring", "tool.mol3d", "tool.charge", "tool.text", "tool.arrow", "tool.rxn",
          "tool.bracket"}},
        {"Structure",
         {">Bond Order",
          "structure.bond1",
          "structure.bond2",
          "structure.bond3",
          "<",
          ">Stereochemistry",
          "structure.wedge",
          "structure.hash",
          "structure.wavy",
          "structure.bold",
          "<",
          "-",
          "structure.tidy",
          "structure.rotateLeft",
          "structure.rotateRight",
          "structure.flipH",
          "structure.flipV",
          ">Align",
          "structure.align.left",
          "structure.align.hcenter",
          "structure.align.right",
          "structure.align.top",
          "structure.align.vcenter",
          "structure.align.bottom",
          "<",
          "structure.distH",
          "structure.distV",
          "-",
          "structure.aromatic",
          "structure.abbreviation",
          "structure.fragment"}},
        {"Help", {"help.shortcuts", "-", "help.updates", "-", "help.debug", "-", "help.about"}},
    };
    return menus;
}

void registerWindowCommands(CommandRegistry& r, MainWindow& w) {
    Engine& engine = w.canvas()->engine();
    auto op = [&engine](const char* name, Json args = Json::array()) {
        return callOperation(engine, name, args);
    };
    auto state = [&engine]() -> const Json& { return engine.lastState(); };
    auto flag = [state](const char* key) {
        const Json& s = state();
        return s.contains(key) && s[key].is_boolean() && s[key].get<bool>();
    };
    auto sel = [state] { return stateHasSelection(state()); };
    auto notEmpty = [state] {
        const Json& s = state();
        return !(s.contains("isEmpty") && s["isEmpty"].is_boolean() && s["isEmpty"].get<bool>());
    };
    auto history = [&engine](const char* key) {
        const Json h = engine.getHistoryState();
        return h.value(key, false);
    };
    auto never = [] { return false; };
    auto toast = [&w](const char* text) {
        w.toast()->showText(QString::fromUtf8(text), kLongToastMs);
    };
    auto add = [&r](QString id, QString label, QString keys, std::function<void()> run,
                    std::function<bool()> enabled = {}, std::function<bool()> checked = {}) {
        r.add(Command{std::move(id), std::move(label), std::move(keys), std::move(run),
                      std::move(enabled), std::move(checked)});
    };

    // File
    add("file.new", "New Sheet", "Ctrl+N", [&w] { w.newSheet(); });
    add("file.open", "Open…", "Ctrl+O", [&w] { w.bridge().open(); });
    // One sheet per window: closing the only sheet is never offered.
    add(
        "file.close", "Close Sheet", "Ctrl+W", [] {}, never);
    add("file.save", "Save", "Ctrl+S", [&w] { w.bridge().save(false); });
    add("file.saveAs", "Save As…", "Ctrl+Shift+S", [&w] { w.bridge().save(true); });
    add("file.saveAll", "Save All", "", [&w] { w.bridge().saveAll(); });
    add("file.import", "Import Structure…", "", [&w] { w.showLookup(); });
    add("file.exportSvg", "Export SVG", "", [&w] { w.bridge().exportSheet(ExportKind::Svg); });
    add("file.exportPng", "Export PNG", "", [&w] { w.bridge().exportSheet(ExportKind::Png); });
    add("file.exportMol", "Export MOL", "", [&w] { w.bridge().exportSheet(ExportKind::Mol); });
    add("file.pageSetup", "Page Setup…", "", [&w] { w.pageSetup(); });
    add(
        "file.print", "Print…", "Ctrl+P", [&w] { w.printSheet(); }, notEmpty);
    add("file.exit", "Exit", "", [&w] { w.requestExit(); });

    // Edit
    add(
        "edit.undo", "Undo", "Ctrl+Z", [op] { op("undo"); },
        [history] { return history("canUndo"); });
    add(
        "edit.redo", "Redo", "Ctrl+Shift+Z", [op] { op("redo"); },
        [history] { return history("canRedo"); });
    add(
        "edit.cut", "Cut", "Ctrl+X", [&w] { w.copySelection(true); }, sel);
    add(
        "edit.copy", "Copy", "Ctrl+C", [&w] { w.copySelection(false); }, sel);
    add("edit.paste", "Paste", "Ctrl+V", [&w] { w.paste(); });
    add("edit.pastePlace", "Paste in Place", "", [op] { op("pasteInPlace"); });
    add(
        "edit.duplicate", "Duplicate", "Ctrl+D", [op] { op("duplicateSelection"); }, sel);
    add(
        "edit.delete", "Delete", "Delete", [op] { op("deleteSelected"); }, sel);
    add(
        "edit.selectAll", "Select All", "Ctrl+A", [op] { op("selectAll"); }, notEmpty);
    add(
        "edit.deselect", "Deselect", "", [op] { op("clearSelection"); }, sel);
    add(
        "edit.invert", "Invert Selection", "", [op] { op("invertSelection"); }, notEmpty);
    add("edit.preferences", "Preferences…", "Ctrl+,", [&w] { w.showShortcutSettings(); });

    // View
    add("view.zoomIn", "Zoom In", "+", [op] { op("zoomIn"); });
    add("view.zoomOut", "Zoom Out", "-", [op] { op("zoomOut"); });
    add("view.actual", "Actual Size", "0", [&engine, op] {
        if (engine.getZoom() != 1) op("resetView");
    });
    add(
        "view.fitDrawing", "Fit Drawing", "", [op] { op("fitDrawing"); }, notEmpty);
    add(
        "view.fitSelection", "Fit Selection", "", [op] { op("fitSelection"); }, sel);
    add(
        "view.grid", "Show Grid", "G", [op] { op("toggleGrid"); }, {},
        [flag] { return flag("gridOn"); });
    add(
        "view.snap", "Snap", "", [op, flag] { op("setSnap", Json::array({!flag("snapOn")})); }, {},
        [flag] { return flag("snapOn"); });
    add(
        "view.style", "Style Panel", "", [&w] { w.toggleStylePanel(); }, {},
        [&w] { return w.stylePanelShown(); });
    // The document tabs come with the tab strip.
    add(
        "view.sidebar", "Sidebar", "", [&w] { w.toggleSidebar(); }, {},
        [&w] { return w.sidebarShown(); });
    add(
        "view.tabs", "Expanded Tabs", "", [] {}, never, never);
    add("view.themes", "Themes…", "", [&w] { w.showThemes(); });
    add("view.commandPalette", "Command Palette…", "Ctrl+K", [&w] { w.showPalette(); });
    add("view.fullscreen", "Full Screen", "F11", [&w] { w.toggleFullScreen(); });

    // Insert
    add("insert.library", "Insert Library…", "/", [&w] { w.showTemplates(); });
    add("insert.structure", "Structure from SMILES / IUPAC / CAS…", "", [&w] { w.showLookup(); });
    add("insert.3d", "3D Components…", "", [&w] { w.showTemplates(); });
    auto tool = [op](const char* name) {
        return [op, name] { op("setTool", Json::array({name})); };
    };
    add("tool.atom", "Atom", "A", tool("atom"));
    add("tool.draw", "Bond", "B", tool("draw"));
    add("tool.ring", "Ring", "R", tool("ring"));
    add("tool.mol3d", "3D Molecule", "D", tool("mol3d"));
    add("tool.charge", "Charge", "Shift+C", tool("charge"));
    add("tool.text", "Text", "T", tool("text"));
    add("tool.arrow", "Curly Arrow", "Y", tool("arrow"));
    add("tool.rxn", "Reaction Symbols", "X", tool("rxn"));
    add("tool.bracket", "Bracket", "K", tool("bracket"));

    // Structure
    auto bondOrder = [op](int n) {
        return [op, n] {
            op("setTool", Json::array({"draw"}));
            op("setDrawStereo", Json::array({""}));
            op("setBondOrder", Json::array({n}));
        };
    };
    add("structure.bond1", "Single Bond", "1", bondOrder(1));
    add("structure.bond2", "Double Bond", "2", bondOrder(2));
    add("structure.bond3", "Triple Bond", "", bondOrder(3));
    auto stereo = [op](const char* kind) {
        return [op, kind] {
            op("setTool", Json::array({"draw"}));
            op("setDrawStereo", Json::array({kind}));
        };
    };
    add("structure.wedge", "Wedge (Up)", "", stereo("wedge"));
    add("structure.hash", "Hash (Down)", "", stereo("hash"));
    add("structure.wavy", "Wavy", "", stereo("wavy"));
    add("structure.bold", "Bold", "", stereo("bold"));
    add(
        "structure.tidy", "Tidy Structure", "", [op] { op("tidyStructure"); }, notEmpty);
    add(
        "structure.rotateLeft", "Rotate 90° Left", "",
        [op] { op("rotateAll", Json::array({-90})); }, notEmpty);
    add(
        "structure.rotateRight", "Rotate 90° Right", "",
        [op] { op("rotateAll", Json::array({90})); }, notEmpty);
    add(
        "structure.flipH", "Flip Horizontal", "", [op] { op("flip", Json::array({"h"})); },
        notEmpty);
    add(
        "structure.flipV", "Flip Vertical", "", [op] { op("flip", Json::array({"v"})); }, notEmpty);
    for (const char* edge : {"left", "hcenter", "right", "top", "vcenter", "bottom"}) {
        add(
            QStringLiteral("structure.align.") + edge, QStringLiteral("Align ") + edge, "",
            [op, toast, edge] {
                if (!op("alignSelection", Json::array({edge, ""})).get<bool>())
                    toast("Select 2+ items to align");
            },
            sel);
    }
    auto distribute = [op, toast](const char* axis) {
        return [op, toast, axis] {
            if (!op("distributeSelection", Json::array({axis})).get<bool>())
                toast("Select 3+ items to distribute");
        };
    };
    add("structure.distH", "Distribute Horizontally", "", distribute("h"), sel);
    add("structure.distV", "Distribute Vertically", "", distribute("v"), sel);
    add(
        "structure.aromatic", "Aromatic Circle Display", "",
        [op, flag] { op("setAromCircle", Json::array({!flag("aromCircle")})); }, {},
        [flag] { return flag("aromCircle"); });
    add(
        "structure.abbreviation", "Create Abbreviation…", "", [&w] { w.createAbbreviation(false); },
        sel);
    add(
        "structure.fragment", "Create Fragment…", "", [&w] { w.createAbbreviation(true); }, sel);

    // Help
    add("help.shortcuts", "Keyboard Shortcuts…", "Ctrl+Alt+K", [&w] { w.showShortcutSettings(); });
    // The update service and the tuning panel are not part of this build.
    add(
        "help.updates", "Check for Updates…", "", [] {}, never);
    add(
        "help.debug", "Debug", "", [] {}, never, never);
    add("help.about", "About Bondscape", "", [&w] { w.showAbout(); });

    // Reached by shortcut and the palette only.
    add("tool.select", "Select", "V", tool("select"));
    add("tool.eraser", "Eraser", "E", tool("eraser"));
    add("tool.fill", "Fill", "F", tool("fill"));
    add("tool.pan", "Pan", "", tool("pan"));
    auto element = [op](const char* symbol) {
        return [op, symbol] {
            op("setElement", Json::array({symbol})); // arms the atom tool too
        };
    };
    add("element.C", "Carbon", "C", element("C"));
    add("element.O", "Oxygen", "O", element("O"));
    add("element.N", "Nitrogen", "N", element("N"));
    add("element.H", "Hydrogen", "H", element("H"));
    for (int n = 5; n <= 8; ++n)
        add(QStringLiteral("ring.size%1").arg(n), QStringLiteral("%1-membered Ring").arg(n),
            QString::number(n), [op, n] {
                op("setRingSize", Json::array({n})); // arms the ring tool too
            });
    add("canvas.lasso", "Lasso Selection", "Q", [op] {
        op("setLassoMode", Json::array({"free"})); // arms the select tool too
    });
    add("canvas.boxSelect", "Box Selection", "Shift+Q",
        [op] { op("setLassoMode", Json::array({"box"})); });
    add("canvas.cancel", "Cancel / Deselect", "Escape", [&engine] {
        KeyEvent ev;
        ev.key = "Escape";
        engine.key(ev);
    });
}

} // namespace bondscape
