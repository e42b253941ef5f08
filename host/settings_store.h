#pragma once
// The persistent key-value settings of the user interface: one flat JSON object of strings in
// one file under the user's config folder (BONDSCAPE_CONFIG_DIR moves it). Reads tolerate a
// missing or broken file (a broken one is kept beside as settings.json.unreadable on the first
// write); writes are atomic and a failed write is reported, never fatal.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace bondscape {

// The largest settings file read: 64 MB (a recovery snapshot of many large sheets fits).
inline constexpr qint64 kMaxSettingsBytes = 64LL * 1024 * 1024;

class SettingsStore {
public:
    // The folder defaults to BONDSCAPE_CONFIG_DIR, else the platform's config location.
    explicit SettingsStore(QString folder = {});

    std::optional<QString> value(const QString& key) const;
    QString value(const QString& key, const QString& fallback) const;
    // False when the file could not be written (the value is still kept for this session).
    bool setValue(const QString& key, const QString& value);
    bool remove(const QString& key);

    QString filePath() const { return path_; }
    // Where a file that would not read is kept on the first write.
    QString keptAsidePath() const;
    static QString defaultFolder();

private:
    void load();
    bool save();
    void keepBrokenFileAside();

    QString path_;
    QJsonObject values_;
    bool brokenFile_ = false; // the file on disk would not read
};

// Keys of the settings this program stores.
namespace settings_keys {
inline constexpr const char* kFullscreen = "bondscape.desktop.fullscreen.v1";
inline constexpr const char* kRecentFiles = "bondscape.recent-files.v1";
inline constexpr const char* kTemplates = "molvane-templates";
// Network origins (scheme, host, port); an empty value turns the feature off.
inline constexpr const char* kPubchemUrl = "bondscape.network.pubchem-url.v1";
inline constexpr const char* kPubchemDefault = "https://pubchem.ncbi.nlm.nih.gov";
inline constexpr const char* kUpdateUrl = "bondscape.network.update-url.v1";
inline constexpr const char* kUpdateDefault = "https://bondscape.app";
} // namespace settings_keys

} // namespace bondscape
