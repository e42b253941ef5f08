/*
 * Helpers that the subcommands share: reading whole files, writing them atomically, checking a
 * --jobs value, printing JSON on stdout, opening a file into an engine by its extension, choosing
 * a format to write and summarising a sheet as JSON. Every failure becomes a CliError that carries
 * the reader's or writer's own message. Opening goes from the extension to fileFormatFor, then
 * through that format's reader on the file's text, then into the engine by putSheet. Writing
 * mirrors this: writableFormat chooses the format and writeSheetFile runs it.
 */
#include "cli/cli_common.h"

#include "engine/model/json_text.h"
#include "host/file_io.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bondscape::cli {

std::string readTextFile(const std::string& path) {
    FileRead r = readWholeFile(QString::fromStdString(path));
    // When the read fails, bytes is empty and the reader's error text becomes the one-line
    // message.
    if (!r.bytes) throw CliError(r.error.toStdString());
    return r.bytes->toStdString();
}

int jobsArgument(const char* value) {
    char* end = nullptr;
    const long n = value ? std::strtol(value, &end, 10) : 0;
    // strtol stops at the first character it cannot use, so "8x" leaves *end non-zero and ""
    // leaves end at value, and both are refused; "0" and "300" parse but fall outside 1 to 256,
    // while "4" gives 4.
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
    // The flush makes sure each answer has left the buffer before anything the caller does next,
    // such as exiting or reporting an error on stderr.
    std::fflush(stdout);
}

namespace {

// The sheet goes in exactly as the editor opens a file.
void putSheet(Engine& engine, SheetRead read) {
    // A read without a sheet is turned into a CliError with the reader's own message.
    if (!read.sheet) throw CliError(read.message());
    engine.openSheet(std::move(*read.sheet), read.needsFit);
}

} // namespace

void openInto(Engine& engine, const std::string& path) {
    const std::string ext = extensionOf(path);
    const FileFormat* format = fileFormatFor(ext);
    // A format found by its extension but without a reader is refused like an unknown one; the
    // message names the extension, or the whole path when there is none.
    if (!format || !format->read)
        throw CliError("Unsupported file type: " + (ext.empty() ? path : ext));
    putSheet(engine, format->read(readTextFile(path)));
}

const FileFormat& writableFormat(const std::string& path, std::initializer_list<FileKind> kinds) {
    const std::string ext = extensionOf(path);
    const FileFormat* format = fileFormatFor(ext);
    // An empty `kinds` accepts any format that has a writer; with {FileKind::Structure}, for
    // example, a picture format is refused.
    const bool wanted =
        format && format->write &&
        (kinds.size() == 0 || std::find(kinds.begin(), kinds.end(), format->kind) != kinds.end());
    if (!wanted) throw CliError("Cannot write " + (ext.empty() ? path : ext) + " files");
    return *format;
}

void writeSheetFile(const Engine& engine, const std::string& path, const FileFormat& format,
                    const PictureOptions& options) {
    FileWrite written = format.write(engine, options);
    if (!written.bytes) throw CliError(written.error);
    writeFile(path, *written.bytes);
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
