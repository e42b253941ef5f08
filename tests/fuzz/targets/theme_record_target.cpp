// Theme records from outside: a saved theme or one a document carries. A record that reads
// writes back to the same record, and applied to a drawing it leaves the SVG well formed (no
// colour or font name can smuggle markup into it).
#include "engine/facade/engine.h"
#include "engine/facade/headless_host.h"
#include "engine/model/json_text.h"
#include "engine/themes/theme_record.h"
#include "fuzz/fuzz_targets.h"

#include <QXmlStreamReader>

namespace bondscape::fuzz {

int fuzzThemeRecord(const std::uint8_t* data, std::size_t size) {
    auto parsed = parseJsonText(asText(data, size));
    if (!parsed) return 0;
    const std::optional<ThemeRecord> theme = themeFromJson(*parsed);
    if (!theme) return 0;
    const Json written = themeToJson(*theme);
    const std::optional<ThemeRecord> back = themeFromJson(written);
    FUZZ_CHECK(back);
    FUZZ_CHECK(themeToJson(*back) == written);

    HeadlessHost host;
    Engine engine(host);
    engine.loadCaffeine();
    engine.setCustomThemes({*theme});
    if (!engine.applyJournalStyle(theme->key)) return 0;
    QXmlStreamReader svg(QByteArray::fromStdString(engine.exportSVG()));
    while (!svg.atEnd())
        svg.readNext();
    FUZZ_CHECK(!svg.hasError());
    return 0;
}

} // namespace bondscape::fuzz
