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

// The largest file read whole (documents, structures, pictures, scripts): 200 MB.
inline constexpr qint64 kMaxReadBytes = 200'000'000;

// Refuses a file larger than `maxBytes` before reading any of it.
FileRead readWholeFile(const QString& path, qint64 maxBytes = kMaxReadBytes);

// Empty on success, else one sentence saying what failed.
QString writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace bondscape
