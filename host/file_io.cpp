/*
 * Reads files whole, checking a size cap before reading, and writes through QSaveFile, which
 * writes a temporary file and puts it in place of the target only on commit. Each failure comes
 * back as one sentence that names the file without its folder.
 */
#include "host/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace bondscape {

FileRead readWholeFile(const QString& path, qint64 maxBytes) {
    FileRead r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("Could not open %1: %2")
                      .arg(QFileInfo(path).fileName(), f.errorString());
        return r;
    }
    // The size is checked after open and before readAll, so an oversized file costs no memory;
    // with the default cap a file of 200,000,001 bytes is refused.
    if (f.size() > maxBytes) {
        r.error = QStringLiteral("Could not open %1: it is %2 bytes long, and the largest file "
                                 "Bondscape reads is %3 bytes.")
                      .arg(QFileInfo(path).fileName())
                      .arg(f.size())
                      .arg(maxBytes);
        return r;
    }
    r.bytes = f.readAll();
    if (f.error() != QFile::NoError) {
        // The partial data is dropped, so callers get either all the bytes or none.
        r.bytes.reset();
        r.error = QStringLiteral("Could not read %1: %2")
                      .arg(QFileInfo(path).fileName(), f.errorString());
    }
    return r;
}

QString writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("Could not write %1: %2")
            .arg(QFileInfo(path).fileName(), f.errorString());
    if (f.write(bytes) != bytes.size()) {
        // The error text is taken before cancelWriting discards the temporary; the target stays as
        // it was.
        QString why = f.errorString();
        f.cancelWriting();
        return QStringLiteral("Could not write %1: %2").arg(QFileInfo(path).fileName(), why);
    }
    // Only a successful commit replaces the target file.
    if (!f.commit())
        return QStringLiteral("Could not save %1: %2")
            .arg(QFileInfo(path).fileName(), f.errorString());
    return {};
}

} // namespace bondscape
