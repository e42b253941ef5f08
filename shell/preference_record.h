#pragma once
// The preference record (`bondscape.preferences.v2`): single members read and written in place,
// for the window's own switches that the record keeps (the paper, the Style panel's open state).
// Whatever else the record holds is kept on write; an unreadable record reads as empty.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace bondscape {

class SettingsStore;

inline constexpr const char* kPreferencesKey = "bondscape.preferences.v2";

QJsonObject preferenceRecord(const SettingsStore& settings);
// `group`.`member` when it is a boolean, else `fallback`.
bool preferenceFlag(const SettingsStore& settings, const QString& group, const QString& member,
                    bool fallback);
bool storePreference(SettingsStore& settings, const QString& group, const QString& member,
                     const QJsonValue& value);

} // namespace bondscape
