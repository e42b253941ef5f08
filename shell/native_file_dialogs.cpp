/*
 * Asks the system's open or save dialog for one path and returns no value when the dialog is
 * cancelled. The request's own filter comes first and any further filters follow it. Opening
 * starts in the request's folder, and saving starts from the suggested name.
 */
#include "shell/native_file_dialogs.h"

#include <QFileDialog>

namespace bondscape {

std::optional<QString> NativeFileDialogs::ask(const FileDialogRequest& request) {
    QStringList filters{QStringLiteral("%1 (*.%2)").arg(request.filterName, request.extension)};
    filters += request.moreFilters;
    const QString filter = filters.join(QStringLiteral(";;"));
    QString chosen;
    if (request.kind == FileDialogRequest::Kind::Open) {
        chosen = QFileDialog::getOpenFileName(parent_, request.title, request.startFolder, filter);
    } else {
        // Saving starts with the request's own filter selected, since it is first in the list.
        QString selected = filters.front();
        chosen = QFileDialog::getSaveFileName(parent_, request.title, request.suggestedName, filter,
                                              &selected);
    }
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

} // namespace bondscape
