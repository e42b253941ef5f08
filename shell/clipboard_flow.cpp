#include "shell/clipboard_flow.h"

#include "engine/engine_picture_export.h"
#include "engine/picture_document.h"
#include "engine/sheet_from_file.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace bondscape {

namespace {

bool pasteRecord(Engine& engine, const Json& record, std::optional<QPointF> at) {
    if (!engine.setClipboardData(record)) return false;
    return at ? engine.pasteSelection(at->x(), at->y()) : engine.pasteSelection();
}

// A structure carried inside the clipboard's pictures (an SVG's metadata, a PNG's text chunk),
// as pictures of ours come back from slides and documents.
std::optional<Json> carriedStructure(const ClipboardContents& contents) {
    if (contents.image) {
        const QString carried = contents.image->text(QStringLiteral("bondscape"));
        if (!carried.isEmpty())
            if (auto rec = structureRecordFromEmbedded(carried.toStdString())) return rec;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return std::nullopt;
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    if (svg.isEmpty() || svg.size() > kClipMaxSvgBytes) return std::nullopt;
    auto embedded = embeddedInSvg(svg.toStdString());
    return embedded ? structureRecordFromEmbedded(*embedded) : std::nullopt;
}

} // namespace

FlowResult copySelectionToClipboard(Engine& engine, DesktopHost& host) {
    if (!engine.copySelection()) return {false, {}};
    const Json record = engine.getClipboardData();
    const std::string carried = record.dump();
    const std::string svg = embedInSvg(engine.exportSVG(true, true), carried);
    PictureOptions selection;
    selection.selectionOnly = true;
    selection.transparent = true;
    const auto png = engine.exportPicture(PictureFormat::Png, selection);
    if (!png)
        return {false, QStringLiteral("Could not copy selection image to the system clipboard: "
                                      "the picture could not be drawn.")};
    const QString error = host.clipboard().write(
        record, QString::fromStdString(svg), QByteArray::fromStdString(embedInPng(*png, carried)));
    if (!error.isEmpty())
        return {false,
                QStringLiteral("Could not copy selection image to the system clipboard: ") + error};
    return {true, {}};
}

FlowResult pasteFromClipboard(Engine& engine, DesktopHost& host, std::optional<QPointF> at) {
    const ClipboardContents contents = host.clipboard().read();
    if (contents.structure && pasteRecord(engine, *contents.structure, at)) return {true, {}};
    if (auto carried = carriedStructure(contents); carried && pasteRecord(engine, *carried, at))
        return {true, {}};
    // Pictures and plain text from other programs do not become sheet objects yet.
    if (contents.image)
        return {false, QStringLiteral("This picture carries no structure to paste.")};
    if (contents.text && !contents.text->trimmed().isEmpty())
        return {false, QStringLiteral("The clipboard holds text, not a structure.")};
    // An empty clipboard: what the engine copied itself still pastes.
    if (at ? engine.pasteSelection(at->x(), at->y()) : engine.pasteSelection()) return {true, {}};
    return {false, QStringLiteral("Nothing to paste.")};
}

} // namespace bondscape
