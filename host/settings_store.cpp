/*
 * Holds the settings as one JSON object loaded from settings.json when the store is built. value
 * reads string entries only, and setValue and remove change the object and then rewrite the whole
 * file through save. A file that exists but will not read sets brokenFile_. The first save then
 * renames that file aside before writing, so its contents are not overwritten.
 */
#include "host/settings_store.h"

#include "host/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace bondscape {

QString SettingsStore::defaultFolder() {
    const QByteArray env = qgetenv("BONDSCAPE_CONFIG_DIR");
    // An empty variable counts as unset here.
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Bondscape");
}

SettingsStore::SettingsStore(QString folder) {
    if (folder.isEmpty()) folder = defaultFolder();
    path_ = QDir(folder).filePath(QStringLiteral("settings.json"));
    load();
}

void SettingsStore::load() {
    // A missing file is not broken: the store starts empty and nothing is moved aside.
    if (!QFileInfo::exists(path_)) return;
    // Reads at most kMaxSettingsBytes; a file that cannot be read in full starts the session from
    // defaults.
    FileRead file = readWholeFile(path_, kMaxSettingsBytes);
    if (!file.bytes) {
        qWarning("%s Starting from defaults.", qPrintable(file.error));
        brokenFile_ = true;
        return;
    }
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(*file.bytes, &err);
    // Valid JSON that is not an object, such as a list, also counts as broken.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning("Settings file %s is unreadable; starting from defaults.", qPrintable(path_));
        brokenFile_ = true;
        return;
    }
    // Non-string values are kept and written back on save, but value reports them as absent.
    values_ = doc.object();
}

QString SettingsStore::keptAsidePath() const {
    return path_ + QStringLiteral(".unreadable");
}

// A file that would not read may still hold saved templates, themes or a recovery snapshot that
// someone can mend by hand: the first write moves it aside instead of writing over it.
void SettingsStore::keepBrokenFileAside() {
    if (!brokenFile_) return;
    // The flag is cleared first, so only the first save tries the move, even when the rename
    // fails.
    brokenFile_ = false;
    const QString aside = keptAsidePath();
    // QFile::rename does not replace an existing file, so an older kept-aside copy is removed
    // first.
    QFile::remove(aside);
    if (QFile::rename(path_, aside))
        qWarning("The unreadable settings file was kept as %s.", qPrintable(aside));
    else
        qWarning("The unreadable settings file %s could not be kept aside; it is replaced.",
                 qPrintable(path_));
}

std::optional<QString> SettingsStore::value(const QString& key) const {
    auto it = values_.constFind(key);
    // A missing key and a non-string value both give nullopt, so the two-argument overload returns
    // its fallback.
    if (it == values_.constEnd() || !it->isString()) return std::nullopt;
    return it->toString();
}

QString SettingsStore::value(const QString& key, const QString& fallback) const {
    return value(key).value_or(fallback);
}

bool SettingsStore::setValue(const QString& key, const QString& value) {
    // The in-memory value changes even when the write below fails.
    values_.insert(key, value);
    return save();
}

bool SettingsStore::remove(const QString& key) {
    values_.remove(key);
    return save();
}

bool SettingsStore::save() {
    // Creates the folder on first use, before the move aside and the write.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    keepBrokenFileAside();
    QString err =
        writeFileAtomically(path_, QJsonDocument(values_).toJson(QJsonDocument::Indented));
    if (!err.isEmpty()) {
        qWarning("%s", qPrintable(err));
        return false;
    }
    return true;
}

} // namespace bondscape
