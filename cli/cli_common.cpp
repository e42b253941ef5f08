#include "cli/cli_common.h"

#include "engine/document_format.h"
#include "engine/engine_picture_export.h"
#include "engine/json_text.h"
#include "engine/molfile/molfile_reader.h"
#include "engine/sheet_from_file.h"
#include "src/file_io.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bondscape::cli {

std::string extensionOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string readTextFile(const std::string& path) {
    FileRead r = readWholeFile(QString::fromStdString(path));
    if (!r.bytes) throw CliError(r.error.toStdString());
    return r.bytes->toStdString();
}

int jobsArgument(const char* value) {
    char* end = nullptr;
    const long n = value ? std::strtol(value, &end, 10) : 0;
    if (!value || end == value || *end || n < 1 || n > 256)
        throw CliError("--jobs needs a whole number from 1 to 256.");
    return static_cast<int>(n);
}

void writeFile(const std::string& path, const std::string& bytes) {
    QString err =
        writeFileAtomically(QString::fromStdString(path),
                            QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!err.isEmpty()) throw CliError(err.toStdString());
}

void printJson(const Json& value) {
    std::string text = toJsonText(value);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

namespace {

// The sheet goes in through importDoc, exactly as the editor opens a file.
void putSheet(Engine& engine, const SheetRead& read) {
    if (!read.sheet) throw CliError(read.message());
    if (!engine.importDoc(snapshotToJson(*read.sheet)))
        throw CliError("The document could not be opened.");
    if (read.needsFit) engine.fitDrawing();
}

} // namespace

void loadStructureInto(Engine& engine, const std::string& text) {
    putSheet(engine, sheetFromFile(text, ".mol"));
}

void openInto(Engine& engine, const std::string& path) {
    const std::string ext = extensionOf(path);
    if (!isOpenableExtension(ext))
        throw CliError("Unsupported file type: " + (ext.empty() ? path : ext));
    putSheet(engine, sheetFromFile(readTextFile(path), ext));
}

std::string pictureBytes(const Engine& engine, PictureFormat format) {
    auto bytes = editablePicture(engine, format);
    if (!bytes) throw CliError(pictureFailure(engine, format));
    return *bytes;
}

std::string molfileText(const Engine& engine) {
    std::string error;
    std::string text = engine.exportMOL(&error);
    if (!error.empty()) throw CliError(error);
    return text;
}

Json sheetInfo(const Engine& engine) {
    Json out = Json::object();
    out["chem"] = engine.getChemistry();
    out["counts"] = sheetCounts(engine.mol());
    return out;
}

Json sheetCounts(const Mol& mol) {
    Json c = Json::object();
    c["atoms"] = mol.atoms.size();
    c["bonds"] = mol.bonds.size();
    c["arrows"] = mol.arrows.size();
    c["texts"] = mol.texts.size();
    c["brackets"] = mol.brackets.size();
    c["images"] = mol.images.size();
    c["fills"] = mol.fills.size();
    return c;
}

} // namespace bondscape::cli
