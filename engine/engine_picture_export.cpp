#include "engine/engine_picture_export.h"

#include "engine/picture_document.h"

#include <QByteArray>

namespace bondscape {

std::string pictureSheetJson(const Engine& engine) {
    Json snapshot = engine.exportDoc();
    // A figure carries its drawing; a hundred earlier states of it would only bloat the file
    // and hand deleted work to whoever receives the picture.
    snapshot["history"] = Json::array();
    snapshot["future"] = Json::array();
    return snapshot.dump();
}

std::string editableSvg(const Engine& engine, bool transparent) {
    return embedInSvg(engine.exportSVG(false, transparent), pictureSheetJson(engine));
}

std::optional<std::string> pngFromDataUrl(const std::string& url) {
    static const std::string prefix = "data:image/png;base64,";
    if (url.rfind(prefix, 0) != 0) return std::nullopt;
    auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(url.substr(prefix.size())),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return decoded.decoded.toStdString();
}

std::optional<std::string> editablePng(const Engine& engine, double scale, bool transparent) {
    auto url = engine.exportPNG(scale, false, transparent);
    auto bytes = url ? pngFromDataUrl(*url) : std::nullopt;
    if (!bytes) return std::nullopt;
    return embedInPng(*bytes, pictureSheetJson(engine));
}

} // namespace bondscape
