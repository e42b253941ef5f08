/*
 * Converts a sheet snapshot to the saved document text or to the snapshot record, and back, and
 * opens document text. Writing goes through molToJson and cameraToJson, with an empty object or
 * list in place of a molNames or libraryDefinitions of the wrong kind. Reading goes through
 * snapshotFromJson, which checks each top-level key in turn and stops at the first fault, giving
 * its sentence and a path to the value. openDocumentText first applies a size limit, parses the
 * JSON and checks the format tag, then drops the undo stacks before calling snapshotFromJson.
 */
#include "engine/model/document_format.h"

#include "engine/model/document_json.h"
#include "engine/model/json_text.h"

namespace bondscape {
namespace {

// Copies each undo entry as a JSON string in the same order; an empty stack gives an empty list.
Json stackToJson(const std::vector<std::string>& stack) {
    Json arr = Json::array();
    for (const auto& s : stack)
        arr.push_back(s);
    return arr;
}

// Appends the strings under key to out. An absent or null key succeeds and leaves out untouched.
// Otherwise where is set to the key before either failure, so both point into the list. An entry
// that is not a string adds its index: a number at index 2 of history gives the sentence entry 3
// of "history" is not a text, with the path [history, 2].
bool readStack(const Json& record, const char* key, std::vector<std::string>& out, std::string& why,
               JsonPath& where) {
    auto it = record.find(key);
    if (it == record.end() || it->is_null()) return true;
    where = {std::string(key)};
    if (!it->is_array()) {
        why = "\"" + std::string(key) + "\" is not a list";
        return false;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_string()) {
            why = "entry " + std::to_string(i + 1) + " of \"" + key + "\" is not a text";
            where.push_back(i);
            return false;
        }
        out.push_back((*it)[i].get<std::string>());
    }
    return true;
}

} // namespace

// Builds the saved file from the format tag, the version, the molecule, names, camera, overlay
// switch, theme and library definitions, with no undo stacks, and writes it with an indent of two.
std::string documentText(const SheetSnapshot& sheet) {
    Json doc = Json::object();
    doc["format"] = "molvane";
    doc["version"] = 4;
    doc["mol"] = molToJson(sheet.mol);
    // A molNames that is not an object is written as {} because snapshotFromJson refuses any other
    // non-null kind, so the file can always be read back.
    doc["molNames"] = sheet.molNames.is_object() ? sheet.molNames : Json::object();
    doc["cam"] = cameraToJson(sheet.cam);
    doc["planes3DOn"] = sheet.planes3DOn;
    doc["documentTheme"] = sheet.documentTheme;
    doc["libraryDefinitions"] =
        sheet.libraryDefinitions.is_array() ? sheet.libraryDefinitions : Json::array();
    return toJsonText(doc, 2);
}

// Holds the same content as documentText without the format tag and version, plus both undo
// stacks, so a tab or recovery copy comes back with its history.
Json snapshotToJson(const SheetSnapshot& sheet) {
    Json o = Json::object();
    o["mol"] = molToJson(sheet.mol);
    o["history"] = stackToJson(sheet.history);
    o["future"] = stackToJson(sheet.future);
    o["molNames"] = sheet.molNames.is_object() ? sheet.molNames : Json::object();
    o["cam"] = cameraToJson(sheet.cam);
    o["planes3DOn"] = sheet.planes3DOn;
    o["documentTheme"] = sheet.documentTheme;
    o["libraryDefinitions"] =
        sheet.libraryDefinitions.is_array() ? sheet.libraryDefinitions : Json::array();
    return o;
}

// Each step sets at before it can fail, so fail reports the sentence together with the path. When
// why or where is null, that part of the report is dropped.
std::optional<SheetSnapshot> snapshotFromJson(const Json& record, std::string* why,
                                              JsonPath* where) {
    std::string err;
    JsonPath at;
    auto fail = [&](const std::string& e) -> std::optional<SheetSnapshot> {
        if (why) *why = e;
        if (where) *where = at;
        return std::nullopt;
    };
    if (!record.is_object()) return fail("the document is not a JSON object");
    SheetSnapshot sheet;
    // molFromJson gives paths relative to the molecule, so "mol" is put in front: [bonds, 6, a]
    // becomes [mol, bonds, 6, a]. The prefix is also added on success, and later steps overwrite
    // at.
    if (auto it = record.find("mol"); it != record.end() && !it->is_null()) {
        auto mol = molFromJson(*it, &err, &at);
        at.insert(at.begin(), std::string("mol"));
        if (!mol) return fail(err);
        sheet.mol = std::move(*mol);
    }
    // readStack appends, so each stack starts empty from the default snapshot. A fault in history
    // stops the read before future is looked at.
    if (!readStack(record, "history", sheet.history, err, at) ||
        !readStack(record, "future", sheet.future, err, at))
        return fail(err);
    if (auto it = record.find("molNames"); it != record.end() && !it->is_null()) {
        at = {std::string("molNames")};
        if (!it->is_object()) return fail("\"molNames\" is not an object");
        sheet.molNames = *it;
    }
    if (auto it = record.find("cam"); it != record.end() && !it->is_null()) {
        at = {std::string("cam")};
        auto cam = cameraFromJson(*it, &err);
        if (!cam) return fail(err);
        sheet.cam = *cam;
    }
    // Only a stored true or false counts. No key, or a value of any other kind, falls through to
    // the fallback rather than failing.
    if (auto it = record.find("planes3DOn"); it != record.end() && it->is_boolean()) {
        sheet.planes3DOn = it->get<bool>();
    } else {
        // Without the switch, the overlay is on when any component shows its planes.
        for (const auto& c : sheet.mol.components3d) {
            auto shows = [&](const char* k) {
                auto f = c.extra.find(k);
                return f != c.extra.end() && f->is_boolean() && f->get<bool>();
            };
            if (shows("showPlanes") || shows("showRelativePlanes")) sheet.planes3DOn = true;
        }
    }
    // Unlike the other keys, a stored null is accepted and kept here. Any kind other than null or
    // an object is refused.
    if (auto it = record.find("documentTheme"); it != record.end()) {
        at = {std::string("documentTheme")};
        if (!it->is_null() && !it->is_object()) return fail("\"documentTheme\" is not an object");
        sheet.documentTheme = *it;
    }
    if (auto it = record.find("libraryDefinitions"); it != record.end() && !it->is_null()) {
        at = {std::string("libraryDefinitions")};
        if (!it->is_array()) return fail("\"libraryDefinitions\" is not a list");
        sheet.libraryDefinitions = *it;
    }
    return sheet;
}

// The checks run in this order: size, JSON syntax, object, format tag, mol present, full snapshot
// read. Only the failures after parsing go through fail, which puts the line that jsonPathLine
// finds for the path in front of the detail.
OpenedText openDocumentText(std::string_view text) {
    OpenedText out;
    auto fail = [&](std::string detail, const JsonPath& at = {}) {
        out.error = kInvalidDocumentMessage;
        out.detail = "line " + std::to_string(jsonPathLine(text, at)) + ": " + detail;
        return out;
    };
    // The size is checked before parsing, so an oversized file is refused without building its
    // JSON.
    if (text.size() > kMaxDocumentBytes) {
        out.error = kInvalidDocumentMessage;
        out.detail = "the file is " + std::to_string(text.size()) +
                     " bytes long; the largest document is " + std::to_string(kMaxDocumentBytes) +
                     " bytes";
        return out;
    }
    std::string parseError;
    auto parsed = parseJsonText(text, &parseError);
    if (!parsed) {
        out.error = kInvalidDocumentMessage;
        out.detail = parseError;
        return out;
    }
    if (!parsed->is_object()) return fail("the document is not a JSON object");
    auto fmt = parsed->find("format");
    if (fmt == parsed->end()) return fail("there is no \"format\"");
    if (!fmt->is_string() || fmt->get<std::string>() != "molvane")
        return fail("\"format\" is not \"molvane\"", {std::string("format")});
    auto mol = parsed->find("mol");
    // snapshotFromJson accepts a missing mol as an empty sheet, but a file must have one.
    if (mol == parsed->end() || mol->is_null()) return fail("there is no \"mol\"");
    std::string why;
    JsonPath at;
    // A file carries no undo history, whatever it holds.
    Json record = *parsed;
    record.erase("history");
    record.erase("future");
    auto sheet = snapshotFromJson(record, &why, &at);
    if (!sheet) return fail(why, at);
    out.sheet = std::move(sheet);
    return out;
}

} // namespace bondscape
