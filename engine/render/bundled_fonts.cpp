#include "engine/render/bundled_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>

// Resources of a static library are registered by hand, outside any namespace.
static void registerFontResources() {
    Q_INIT_RESOURCE(fonts);
}

namespace bondscape {
namespace {

std::vector<std::string>& families() {
    static std::vector<std::string> list;
    return list;
}

} // namespace

void loadBundledFonts() {
    static bool done = false;
    if (done || !QGuiApplication::instance()) return;
    done = true;
    registerFontResources();
    const QDir dir(":/fonts");
    for (const QString& file : dir.entryList({"*.ttf"}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        if (id < 0) continue;
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            const std::string name = family.toStdString();
            if (std::find(families().begin(), families().end(), name) == families().end())
                families().push_back(name);
        }
    }
    // Where Arial or Helvetica is missing, the face with their metrics takes their place, so
    // that the journal themes keep their spacing.
    const bool arimo = std::find(families().begin(), families().end(), "Arimo") != families().end();
    for (const char* name : {"Arial", "Helvetica"})
        if (arimo && !QFontDatabase::hasFamily(name)) QFont::insertSubstitution(name, "Arimo");
}

std::vector<std::string> bundledFontFamilies() {
    return families();
}

} // namespace bondscape
