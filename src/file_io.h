#pragma once
// Whole-file reading and writing. Writes go to a temporary file that replaces the target only
// once complete, so a failure never leaves a half-written file behind.
#include <QByteArray>
#include <QString>
#include <optional>

namespace bondscape {

struct FileRead {
    std::optional<QByteArray> bytes;
    QString error; // one sentence when bytes is empty
};

FileRead readWholeFile(const QString& path);

// Empty on success, else one sentence saying what failed.
QString writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace bondscape
