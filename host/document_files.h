#pragma once
// The host's side of documents on disk: reading a document for the application, writing it
// back, exporting pictures and data, and the document named on the command line. The host
// treats a document as opaque text.
#include "host/file_dialogs.h"
#include "host/host_commands.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace bondscape {

// What an open answers: the full path, the file name without its last extension, the text.
struct OpenedDocument {
    QString path;
    QString name;
    QString content;
};
Json openedDocumentToJson(const OpenedDocument& doc);

// Reads a whole file as UTF-8 text; the error text when it cannot be read or is not UTF-8.
struct DocumentRead {
    std::optional<OpenedDocument> doc;
    QString error;
};
DocumentRead readDocumentFile(const QString& path);

// The first argument that names an existing regular file ending in .bsc (any case).
std::optional<QString> initialDocumentPath(const QStringList& arguments);

// The export dialog's extension for a suggested name ("dat" when it has none) and the filter
// name for a type.
QString exportExtension(const QString& suggestedName);
QString exportFilterName(const QString& mime);

// The open dialog's request; it starts in the folder of `currentPath` when that has one.
FileDialogRequest openDocumentRequest(const QString& currentPath);

// Registers desktop_initial_document, desktop_open_document, desktop_open_path,
// desktop_save_document and desktop_export_file. `arguments` are the process's arguments after
// the program path.
void registerDocumentFileCommands(HostCommandTable& table, FileDialogs& dialogs,
                                  QStringList arguments);

} // namespace bondscape
