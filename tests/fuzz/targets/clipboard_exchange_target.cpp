// What another program leaves on the clipboard: a PNG, our own structure format, an SVG, plain
// text and HTML (the input's parts, split at "\n%%\n"). Reading it never fails, a structure
// the pictures carry is found or not, and a structure written with a picture comes back with
// that picture.
#include "engine/model/json_text.h"
#include "fuzz/fuzz_targets.h"
#include "host/clipboard_exchange.h"

#include <QClipboard>
#include <QGuiApplication>

namespace bondscape::fuzz {
namespace {

std::vector<QByteArray> parts(std::string_view input) {
    std::vector<QByteArray> out;
    const std::string_view cut = "\n%%\n";
    while (out.size() < 4) {
        const std::size_t at = input.find(cut);
        if (at == std::string_view::npos) break;
        out.emplace_back(input.data(), static_cast<qsizetype>(at));
        input.remove_prefix(at + cut.size());
    }
    out.emplace_back(input.data(), static_cast<qsizetype>(input.size()));
    out.resize(5);
    return out;
}

} // namespace

int fuzzClipboardExchange(const std::uint8_t* data, std::size_t size) {
    const std::vector<QByteArray> p = parts(asText(data, size));
    const QByteArray &png = p[0], &own = p[1], &svg = p[2], &text = p[3], &html = p[4];

    auto* mime = new QMimeData;
    if (!png.isEmpty()) mime->setData(QStringLiteral("image/png"), png);
    if (!own.isEmpty()) mime->setData(QString::fromLatin1(kStructureMime), own);
    if (!svg.isEmpty()) mime->setData(QStringLiteral("image/svg+xml"), svg);
    if (!text.isEmpty()) mime->setText(QString::fromUtf8(text));
    if (!html.isEmpty()) mime->setHtml(QString::fromUtf8(html));
    QGuiApplication::clipboard()->setMimeData(mime);

    ClipboardExchange clipboard;
    const ClipboardContents contents = clipboard.read();
    (void)clipboardContentsToJson(contents);
    (void)carriedStructure(QGuiApplication::clipboard()->mimeData(), contents.image);
    if (auto fragment = svgInHtmlClipboard(html)) FUZZ_CHECK(fragment->startsWith("<svg"));

    // The SVG part as a copy writes it: the HTML text gives it back.
    if (svg.trimmed().startsWith("<svg") && svg.trimmed() == svg)
        FUZZ_CHECK(svgInHtmlClipboard(htmlClipboardText(svg)) == svg);

    // Our structure part written with the PNG part: read back, the same structure comes too.
    if (auto structure = parseJsonText(std::string_view(own.constData(), size_t(own.size())))) {
        const QString error = clipboard.write(*structure, QString::fromUtf8(svg), png);
        if (error.isEmpty() && !structure->is_null()) {
            const ClipboardContents back = clipboard.read();
            FUZZ_CHECK(back.image && back.structure && *back.structure == *structure);
        }
    }
    return 0;
}

} // namespace bondscape::fuzz
