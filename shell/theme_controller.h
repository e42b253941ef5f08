#pragma once
// The window's side of themes: the user's saved themes (kept in the settings store and handed
// to the engine), applying, saving and deleting them, and following every theme the engine
// applies (from the dialog or from a document): its dark flag switches the window's appearance
// for as long as it is in use, and its palette goes to the Style panel's colour lists.
#include "engine/themes/theme_record.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace bondscape {

class Engine;
class EngineBridge;
class SettingsStore;

class ThemeController : public QObject {
    Q_OBJECT
public:
    // `isDark` reads the window's current appearance.
    ThemeController(EngineBridge& bridge, SettingsStore& settings, std::function<bool()> isDark,
                    QObject* parent = nullptr);
    ~ThemeController() override;

    const std::vector<ThemeRecord>& customThemes() const { return custom_; }
    const ThemeRecord* customTheme(const std::string& key) const;
    QString currentKey() const;
    QStringList palette() const { return palette_; }

    // Applies a built-in or saved theme to the drawing; false when there is none.
    bool applyTheme(const QString& key);
    // Saves a new theme or replaces the saved one with the same key (palette worked out here);
    // the theme is not applied.
    void saveTheme(ThemeRecord theme);
    // Removes a saved theme; the house theme is applied when it was in use.
    bool deleteTheme(const QString& key);
    // The user picked light or dark: their choice wins over what a dark theme switched.
    void appearanceChosen();

Q_SIGNALS:
    // The twelve colours of the applied theme, for the Style panel's colour lists.
    void paletteChanged(const QStringList& colours);
    // The window is to show this appearance (not stored as the user's choice).
    void appearanceRequested(bool dark);
    void themeApplied(const QString& key);
    void customThemesChanged();

private:
    void follow(const ThemeRecord& theme);

    Engine& engine_;
    SettingsStore& settings_;
    std::function<bool()> isDark_;
    std::vector<ThemeRecord> custom_;
    QStringList palette_;
    // The appearance before a dark theme switched it, while one is in use.
    std::optional<bool> remembered_;
};

// Stores the user's own light or dark choice: under `paperKey`, and as the appearance of the
// preference record, so that whatever applies the preferences again (adding a sheet among
// them) keeps the paper the user chose. Other members of the record are kept.
void storeAppearanceChoice(SettingsStore& settings, const QString& paperKey, bool dark);

} // namespace bondscape
