/*
 * Keeps saved templates as a JSON array of {name, data} objects under one settings key. Every
 * change reads the whole list, edits it and writes it all back. Names are trimmed and cut to 40
 * characters before they are stored, and list positions serve as the indices for removal and
 * renaming.
 */
#include "host/saved_templates.h"

#include "engine/model/json_text.h"
#include "host/settings_store.h"

namespace bondscape {

namespace {

void store(SettingsStore& settings, const std::vector<SavedTemplate>& list) {
    Json out = Json::array();
    for (const auto& t : list) {
        Json entry = Json::object();
        entry["name"] = t.name.toStdString();
        // The structure JSON is stored as given, without checks.
        entry["data"] = t.data;
        out.push_back(std::move(entry));
    }
    settings.setValue(settings_keys::kTemplates, QString::fromStdString(out.dump()));
}

QString cleanName(const QString& name) {
    // Trimming comes before the cut, so a name of only spaces becomes empty; the length counts
    // UTF-16 units.
    return name.trimmed().left(kTemplateNameMax);
}

} // namespace

std::vector<SavedTemplate> savedTemplates(const SettingsStore& settings) {
    std::vector<SavedTemplate> out;
    auto text = settings.value(settings_keys::kTemplates);
    if (!text) return out;
    const auto parsed = parseJsonText(text->toStdString());
    if (!parsed || !parsed->is_array()) return out;
    for (const auto& entry : *parsed) {
        if (!entry.is_object()) continue;
        auto name = entry.find("name");
        auto data = entry.find("data");
        // Malformed entries are skipped, so indices count only readable entries, and the next
        // store drops the skipped ones from the file.
        if (name == entry.end() || !name->is_string() || data == entry.end() || !data->is_object())
            continue;
        out.push_back({QString::fromStdString(name->get<std::string>()), *data});
    }
    return out;
}

QString saveTemplate(SettingsStore& settings, const QString& name, const Json& data) {
    std::vector<SavedTemplate> list = savedTemplates(settings);
    QString used = cleanName(name);
    if (used.isEmpty())
        used = QStringLiteral("Custom template %1").arg(static_cast<qulonglong>(list.size() + 1));
    list.push_back({used, data});
    store(settings, list);
    return used;
}

bool removeTemplate(SettingsStore& settings, std::size_t index) {
    std::vector<SavedTemplate> list = savedTemplates(settings);
    // An out-of-range index leaves the stored list untouched.
    if (index >= list.size()) return false;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    store(settings, list);
    return true;
}

bool renameTemplate(SettingsStore& settings, std::size_t index, const QString& name) {
    std::vector<SavedTemplate> list = savedTemplates(settings);
    const QString used = cleanName(name);
    // An empty cleaned name is refused here, rather than given a numbered name as in saveTemplate.
    if (index >= list.size() || used.isEmpty()) return false;
    list[index].name = used;
    store(settings, list);
    return true;
}

} // namespace bondscape
