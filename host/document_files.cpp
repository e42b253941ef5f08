/*
 * Serves the application's document commands: a file is read whole as UTF-8 text and named by its
 * path, and saves and exports go through writeFileAtomically. registerDocumentFileCommands adds
 * five commands; each one that shows a dialog answers null when the user cancels, and every open
 * goes through openAnswer, so each opened document comes back as the same path, name and content
 * record. The handlers hold dialogs by reference, so the dialogs must outlive the table.
 */
#include "host/document_files.h"

#include "engine/facade/engine_file_formats.h"
#include "host/file_io.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace bondscape {

Json openedDocumentToJson(const OpenedDocument& doc) {
    Json out = Json::object();
    out["path"] = doc.path.toStdString();
    out["name"] = doc.name.toStdString();
    out["content"] = doc.content.toStdString();
    return out;
}

DocumentRead readDocumentFile(const QString& path) {
    DocumentRead r;
    FileRead file = readWholeFile(path);
    if (!file.bytes) {
        r.error = file.error;
        return r;
    }
    // Any invalid byte sequence sets hasError, so a file with a single bad byte is refused whole
    // rather than opened with replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*file.bytes);
    if (utf8.hasError()) {
        r.error = QStringLiteral("stream did not contain valid UTF-8");
        return r;
    }
    // A byte-order mark is not part of the document's text.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    const QFileInfo info(path);
    // Only the last extension is dropped: "a.b.bsc" gives "a.b", while ".bsc" gives an empty name
    // and so "Untitled".
    QString name = info.completeBaseName();
    r.doc = OpenedDocument{info.absoluteFilePath(), name.isEmpty() ? "Untitled" : name, text};
    return r;
}

std::optional<QString> initialDocumentPath(const QStringList& arguments) {
    for (const QString& arg : arguments) {
        const QFileInfo info(arg);
        // The first argument that exists as a regular file and whose extension maps to a document
        // format wins; later ones are ignored.
        const FileFormat* format = fileFormatFor(extensionOf(arg.toStdString()));
        if (info.isFile() && format && format->kind == FileKind::Document)
            return info.absoluteFilePath();
    }
    return std::nullopt;
}

QString exportExtension(const QString& suggestedName) {
    const QString fileName = QFileInfo(suggestedName).fileName();
    // fileName() drops the folders first. "pic.svg" gives "svg", while ".hidden" (dot at 0) and
    // "a." (dot last) both give "dat".
    const qsizetype dot = fileName.lastIndexOf('.');
    // No dot, or only the dot that starts a hidden file's name: no extension.
    if (dot <= 0 || dot == fileName.size() - 1) return QStringLiteral("dat");
    return fileName.mid(dot + 1);
}

// Any other type gets the generic filter name.
QString exportFilterName(const QString& mime) {
    if (mime == "image/png") return QStringLiteral("PNG image");
    if (mime == "image/svg+xml") return QStringLiteral("SVG image");
    if (mime == "application/json") return QStringLiteral("Bondscape document");
    if (mime == "chemical/x-mdl-molfile") return QStringLiteral("MDL molfile");
    return QStringLiteral("Exported file");
}

FileDialogRequest openDocumentRequest(const QString& currentPath) {
    FileDialogRequest req;
    req.kind = FileDialogRequest::Kind::Open;
    req.title = QStringLiteral("Open Bondscape document");
    req.filterName = QStringLiteral("Bondscape document");
    req.extension = QStringLiteral("bsc");
    if (!currentPath.isEmpty()) {
        const QString folder = QFileInfo(currentPath).path();
        // A bare file name has the path ".", which leaves the start folder to the dialog.
        if (folder != ".") req.startFolder = folder;
    }
    return req;
}

namespace {

HostAnswer openAnswer(const QString& path) {
    DocumentRead r = readDocumentFile(path);
    // A read failure answers with readDocumentFile's sentence unchanged.
    if (!r.doc) return HostAnswer::fail(r.error);
    return HostAnswer::ok(openedDocumentToJson(*r.doc));
}

HostAnswer writeAnswer(const QString& path, const QByteArray& bytes) {
    QString err = writeFileAtomically(path, bytes);
    if (!err.isEmpty()) return HostAnswer::fail(err);
    // Answers the absolute path actually written.
    return HostAnswer::ok(QFileInfo(path).absoluteFilePath().toStdString());
}

} // namespace

void registerDocumentFileCommands(HostCommandTable& table, FileDialogs& dialogs,
                                  QStringList arguments) {
    // The arguments are copied into the handler, which may run long after the list passed in is
    // gone.
    table.add({"desktop_initial_document", {}, [arguments](const HostArgs&) {
                   auto path = initialDocumentPath(arguments);
                   // No document argument answers null, the same as a cancel.
                   return path ? openAnswer(*path) : HostAnswer::ok();
               }});
    table.add({"desktop_open_path", {textArg("path")}, [](const HostArgs& a) {
                   return openAnswer(a.qtext("path"));
               }});
    table.add({"desktop_open_document", {optTextArg("currentPath")}, [&dialogs](const HostArgs& a) {
                   auto current = a.optText("currentPath");
                   FileDialogRequest req =
                       openDocumentRequest(QString::fromStdString(current.value_or("")));
                   auto chosen = dialogs.ask(req);
                   return chosen ? openAnswer(*chosen) : HostAnswer::ok();
               }});
    table.add({"desktop_save_document",
               {optTextArg("path"), textArg("suggestedName"), textArg("content")},
               [&dialogs](const HostArgs& a) {
                   QString path;
                   // A given path skips the dialog, and suggestedName is then unused.
                   if (auto given = a.optText("path")) {
                       path = QString::fromStdString(*given);
                   } else {
                       FileDialogRequest req;
                       req.kind = FileDialogRequest::Kind::Save;
                       req.title = QStringLiteral("Save Bondscape document");
                       req.filterName = QStringLiteral("Bondscape document");
                       req.extension = QStringLiteral("bsc");
                       req.suggestedName = a.qtext("suggestedName");
                       auto chosen = dialogs.ask(req);
                       if (!chosen) return HostAnswer::ok();
                       path = *chosen;
                   }
                   // The content is written byte for byte as the text argument holds it.
                   return writeAnswer(path, QByteArray::fromStdString(a.text("content")));
               }});
    table.add({"desktop_export_file",
               {textArg("suggestedName"), textArg("mime"), bytesArg("bytes")},
               [&dialogs](const HostArgs& a) {
                   FileDialogRequest req;
                   req.kind = FileDialogRequest::Kind::Save;
                   req.title = QStringLiteral("Export from Bondscape");
                   req.suggestedName = a.qtext("suggestedName");
                   req.extension = exportExtension(req.suggestedName);
                   req.filterName = exportFilterName(a.qtext("mime"));
                   auto chosen = dialogs.ask(req);
                   if (!chosen) return HostAnswer::ok();
                   // bytes() gives an empty array for a value that is not a byte list, so such a
                   // value writes an empty file.
                   return writeAnswer(*chosen, a.bytes("bytes"));
               }});
}

} // namespace bondscape
