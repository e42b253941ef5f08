/*
 * Keeps the recent-files list as a compact JSON array of strings under one settings key. Each
 * change reads the list, edits it in memory and writes the whole array back.
 */
#include "host/recent_files.h"

#include "host/settings_store.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace bondscape {

namespace {

void store(SettingsStore& settings, const QStringList& paths) {
    QJsonArray arr;
    for (const QString& p : paths)
        arr.append(p);
    settings.setValue(settings_keys::kRecentFiles,
                      QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact)));
}

} // namespace

QStringList recentFiles(const SettingsStore& settings) {
    QStringList out;
    auto text = settings.value(settings_keys::kRecentFiles);
    if (!text) return out;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isArray()) return out;
    for (const auto& v : doc.array())
        if (v.isString() && !out.contains(v.toString())) out << v.toString();
    return out;
}

void addRecentFile(SettingsStore& settings, const QString& path) {
    QStringList paths = recentFiles(settings);
    // An existing path moves to the front. With 20 stored and a new path added, the oldest is
    // dropped.
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > kRecentFilesMax)
        paths.removeLast();
    store(settings, paths);
}

void removeRecentFile(SettingsStore& settings, const QString& path) {
    QStringList paths = recentFiles(settings);
    // The store is written only when something was removed, so an absent path costs no file write.
    if (paths.removeAll(path) > 0) store(settings, paths);
}

} // namespace bondscape
