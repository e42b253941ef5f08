/*
 * Keeps the user's saved themes in step across the settings store and the engine, and turns each
 * theme the engine applies into window-level signals. Every change to the saved list is written to
 * the store, handed to the engine, then announced through customThemesChanged. The bridge's
 * themeApplied signal drives follow. follow switches the window to dark while a dark theme is in
 * use, restores the remembered appearance when a light theme follows, and then publishes the
 * theme's palette and key.
 */
#include "shell/theme_controller.h"

#include "engine/facade/engine.h"
#include "engine/themes/theme_palette.h"
#include "shell/engine_bridge.h"
#include "shell/preference_record.h"
#include "host/custom_themes.h"
#include "host/settings_store.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace bondscape {

ThemeController::ThemeController(EngineBridge& bridge, SettingsStore& settings,
                                 std::function<bool()> isDark, QObject* parent)
    : QObject(parent), engine_(bridge.engine()), settings_(settings), isDark_(std::move(isDark)) {
    // Old keys are cleared, the saved themes are loaded and handed to the engine, and follow is
    // connected, all before the first theme is applied.
    forgetOldThemeKeys(settings_);
    custom_ = loadCustomThemes(settings_);
    engine_.setCustomThemes(custom_);
    connect(&bridge, &EngineBridge::themeApplied, this, &ThemeController::follow);
    // The program starts in the house theme, as the sheet's own (so the sheet is not changed
    // by it); documents bring their own.
    engine_.applyDocumentTheme(nullptr);
}

ThemeController::~ThemeController() = default;

// Linear search by key. The pointer points into custom_, so it should not be kept across saveTheme
// or deleteTheme, which change that vector.
const ThemeRecord* ThemeController::customTheme(const std::string& key) const {
    for (const ThemeRecord& t : custom_)
        if (t.key == key) return &t;
    return nullptr;
}

QString ThemeController::currentKey() const {
    return QString::fromStdString(engine_.currentThemeKey());
}

bool ThemeController::applyTheme(const QString& key) {
    return engine_.applyJournalStyle(key.toStdString());
}

void ThemeController::saveTheme(ThemeRecord theme) {
    theme.custom = true;
    theme.palette = customThemePalette(theme);
    putCustomTheme(custom_, std::move(theme));
    storeCustomThemes(settings_, custom_); // a failed write keeps the themes for this session
    engine_.setCustomThemes(custom_);
    Q_EMIT customThemesChanged();
}

bool ThemeController::deleteTheme(const QString& key) {
    if (!dropCustomTheme(custom_, key.toStdString())) return false;
    storeCustomThemes(settings_, custom_);
    engine_.setCustomThemes(custom_);
    // The default key is applied only when the deleted theme was the one in use.
    if (engine_.currentThemeKey() == key.toStdString()) engine_.applyJournalStyle("default");
    Q_EMIT customThemesChanged();
    return true;
}

void ThemeController::appearanceChosen() {
    // With nothing remembered, a later light theme requests no appearance change.
    remembered_.reset();
}

// remembered_ is captured only on the first dark theme in a row, and a light theme restores it
// once and clears it. Example: a light window applies dark A, then dark B, then light C.
// remembered_ holds false through A and B, and C requests false. Without an isDark_ callback,
// false is remembered.
void ThemeController::follow(const ThemeRecord& theme) {
    if (theme.dark) {
        if (!remembered_) remembered_ = isDark_ ? isDark_() : false;
        Q_EMIT appearanceRequested(true);
    } else if (remembered_) {
        const bool back = *remembered_;
        remembered_.reset();
        Q_EMIT appearanceRequested(back);
    }
    // The palette is rebuilt from scratch on every applied theme.
    palette_.clear();
    for (const std::string& c : themePalette(theme))
        palette_ << QString::fromStdString(c);
    Q_EMIT paletteChanged(palette_);
    Q_EMIT themeApplied(QString::fromStdString(engine_.currentThemeKey()));
}

// The choice is written twice: directly under paperKey, and into the preference record's
// appearance member.
void storeAppearanceChoice(SettingsStore& settings, const QString& paperKey, bool dark) {
    const QString choice = dark ? QStringLiteral("dark") : QStringLiteral("light");
    settings.setValue(paperKey, choice);
    storePreference(settings, QStringLiteral("appearance"), QStringLiteral("theme"), choice);
}

} // namespace bondscape
