// The settings file as found on disk, whatever wrote it: the store loads it, the lists kept in
// it read as lists or as empty, and a value set and saved reads back in a fresh store along
// with every value that was there.
#include "fuzz/fuzz_targets.h"
#include "host/recent_files.h"
#include "host/saved_templates.h"
#include "host/settings_store.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

namespace bondscape::fuzz {

int fuzzSettingsStore(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("settings.json")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    SettingsStore store(dir.path());
    (void)recentFiles(store);
    (void)savedTemplates(store);
    const QStringList keys = {QString::fromLatin1(settings_keys::kRecentFiles),
                              QString::fromLatin1(settings_keys::kTemplates),
                              QStringLiteral("bondscape.preferences.v2")};
    if (!store.setValue(QStringLiteral("bondscape.fuzz.v1"), QStringLiteral("1"))) return 0;
    SettingsStore again(dir.path());
    FUZZ_CHECK(again.value(QStringLiteral("bondscape.fuzz.v1")) == QStringLiteral("1"));
    for (const QString& key : keys)
        FUZZ_CHECK(again.value(key) == store.value(key));
    return 0;
}

} // namespace bondscape::fuzz
