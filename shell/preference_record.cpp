/*
 * Every read parses the whole stored JSON text. Every write reads the record, replaces one member
 * of one group and stores the whole record back as compact JSON.
 */
#include "shell/preference_record.h"

#include "host/settings_store.h"

#include <QJsonDocument>

namespace bondscape {

QJsonObject preferenceRecord(const SettingsStore& settings) {
    const auto text = settings.value(QString::fromLatin1(kPreferencesKey));
    // A missing value, or text that is not a JSON object, reads as an empty object.
    return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
}

bool preferenceFlag(const SettingsStore& settings, const QString& group, const QString& member,
                    bool fallback) {
    const QJsonValue v = preferenceRecord(settings).value(group).toObject().value(member);
    return v.isBool() ? v.toBool() : fallback;
}

bool storePreference(SettingsStore& settings, const QString& group, const QString& member,
                     const QJsonValue& value) {
    QJsonObject record = preferenceRecord(settings);
    // A group that is absent or not an object starts empty, so writing into it replaces any
    // non-object value it held.
    QJsonObject part = record.value(group).toObject();
    part.insert(member, value);
    record.insert(group, part);
    return settings.setValue(
        QString::fromLatin1(kPreferencesKey),
        QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
}

} // namespace bondscape
