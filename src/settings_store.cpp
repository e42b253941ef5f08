/*
 * Keeps string settings in one JSON object file, settings.json, in a folder chosen at
 * construction. The constructor loads the file once. Each setValue or remove changes the in-memory
 * object and then rewrites the whole file, so disk and memory agree after each call that returns
 * true.
 */
#include "src/settings_store.h"

#include "src/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace bondscape {

QString SettingsStore::defaultFolder() {
    // A non-empty BONDSCAPE_CONFIG_DIR wins; an empty one is ignored and the platform's config
    // folder is used.
    const QByteArray env = qgetenv("BONDSCAPE_CONFIG_DIR");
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
    // A missing file is the normal first run and stays silent; a file that cannot be read or
    // parsed only warns, leaving values_ empty.
    if (!QFileInfo::exists(path_)) return;
    FileRead file = readWholeFile(path_, kMaxSettingsBytes);
    if (!file.bytes) {
        qWarning("%s Starting from defaults.", qPrintable(file.error));
        return;
    }
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(*file.bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning("Settings file %s is unreadable; starting from defaults.", qPrintable(path_));
        return;
    }
    values_ = doc.object();
}

std::optional<QString> SettingsStore::value(const QString& key) const {
    auto it = values_.constFind(key);
    // Keys holding numbers, booleans, arrays or objects count as absent, so value(key, fallback)
    // returns the fallback for them too.
    if (it == values_.constEnd() || !it->isString()) return std::nullopt;
    return it->toString();
}

QString SettingsStore::value(const QString& key, const QString& fallback) const {
    return value(key).value_or(fallback);
}

bool SettingsStore::setValue(const QString& key, const QString& value) {
    values_.insert(key, value);
    return save();
}

bool SettingsStore::remove(const QString& key) {
    // Removing a key that is not there still rewrites the file.
    values_.remove(key);
    return save();
}

bool SettingsStore::save() const {
    // Creates the settings folder when needed before writing.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QString err =
        writeFileAtomically(path_, QJsonDocument(values_).toJson(QJsonDocument::Indented));
    if (!err.isEmpty()) {
        qWarning("%s", qPrintable(err));
        return false;
    }
    return true;
}

} // namespace bondscape
