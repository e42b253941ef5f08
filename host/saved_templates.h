#pragma once
// The user's saved templates: named structures kept in the settings store (key
// "molvane-templates") as a JSON list in save order. An unreadable or non-list value reads as
// empty; write failures are ignored (the session keeps what it has).
#include "engine/model/json.h"

#include <QString>
#include <vector>

namespace bondscape {

class SettingsStore;

inline constexpr int kTemplateNameMax = 40;

struct SavedTemplate {
    QString name;
    Json data; // {atoms, bonds, brackets?, components3d?} relative to the centre
};

std::vector<SavedTemplate> savedTemplates(const SettingsStore& settings);
// Appends the template; an empty name becomes "Custom template N". Returns the name used.
QString saveTemplate(SettingsStore& settings, const QString& name, const Json& data);
bool removeTemplate(SettingsStore& settings, std::size_t index);
bool renameTemplate(SettingsStore& settings, std::size_t index, const QString& name);

} // namespace bondscape
