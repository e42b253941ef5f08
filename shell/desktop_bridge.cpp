/*
 * Keeps per-sheet file state in files_, keyed by the active sheet id, and runs the open, new,
 * save, export and exit flows by calling the host's named commands and reporting through BridgeUi.
 * Opening goes openPath, then a format's reader, then applySheet, which asks mayReplaceSheet
 * before the engine replaces the drawing and then records path and baseline text. Dirty status
 * compares the engine's current exported text with the text stored at the last open or save, so
 * refreshDirty must run before a stored flag is trusted. Saving writes that exported text through
 * the host and updates path, baseline, recent list and shown name.
 */
#include "shell/desktop_bridge.h"

#include "engine/model/json_text.h"
#include "host/document_files.h"
#include "host/file_io.h"
#include "host/recent_files.h"
#include "host/settings_store.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace bondscape {

// Converts to std::string and hands it to the string_view overload; the temporary lives until the
// end of the full expression, so the view stays valid for the whole call.
std::string extensionOf(const QString& path) {
    return extensionOf(std::string_view(path.toStdString()));
}

// Looks the format up by the lower-cased dotted extension; openPath treats a null result as no
// readable format.
const FileFormat* fileFormatOf(const QString& path) {
    return fileFormatFor(extensionOf(path));
}

namespace {

// Wraps raw bytes as JSON so exportSheet can pass a written file to the host.
Json bytesJson(const std::string& bytes) {
    return bytesToJson(QByteArray::fromStdString(bytes));
}

} // namespace

DesktopBridge::DesktopBridge(Engine& engine, DesktopHost& host, SettingsStore& settings,
                             BridgeUi& ui)
    : engine_(engine), host_(host), settings_(settings), ui_(ui) {
    // Creates the entry for the initial sheet "d0" with the engine's current text as its baseline,
    // so a freshly built bridge reports no unsaved changes until the drawing differs.
    fileState();
}

// Trimming comes first so an all-blank name falls to "Untitled"; for example "  a/b:c " becomes
// "a-b-c".
QString DesktopBridge::fileSafeName(const QString& sheetName) {
    QString name = sheetName.trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|]"));
    name.replace(unsafe, QStringLiteral("-"));
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

// Example: "My sheet (v2)" with "svg": the space becomes "_", " (" becomes one "_", ")" becomes
// "_", giving "My_sheet_v2_.svg".
QString DesktopBridge::exportFileName(const QString& sheetName, const QString& extension) {
    static const QRegularExpression runs(QStringLiteral("[^A-Za-z0-9_.\\-]+"));
    QString name = sheetName;
    name.replace(runs, QStringLiteral("_"));
    return name + "." + extension;
}

// Text that does not parse, or whose root is not an object, counts as not blank, so
// mayReplaceSheet falls through to the dirty check; a missing "mol" defaults to an empty object
// and is blank.
bool DesktopBridge::isBlankText(const QString& text) {
    auto parsed = parseJsonText(text.toStdString());
    if (!parsed || !parsed->is_object()) return false;
    const Json mol = parsed->value("mol", Json::object());
    if (!mol.is_object()) return false;
    for (const char* list :
         {"atoms", "bonds", "arrows", "texts", "images", "brackets", "fills", "components3d"}) {
        auto it = mol.find(list);
        // A list counts as empty when absent or an empty array; any other value, even a non-array,
        // makes the text non-blank.
        if (it != mol.end() && !(it->is_array() && it->empty())) return false;
    }
    return true;
}

QString DesktopBridge::documentName() const {
    return fileSafeName(sheetName_);
}

QString DesktopBridge::currentText() const {
    return QString::fromStdString(engine_.exportMolvane());
}

// Inserts the active sheet's entry on first use with no path, the current text as baseline and a
// clean flag; later calls return the stored state unchanged.
const FileState& DesktopBridge::fileState() {
    auto it = files_.find(activeSheet_);
    if (it == files_.end())
        it = files_.emplace(activeSheet_, FileState{std::nullopt, currentText(), false}).first;
    return it->second;
}

bool DesktopBridge::refreshDirty() {
    // Ensures the entry exists first, so the operator[] below never makes a default entry whose
    // empty baseline would make any drawing look dirty.
    fileState();
    FileState& fs = files_[activeSheet_];
    const QString text = currentText();
    // Dirty is a plain text comparison, so edits undone back to the saved text read as clean
    // again; empty exported text is never dirty.
    fs.dirty = !text.isEmpty() && text != fs.saved;
    return fs.dirty;
}

// Only the active sheet is recomputed; other sheets' flags are used as last stored.
bool DesktopBridge::hasUnsavedChanges() {
    if (refreshDirty()) return true;
    for (const auto& [id, fs] : files_)
        if (id != activeSheet_ && fs.dirty) return true;
    return false;
}

bool DesktopBridge::isBlank() const {
    return isBlankText(currentText());
}

void DesktopBridge::setDocumentName(const QString& name) {
    sheetName_ = name;
    ui_.documentNamed(name);
}

void DesktopBridge::addRecent(const QString& path) {
    addRecentFile(settings_, path);
    ui_.recentFilesChanged();
}

void DesktopBridge::forgetRecent(const QString& path) {
    removeRecentFile(settings_, path);
    ui_.recentFilesChanged();
}

bool DesktopBridge::mayReplaceSheet() {
    // There is one sheet: a drawing with unsaved work is only replaced when the user says so.
    if (isBlank() || !refreshDirty()) return true;
    // Save reuses the known path or lets the host ask for one; only a finished save lets the
    // replacement go on, so a cancelled or failed save keeps the drawing.
    switch (ui_.askUnsavedChanges()) {
    case UnsavedChoice::Cancel:
        return false;
    case UnsavedChoice::Discard:
        return true;
    case UnsavedChoice::Save:
        return save(false) == SaveResult::Saved;
    }
    // Reached only for a choice outside the three handled values; the sheet is kept.
    return false;
}

bool DesktopBridge::applySheet(SheetRead read, const QString& name,
                               std::optional<QString> documentPath) {
    // A read that produced no sheet is reported before any unsaved-changes question, so a bad file
    // leaves current work untouched.
    if (!read.sheet) {
        ui_.toast(QString::fromStdString(read.message()));
        return false;
    }
    if (!mayReplaceSheet()) return false;
    // The baseline is taken from the engine after loading, not from the file's bytes, so the
    // opened sheet reads clean even when its export differs from the file's text.
    engine_.openSheet(std::move(*read.sheet), read.needsFit);
    FileState& fs = files_[activeSheet_];
    fs.path = documentPath;
    fs.saved = currentText();
    fs.dirty = false;
    setDocumentName(name);
    // Only documents carry a path, so imported structures and pictures never join the recent list
    // here.
    if (documentPath) addRecent(*documentPath);
    return true;
}

bool DesktopBridge::newSheet() {
    if (!mayReplaceSheet()) return false;
    engine_.newDoc();
    FileState& fs = files_[activeSheet_];
    fs.path.reset();
    fs.saved = currentText();
    fs.dirty = false;
    setDocumentName(QStringLiteral("Untitled"));
    return true;
}

bool DesktopBridge::openPath(const QString& path) {
    const QFileInfo info(path);
    // completeBaseName drops only the last suffix: "a.b.mol" gives "a.b".
    const QString name =
        info.completeBaseName().isEmpty() ? QStringLiteral("Untitled") : info.completeBaseName();
    // A file of no format that opens is read as a document, which says what it is not.
    const FileFormat* format = fileFormatOf(path);
    if (!format || !format->read) format = fileFormatFor(".bsc");
    SheetRead read;
    if (format->binary) {
        // A picture is bytes, not text: it is read directly, then searched for its drawing.
        FileRead file = readWholeFile(path);
        if (!file.bytes) {
            ui_.toast(file.error);
            return false;
        }
        read = format->read(file.bytes->toStdString());
    } else {
        // Text formats are fetched through the host's desktop_open_path command, whose answer
        // carries the file text under "content".
        HostAnswer answer = host_.call("desktop_open_path", {{"path", path.toStdString()}});
        if (answer.failed()) {
            // A passing error keeps the path in the recent list; a file that is gone does not.
            if (!info.exists()) forgetRecent(path);
            ui_.toast(QString::fromStdString(*answer.error));
            return false;
        }
        read = format->read(answer.value.value("content", std::string()));
        if (!read.sheet) forgetRecent(path); // there, but not a drawing this program opens
    }
    // Only Document-kind formats keep the path; an imported file opens with no path, so a later
    // save asks where to write.
    const bool document = format->kind == FileKind::Document;
    const QString absolute = info.absoluteFilePath();
    if (!applySheet(std::move(read), name,
                    document ? std::optional<QString>(absolute) : std::nullopt))
        return false;
    // Documents are announced with ".bsc", other files with their own suffix, e.g. "Opened
    // ring.mol".
    ui_.toast(QStringLiteral("Opened ") + name +
              (document ? QStringLiteral(".bsc") : "." + info.suffix()));
    return true;
}

bool DesktopBridge::open() {
    // The dialog starts at the current file, else the most recent file, else an empty path.
    std::optional<QString> start = fileState().path;
    if (!start) {
        const QStringList recent = recentFiles(settings_);
        if (!recent.isEmpty()) start = recent.front();
    }
    FileDialogRequest request = openDocumentRequest(start.value_or(QString()));
    request.moreFilters << QStringLiteral("Structures and pictures (*.mol *.sdf *.svg *.png)");
    std::optional<QString> chosen = host_.dialogs().ask(request);
    // A cancelled dialog returns false without a toast.
    return chosen ? openPath(*chosen) : false;
}

bool DesktopBridge::openInitialDocument() {
    HostAnswer answer = host_.call("desktop_initial_document", Json::object());
    if (answer.failed()) {
        ui_.toast(QString::fromStdString(*answer.error));
        return false;
    }
    // A null answer means there is no initial document; nothing is shown.
    if (answer.value.is_null()) return false;
    return openPath(QString::fromStdString(answer.value.value("path", std::string())));
}

DesktopBridge::SaveResult DesktopBridge::save(bool saveAs) {
    const std::optional<QString> previous = fileState().path;
    const QString display = documentName();
    const QString text = currentText();
    Json args = Json::object();
    // A null path asks the host to choose a file (Save As, or a sheet never saved); otherwise the
    // host writes in place.
    args["path"] = !saveAs && previous ? Json(previous->toStdString()) : Json(nullptr);
    args["suggestedName"] = (display + ".bsc").toStdString();
    args["content"] = text.toStdString();
    HostAnswer answer = host_.call("desktop_save_document", args);
    if (answer.failed()) {
        ui_.toast(QString::fromStdString(*answer.error));
        return SaveResult::Failed;
    }
    // A null value is the user cancelling the host's dialog; file state stays as it was.
    if (answer.value.is_null()) return SaveResult::Cancelled;
    // The host answers with the path it actually wrote, as a string.
    const QString written = QString::fromStdString(answer.value.get<std::string>());
    FileState& fs = files_[activeSheet_];
    fs.path = written;
    fs.saved = text;
    fs.dirty = false;
    addRecent(written);
    QString name = display;
    // The name is taken from the written file only when the path may have changed; splitting on
    // either slash and chopping ".bsc" in any case turns "C:\x\Ring.BSC" into "Ring".
    if (saveAs || !previous) {
        name = written.split(QRegularExpression(QStringLiteral("[\\\\/]"))).last();
        if (name.endsWith(QStringLiteral(".bsc"), Qt::CaseInsensitive)) name.chop(4);
    }
    setDocumentName(name);
    ui_.toast(QStringLiteral("Saved ") + name + QStringLiteral(".bsc"));
    return SaveResult::Saved;
}

DesktopBridge::SaveResult DesktopBridge::saveAll() {
    // One sheet: saving all is saving it when it has unsaved changes.
    if (!refreshDirty()) return SaveResult::Saved;
    return save(false);
}

bool DesktopBridge::confirmExit() {
    // A second close request while the question is open is not a second flow.
    if (exiting_) return false;
    exiting_ = true;
    bool mayExit = true;
    if (hasUnsavedChanges()) {
        const UnsavedChoice choice = ui_.askUnsavedChanges();
        // Cancel, or a Save that does not end as Saved, keeps the program running.
        mayExit = choice == UnsavedChoice::Discard ||
                  (choice == UnsavedChoice::Save && saveAll() == SaveResult::Saved);
    }
    // Cleared on every path out, so a later close request runs the flow again.
    exiting_ = false;
    return mayExit;
}

bool DesktopBridge::exportSheet(ExportKind kind) {
    // Mol, and any kind other than Svg or Png, exports as ".mol".
    const char* extension = kind == ExportKind::Svg   ? ".svg"
                            : kind == ExportKind::Png ? ".png"
                                                      : ".mol";
    const FileFormat& format = *fileFormatFor(extension);
    FileWrite written = format.write(engine_, PictureOptions{});
    if (!written.bytes) {
        ui_.toast(QString::fromStdString(written.error));
        return false;
    }
    Json args = Json::object();
    // extension + 1 skips the dot and exportFileName adds it back: "Sheet 1" with ".png" proposes
    // "Sheet_1.png".
    args["suggestedName"] =
        exportFileName(sheetName_, QString::fromLatin1(extension + 1)).toStdString();
    args["mime"] = std::string(format.mime);
    args["bytes"] = bytesJson(*written.bytes);
    HostAnswer answer = host_.call("desktop_export_file", args);
    if (answer.failed()) {
        ui_.toast(QString::fromStdString(*answer.error));
        return false;
    }
    // A null answer is a cancelled export dialog: false with no toast.
    return !answer.value.is_null();
}

} // namespace bondscape
