/*
 * Turns a file's text or bytes into a SheetRead, which holds either a sheet snapshot or an error
 * sentence with optional detail. Molfiles and the first SDF record go through the connection-table
 * reader and are marked for fitting. Pictures give up their embedded JSON, which sheetFromEmbedded
 * reads as a whole snapshot when it has a "mol" key, or else as a clipboard record pasted at the
 * origin. Document text goes through openDocumentText and is marked as a document.
 * structureRecordFromEmbedded reuses sheetFromEmbedded and copies the whole sheet back out as a
 * clipboard record.
 */
#include "engine/model/sheet_from_file.h"

#include "engine/model/clipboard_record.h"
#include "engine/model/document_format.h"
#include "engine/model/json_text.h"
#include "engine/molfile/molfile_reader.h"
#include "engine/model/picture_document.h"

namespace bondscape {

namespace {

// Only the error is filled in; the sheet stays empty, and needsFit and isDocument keep their false
// defaults.
SheetRead failed(std::string error) {
    SheetRead r;
    r.error = std::move(error);
    return r;
}

// Shared by the molfile and SDF readers: the connection table becomes the molecule of an otherwise
// default snapshot, and needsFit is set because such a file brings no camera.
SheetRead structure(std::string_view text) {
    CtabRead read = readConnectionTable(text);
    // The reader's error sentence is passed on unchanged, with no detail.
    if (!read.ctab) return failed(read.error);
    SheetRead r;
    r.sheet = SheetSnapshot{};
    r.sheet->mol = molFromCtab(*read.ctab);
    r.needsFit = true;
    return r;
}

} // namespace

std::optional<SheetSnapshot> sheetFromEmbedded(std::string_view json, bool* isRecord,
                                               std::string* why) {
    auto parsed = parseJsonText(json, why);
    if (!parsed) return std::nullopt;
    if (!parsed->is_object()) {
        if (why) *why = "the carried text is not a JSON object";
        return std::nullopt;
    }
    // The presence of "mol" decides the kind and is reported before either reader runs, so
    // `isRecord` is set even when the read below fails.
    if (isRecord) *isRecord = !parsed->contains("mol");
    if (parsed->contains("mol")) {
        JsonPath at;
        if (auto sheet = snapshotFromJson(*parsed, why, &at)) {
            // A picture brings its drawing back, not the history of how it was made.
            sheet->history.clear();
            sheet->future.clear();
            return sheet;
        }
        return std::nullopt;
    }
    auto rec = clipboardFromJson(*parsed);
    if (!rec) {
        if (why) *why = "the carried structure record breaks the clipboard's rules";
        return std::nullopt;
    }
    SheetSnapshot sheet;
    // The record is pasted into an empty sheet at the model origin with the default camera, which
    // is why sheetFromPicture asks for a fit when `isRecord` is true.
    pasteRecord(sheet.mol, *rec, Point{0, 0});
    return sheet;
}

std::optional<Json> structureRecordFromEmbedded(std::string_view json) {
    auto sheet = sheetFromEmbedded(json);
    if (!sheet) return std::nullopt;
    // Every atom, text and arrow goes into the selection; arrows are selected by their index in
    // the list.
    Selection all;
    for (const auto& a : sheet->mol.atoms)
        all.atoms.insert(a.id);
    for (const auto& t : sheet->mol.texts)
        all.texts.insert(t.id);
    for (int i = 0; i < static_cast<int>(sheet->mol.arrows.size()); ++i)
        all.arrows.insert(i);
    // If gatherCopy refuses the selection, nothing is returned.
    auto rec = gatherCopy(sheet->mol, all);
    if (!rec) return std::nullopt;
    return clipboardToJson(*rec);
}

SheetRead sheetFromMolfile(std::string_view text) {
    return structure(text);
}

SheetRead sheetFromSdf(std::string_view text) {
    auto records = splitSdfRecords(text);
    // The sentence is given only when splitting finds no record at all; any records after the
    // first are ignored.
    if (records.empty()) return failed("Empty structure data");
    return structure(records.front());
}

SheetRead sheetFromPicture(std::string_view bytes) {
    auto embedded = embeddedInPicture(bytes);
    if (!embedded)
        return failed("This picture carries no Bondscape drawing, so it cannot be opened "
                      "as a document.");
    SheetRead r;
    bool isRecord = false;
    // The embedded reader writes its reason into `detail`, so message() shows the fixed sentence
    // below followed by the particulars.
    r.sheet = sheetFromEmbedded(*embedded, &isRecord, &r.detail);
    if (!r.sheet) r.error = "The drawing carried by this picture is damaged.";
    r.needsFit = isRecord; // a copied selection has no view of its own
    return r;
}

SheetRead sheetFromDocumentText(std::string_view text) {
    OpenedText opened = openDocumentText(text);
    if (!opened.sheet) {
        SheetRead r = failed(opened.error);
        // The detail is carried over so message() can append it to the error.
        r.detail = std::move(opened.detail);
        return r;
    }
    SheetRead r;
    r.sheet = std::move(opened.sheet);
    // This is the only reader that sets isDocument.
    r.isDocument = true;
    return r;
}

} // namespace bondscape
