/*
 * Moves structures between the engine's copy buffer and the system clipboard. Copying writes the
 * engine's record three ways: as the record itself, and as SVG and PNG pictures that carry its
 * text. It can also remember pixel fingerprints of the copied picture. Pasting tries, in order, a
 * structure record, a structure carried in a picture, and a picture matching the remembered
 * fingerprints. After those come any other picture, then text, and lastly whatever the engine
 * still holds.
 */
#include "shell/clipboard_flow.h"

#include "engine/facade/engine_picture_export.h"
#include "engine/model/picture_document.h"
#include "engine/model/sheet_from_file.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace bondscape {

namespace {

// Loads the record into the engine's copy buffer and then pastes it; without a point the engine
// picks the place. Returns false if either step fails.
bool pasteRecord(Engine& engine, const Json& record, std::optional<QPointF> at) {
    if (!engine.setClipboardData(record)) return false;
    return at ? engine.pasteSelection(at->x(), at->y()) : engine.pasteSelection();
}

} // namespace

FlowResult copySelectionToClipboard(Engine& engine, DesktopHost& host, ClipboardMemory* memory) {
    // A failed engine copy returns no message.
    if (!engine.copySelection()) return {false, {}};
    const Json record = engine.getClipboardData();
    const std::string carried = record.dump();
    // The record's JSON text goes into both pictures, so a paste that receives only a picture can
    // still recover the structure.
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
    // Two fingerprints are kept, one of the PNG as drawn and one of the image the clipboard hands
    // back, since the system may return the pixels in another form.
    if (memory) {
        memory->copiedPixels =
            pixelFingerprint(QImage::fromData(QByteArray::fromStdString(*png), "PNG")
                                 .convertToFormat(QImage::Format_RGBA8888));
        const ClipboardContents back = host.clipboard().read();
        memory->lastNative = back.image ? pixelFingerprint(*back.image) : QString();
    }
    return {true, {}};
}

namespace {

// Pastes what the engine already holds, without loading anything into its copy buffer.
bool pasteInternal(Engine& engine, std::optional<QPointF> at) {
    return at ? engine.pasteSelection(at->x(), at->y()) : engine.pasteSelection();
}

// Splits an optional point into one optional coordinate, with x choosing which.
std::optional<double> coord(std::optional<QPointF> at, bool x) {
    if (!at) return std::nullopt;
    return x ? at->x() : at->y();
}

} // namespace

FlowResult pasteFromClipboard(Engine& engine, DesktopHost& host, std::optional<QPointF> at,
                              const ClipboardMemory* memory) {
    const ClipboardContents contents = host.clipboard().read();
    // A record that fails to paste falls through to the next source instead of ending the paste.
    if (contents.structure && pasteRecord(engine, *contents.structure, at)) return {true, {}};
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (auto carried = carriedStructure(data, contents.image);
        carried && pasteRecord(engine, *carried, at))
        return {true, {}};
    if (contents.image) {
        // Our own copy, come back without its record (another program passed the pixels on):
        // the structure the engine still holds is what was meant.
        const QString pixels = pixelFingerprint(*contents.image);
        if (memory && engine.hasClipboard() &&
            (pixels == memory->lastNative || pixels == memory->copiedPixels) &&
            pasteInternal(engine, at))
            return {true, {}};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!contents.image->save(&buffer, "PNG"))
            return {false, QStringLiteral("Could not paste the picture.")};
        // The picture reaches the engine as a base64 PNG data URL, together with its pixel width
        // and height.
        const std::string src = "data:image/png;base64," + png.toBase64().toStdString();
        if (engine.pasteImage(coord(at, true), coord(at, false), src, contents.image->width(),
                              contents.image->height()))
            return {true, {}};
        return {false, QStringLiteral("Could not paste the picture.")};
    }
    if (contents.text && !contents.text->trimmed().isEmpty()) {
        // A failed text paste returns no message.
        if (!engine.pasteTextAt(coord(at, true), coord(at, false), contents.text->toStdString()))
            return {false, {}};
        // The label can be moved at once, and the next click does not start another text.
        if (engine.getTool() == "text") engine.setTool("select");
        return {true, {}};
    }
    // An empty clipboard: what the engine copied itself still pastes.
    if (pasteInternal(engine, at)) return {true, {}};
    return {false, QStringLiteral("Nothing to paste.")};
}

} // namespace bondscape
