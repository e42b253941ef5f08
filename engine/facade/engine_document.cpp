// Whole-document operations: export, import, new sheet, clear and the demo structure.
#include "engine/model/caffeine.h"
#include "engine/model/document_format.h"
#include "engine/model/document_json.h"
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"

namespace bondscape {
namespace {

bool anyComponentShowsPlanes(const Mol& mol) {
    for (const auto& c : mol.components3d)
        for (const char* k : {"showPlanes", "showRelativePlanes"}) {
            auto it = c.extra.find(k);
            if (it != c.extra.end() && it->is_boolean() && it->get<bool>()) return true;
        }
    return false;
}

// What a document carried is written back as it was when checking took nothing from it: the
// same key, and every value of its record kept as given. A colour that was no colour, or a
// number written as text, makes the checked form the one written.
bool carriedThemeIsClean(const Json& carried, const Json& checked) {
    if (!carried.is_object() || carried.value("key", Json()) != checked["key"]) return false;
    const auto style = carried.find("style");
    if (style == carried.end() || style->is_null()) return true;
    if (!style->is_object()) return false;
    const Json& kept = checked["style"];
    for (const auto& [field, value] : style->items())
        if (!kept.contains(field) || kept[field] != value) return false;
    return true;
}

} // namespace

std::string Engine::exportMolvane() const {
    SheetSnapshot s;
    s.mol = mol_;
    s.molNames = molNames_;
    s.cam = cam_;
    s.planes3DOn = display_.planes3DOn;
    s.documentTheme = documentTheme_;
    s.libraryDefinitions = libraryDefinitions_;
    return documentText(s);
}

Json Engine::exportDoc() const {
    SheetSnapshot s;
    s.mol = mol_;
    s.history = history_.undoStack();
    s.future = history_.redoStack();
    s.molNames = molNames_;
    s.cam = cam_;
    s.planes3DOn = display_.planes3DOn;
    s.documentTheme = documentTheme_;
    s.libraryDefinitions = libraryDefinitions_;
    return snapshotToJson(s);
}

bool Engine::importDoc(const Json& record) {
    auto sheet = snapshotFromJson(record);
    if (!sheet) return false;
    openSheet(std::move(*sheet), false);
    return true;
}

void Engine::openSheet(SheetSnapshot sheet, bool fit) {
    // The definitions are a list and the names a record, as the document text has them.
    libraryDefinitions_ =
        sheet.libraryDefinitions.is_array() ? std::move(sheet.libraryDefinitions) : Json::array();
    registerLibraryDefinitions(frags_, libraryDefinitions_);
    replaceSheet(std::move(sheet.mol));
    display_.planes3DOn = sheet.planes3DOn;
    history_.restore(std::move(sheet.history), std::move(sheet.future));
    molNames_ = sheet.molNames.is_object() ? std::move(sheet.molNames) : Json::object();
    setCamera(sheet.cam);
    // The file keeps what it carried unless the user picks another theme.
    applyDocumentTheme(sheet.documentTheme);
    if (sheet.documentTheme.is_null())
        documentTheme_ = nullptr;
    else if (const Json checked = getDocumentTheme();
             carriedThemeIsClean(sheet.documentTheme, checked))
        documentTheme_ = std::move(sheet.documentTheme);
    else
        documentTheme_ = checked;
    changed();
    if (fit) fitDrawing();
}

void Engine::newDoc() {
    replaceSheet(Mol{});
    history_.clear();
    molNames_ = Json::object();
    cam_ = Camera{};
    applyDocumentTheme(nullptr);
    documentTheme_ = nullptr;
    libraryDefinitions_ = Json::array();
    changed();
}

void Engine::clear() {
    EditTransaction tx(*this);
    replaceSheet(Mol{});
    tx.commit();
}

Json Engine::getMol() const {
    return molToJson(mol_);
}

void Engine::loadMolData(const Json& data, std::optional<double> zoom) {
    auto mol = molFromJson(data);
    if (!mol) return;
    replaceSheet(std::move(*mol));
    display_.planes3DOn = anyComponentShowsPlanes(mol_);
    setCamera(Camera{0, 0, zoom.value_or(1.4)});
    changed();
}

void Engine::loadCaffeine() {
    EditTransaction tx(*this);
    mol_ = caffeineMol();
    cam_ = Camera{-0.2, 0.1, 1};
    sel_.atom.reset();
    tx.commit();
}

void registerDocumentOperations(OperationRegistry& r) {
    r.add("exportMolvane", {}, [](Engine& e, const Args&) { return e.exportMolvane(); });
    r.add("exportDoc", {}, [](Engine& e, const Args&) { return e.exportDoc(); });
    r.edit("importDoc", {valueArg("record")},
           [](Engine& e, const Args& a) { return e.importDoc(a.value(0)); });
    r.edit("newDoc", {}, [](Engine& e, const Args&) { e.newDoc(); });
    r.edit("clear", {}, [](Engine& e, const Args&) { e.clear(); });
    r.add("getMol", {}, [](Engine& e, const Args&) { return e.getMol(); });
    r.edit("loadMolData", {valueArg("data"), optNumberArg("zoom")},
           [](Engine& e, const Args& a) { e.loadMolData(a.value(0), a.optNumber(1)); });
    r.edit("loadCaffeine", {}, [](Engine& e, const Args&) { e.loadCaffeine(); });
}

} // namespace bondscape
