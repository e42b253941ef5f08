#pragma once
// The recent-files list: paths, most recent first, at most 20, no duplicates, kept in the
// settings store. An unreadable stored value reads as an empty list; storage failures are
// ignored (the list is a convenience).
#include <QString>
#include <QStringList>

namespace bondscape {

class SettingsStore;

inline constexpr int kRecentFilesMax = 20;

QStringList recentFiles(const SettingsStore& settings);
void addRecentFile(SettingsStore& settings, const QString& path);
void removeRecentFile(SettingsStore& settings, const QString& path);

} // namespace bondscape
