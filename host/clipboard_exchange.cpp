/*
 * Moves drawings between Bondscape and the system clipboard through Qt. write puts one copy in
 * several formats (decoded image, raw PNG, SVG, HTML wrapping the SVG, optional text, and the
 * structure beside a fingerprint of the image); read takes the image back and returns a structure
 * only when its fingerprint matches that image. A size or dimension limit is checked before each
 * decode. The structure last written is also kept under a mutex, so a read in the same process
 * finds it without parsing, and carriedStructure looks for a structure embedded in the picture or
 * its SVG.
 */
#include "host/clipboard_exchange.h"

#include "engine/model/json_text.h"
#include "engine/model/picture_document.h"
#include "engine/model/sheet_from_file.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <cstring>

namespace bondscape {

namespace {

// Zero-padded to ten digits, the fixed width htmlClipboardText's offsets rely on: 137 becomes
// 0000000137.
QByteArray tenDigits(qsizetype n) {
    return QByteArray::number(static_cast<qlonglong>(n)).rightJustified(10, '0');
}

bool sideOk(int n) {
    return n >= 1 && n <= kClipMaxSide;
}

// The number after `key` in an HTML clipboard header ("StartFragment:0000000137"); none when
// the key is missing or its digits do not make a number that fits.
std::optional<qsizetype> headerNumber(const QByteArray& html, const QByteArray& key) {
    // The key must begin within the first 512 bytes, where the header lives; a later match, such
    // as one inside the fragment, is ignored.
    const qsizetype at = html.indexOf(key);
    if (at < 0 || at > 512) return std::nullopt;
    qsizetype i = at + key.size();
    qint64 v = 0;
    int digits = 0;
    // At most 12 digits are read, so v cannot overflow; an offset past the end of the text is
    // refused below.
    while (i < html.size() && html[i] >= '0' && html[i] <= '9' && digits < 12) {
        v = v * 10 + (html[i] - '0');
        ++i, ++digits;
    }
    if (digits == 0 || v > html.size()) return std::nullopt;
    return static_cast<qsizetype>(v);
}

std::optional<QByteArray> startsWithSvg(QByteArray fragment) {
    fragment = fragment.trimmed();
    if (!fragment.startsWith("<svg")) return std::nullopt;
    return fragment;
}

} // namespace

std::optional<QImage> decodeClipboardImage(const QByteArray& bytes, QString* why) {
    // Only the formats a clipboard picture comes in; the other image plug-ins never see
    // clipboard bytes.
    const char* format = bytes.startsWith("\x89PNG\r\n\x1a\n") ? "png"
                         : bytes.startsWith("BM")              ? "bmp"
                                                               : nullptr;
    if (!format) {
        if (why) *why = QStringLiteral("not a PNG or BMP picture");
        return std::nullopt;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // size() reads only the header, so the limits below apply before any pixel memory is
    // allocated.
    const QSize size = reader.size();
    if (!size.isValid()) {
        if (why) *why = reader.errorString();
        return std::nullopt;
    }
    if (!sideOk(size.width()) || !sideOk(size.height()) ||
        qint64(size.width()) * size.height() > kClipMaxPixels) {
        // write matches this exact word to choose its message.
        if (why) *why = QStringLiteral("dimensions");
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        if (why) *why = reader.errorString();
        return std::nullopt;
    }
    // Callers always get one pixel layout, whatever the file held.
    return image.convertToFormat(QImage::Format_RGBA8888);
}

std::optional<QByteArray> svgInHtmlClipboard(const QByteArray& html) {
    // Three tries in order: the offsets of the Windows HTML header, then the fragment comment
    // markers, then the first <svg ... </svg> anywhere; the first two count only when the trimmed
    // fragment starts with <svg.
    if (html.size() > kClipMaxSvgBytes + 1024) return std::nullopt;
    const auto start = headerNumber(html, "StartFragment:");
    const auto end = headerNumber(html, "EndFragment:");
    // start <= end keeps the length passed to mid non-negative.
    if (start && end && *start <= *end)
        if (auto svg = startsWithSvg(html.mid(*start, *end - *start))) return svg;
    const QByteArray open = "<!--StartFragment-->", close = "<!--EndFragment-->";
    const qsizetype from = html.indexOf(open);
    if (from >= 0) {
        const qsizetype to = html.indexOf(close, from + open.size());
        if (to >= 0)
            if (auto svg = startsWithSvg(html.mid(from + open.size(), to - from - open.size())))
                return svg;
    }
    const qsizetype svgOpen = html.indexOf("<svg");
    const qsizetype svgClose = svgOpen < 0 ? -1 : html.indexOf("</svg>", svgOpen);
    if (svgClose < 0) return std::nullopt;
    // 6 is the length of </svg>, so the closing tag is kept.
    return html.mid(svgOpen, svgClose + 6 - svgOpen);
}

std::optional<Json> carriedStructure(const QMimeData* data, const std::optional<QImage>& image) {
    // A structure carried in the picture's own text entry under the bondscape key wins over any
    // SVG.
    if (image) {
        const QString carried = image->text(QStringLiteral("bondscape"));
        if (!carried.isEmpty())
            if (auto rec = structureRecordFromEmbedded(carried.toStdString())) return rec;
    }
    if (!data) return std::nullopt;
    auto fromSvg = [](const QByteArray& svg) -> std::optional<Json> {
        // Empty or oversized SVG is skipped before it is searched.
        if (svg.isEmpty() || svg.size() > kClipMaxSvgBytes) return std::nullopt;
        auto embedded = embeddedInSvg(std::string_view(svg.constData(), size_t(svg.size())));
        return embedded ? structureRecordFromEmbedded(*embedded) : std::nullopt;
    };
    // A plain image/svg+xml entry is preferred to SVG dug out of HTML.
    if (auto rec = fromSvg(data->data(QStringLiteral("image/svg+xml")))) return rec;
    if (!data->hasHtml()) return std::nullopt;
    const auto svg = svgInHtmlClipboard(data->data(QStringLiteral("text/html")));
    return svg ? fromSvg(*svg) : std::nullopt;
}

QByteArray htmlClipboardText(const QByteArray& svg) {
    // The header has a fixed length because every number has ten digits: its five lines take 105
    // bytes (StartHTML), the opening markup 32 more (StartFragment 137), then n SVG bytes
    // (EndFragment 137+n) and 32 bytes of closing markup (EndHTML 169+n).
    const qsizetype n = svg.size();
    QByteArray out;
    out += "Version:0.9\r\n";
    out += "StartHTML:" + tenDigits(105) + "\r\n";
    out += "EndHTML:" + tenDigits(169 + n) + "\r\n";
    out += "StartFragment:" + tenDigits(137) + "\r\n";
    out += "EndFragment:" + tenDigits(137 + n) + "\r\n";
    out += "<html><body><!--StartFragment-->";
    out += svg;
    out += "<!--EndFragment--></body></html>";
    return out;
}

QByteArray rgbaBytes(const QImage& image) {
    const QImage rgba = image.format() == QImage::Format_RGBA8888
                            ? image
                            : image.convertToFormat(QImage::Format_RGBA8888);
    // Only each scan line's first width*4 bytes are copied, so any padding after a row's pixels is
    // left out and the result is exactly width*height*4 bytes.
    const qsizetype row = qsizetype(rgba.width()) * 4;
    QByteArray out(row * rgba.height(), Qt::Uninitialized);
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(out.data() + row * y, rgba.constScanLine(y), static_cast<size_t>(row));
    return out;
}

quint64 imageFingerprint(const QImage& image) {
    // Both sides are hashed as eight bytes each, low byte first, before every RGBA byte, so a 2x1
    // and a 1x2 picture with equal pixel bytes still differ.
    quint64 h = 0xcbf29ce484222325ULL;
    auto eat = [&h](unsigned char byte) {
        h ^= byte;
        h *= 0x100000001b3ULL;
    };
    for (quint64 side : {quint64(image.width()), quint64(image.height())})
        for (int i = 0; i < 8; ++i)
            eat(static_cast<unsigned char>(side >> (8 * i)));
    for (char c : rgbaBytes(image))
        eat(static_cast<unsigned char>(c));
    return h;
}

QString pixelFingerprint(const QImage& image) {
    const QByteArray bytes = rgbaBytes(image);
    const auto len = static_cast<quint64>(bytes.size());
    quint32 h = 2166136261u;
    // Samples about 16384 evenly spaced bytes: a 1000x1000 picture has 4,000,000 bytes, step 244,
    // giving 16394 samples and a string like 1000x1000:4000000:<hex>.
    const quint64 step = std::max<quint64>(1, len / 16384);
    for (quint64 i = 0; i < len; i += step)
        h = (h ^ static_cast<unsigned char>(bytes[static_cast<qsizetype>(i)])) * 16777619u;
    return QStringLiteral("%1x%2:%3:%4")
        .arg(image.width())
        .arg(image.height())
        .arg(len)
        .arg(h, 0, 16);
}

Json clipboardContentsToJson(const ClipboardContents& c) {
    Json out = Json::object();
    // A missing part becomes null, so the record always has structure, text and image keys.
    out["structure"] = c.structure ? *c.structure : Json(nullptr);
    out["text"] = c.text ? Json(c.text->toStdString()) : Json(nullptr);
    if (c.image) {
        Json img = Json::object();
        img["width"] = c.image->width();
        img["height"] = c.image->height();
        img["bytes"] = bytesToJson(rgbaBytes(*c.image));
        out["image"] = std::move(img);
    } else {
        out["image"] = nullptr;
    }
    return out;
}

QString ClipboardExchange::write(const Json& structure, const QString& html,
                                 const QByteArray& pngBytes, const std::optional<QString>& text) {
    // svg holds UTF-8, so the byte limit and the HTML offsets count encoded bytes, not characters.
    const QByteArray svg = html.toUtf8();
    qsizetype start = 0;
    // Leading whitespace may come before <svg.
    while (start < html.size() && html.at(start).isSpace())
        ++start;
    if (!html.mid(start).startsWith(QStringLiteral("<svg")) || svg.size() > kClipMaxSvgBytes)
        return QStringLiteral("The clipboard SVG is invalid.");
    const std::string compact = structure.dump();
    if (compact.size() > kClipMaxStructureBytes)
        return QStringLiteral("The clipboard structure is too large.");
    if (pngBytes.isEmpty() || pngBytes.size() > kClipMaxPngBytes)
        return QStringLiteral("The clipboard image is invalid.");
    QString why;
    // The PNG is fully decoded, not only size-checked, so a picture the reader rejects never
    // reaches the clipboard, and the fingerprint comes from its decoded pixels.
    auto image = decodeClipboardImage(pngBytes, &why);
    if (!image) {
        if (why == QStringLiteral("dimensions"))
            return QStringLiteral("The clipboard image dimensions are invalid.");
        return QStringLiteral("Could not decode clipboard image: ") + why;
    }
    if (!sideOk(image->width()) || !sideOk(image->height()))
        return QStringLiteral("The clipboard image dimensions are invalid.");
    const quint64 fingerprint = imageFingerprint(*image);

    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return QStringLiteral("The system clipboard is not available.");
    // setMimeData below hands ownership of this object to the clipboard.
    auto* data = new QMimeData;
    data->setImageData(*image);
    data->setData(QStringLiteral("image/png"), pngBytes);
    data->setData(QStringLiteral("image/svg+xml"), svg);
#ifdef Q_OS_WIN
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"HTML Format\""),
                  htmlClipboardText(svg));
#else
    // Elsewhere text/html carries plain markup; the offsets header is a Windows convention.
    data->setHtml(QStringLiteral("<html><body><!--StartFragment-->") + html +
                  QStringLiteral("<!--EndFragment--></body></html>"));
#endif
    if (text && !text->trimmed().isEmpty()) data->setText(*text);
    // The structure is stored with the image fingerprint, so a reader in another process can tell
    // whether it still belongs to the picture on the clipboard.
    if (!structure.is_null()) {
        Json own = Json::object();
        own["fingerprint"] = QString::number(fingerprint, 16).toStdString();
        own["structure"] = structure;
        data->setData(QString::fromLatin1(kStructureMime), QByteArray::fromStdString(own.dump()));
    }
    clipboard->setMimeData(data);

    // Remembered for read in this process, and only once the copy has been placed.
    std::lock_guard lock(mutex_);
    structure_ = structure;
    fingerprint_ = fingerprint;
    return {};
}

ClipboardContents ClipboardExchange::read() const {
    ClipboardContents out;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return out;
    // PNG bytes first (their size is checked before decoding), else the platform's image.
    std::optional<QImage> image;
    // A PNG over the byte limit is not decoded at all; the platform image below then faces the
    // same side and pixel limits as decodeClipboardImage.
    const QByteArray pngData = data->data(QStringLiteral("image/png"));
    if (!pngData.isEmpty() && pngData.size() <= kClipMaxPngBytes)
        image = decodeClipboardImage(pngData);
    if (!image && data->hasImage()) {
        QImage decoded = qvariant_cast<QImage>(data->imageData());
        if (!decoded.isNull() && sideOk(decoded.width()) && sideOk(decoded.height()) &&
            qint64(decoded.width()) * decoded.height() <= kClipMaxPixels)
            image = decoded.convertToFormat(QImage::Format_RGBA8888);
    }
    // Without an image only text comes back, never a structure.
    if (!image) {
        const QString text = data->hasText() ? data->text() : QString();
        if (!text.isEmpty()) out.text = text;
        return out;
    }
    out.image = *image;
    const quint64 fingerprint = imageFingerprint(*image);
    {
        std::lock_guard lock(mutex_);
        // The in-process memory answers only for the very image it was written with; a picture
        // copied by another program since then fails the fingerprint test and falls through.
        if (structure_ && !structure_->is_null() && fingerprint == fingerprint_) {
            out.structure = *structure_;
            return out;
        }
    }
    // Another Bondscape's copy: the structure counts only beside the image it was written with.
    const QByteArray own = data->data(QString::fromLatin1(kStructureMime));
    // The 64 extra bytes leave room for the wrapper object and fingerprint around the structure.
    if (!own.isEmpty() && own.size() <= qsizetype(kClipMaxStructureBytes) + 64) {
        const auto parsed = parseJsonText(std::string_view(own.constData(), size_t(own.size())));
        if (parsed && parsed->is_object() &&
            parsed->value("fingerprint", Json()) ==
                Json(QString::number(fingerprint, 16).toStdString()))
            out.structure = parsed->value("structure", Json());
    }
    return out;
}

void registerClipboardCommands(HostCommandTable& table, ClipboardExchange& clipboard) {
    // Both handlers capture clipboard by reference, so it must outlive every call through the
    // table.
    table.add({"desktop_read_clipboard", {}, [&clipboard](const HostArgs&) {
                   return HostAnswer::ok(clipboardContentsToJson(clipboard.read()));
               }});
    table.add({"desktop_write_clipboard",
               {valueArg("structure"), textArg("html"), bytesArg("pngBytes"), optTextArg("text")},
               [&clipboard](const HostArgs& a) {
                   std::optional<QString> text;
                   if (auto t = a.optText("text")) text = QString::fromStdString(*t);
                   QString err = clipboard.write(a.value("structure"), a.qtext("html"),
                                                 a.bytes("pngBytes"), text);
                   // write reports success as an empty string.
                   return err.isEmpty() ? HostAnswer::ok() : HostAnswer::fail(err);
               }});
}

} // namespace bondscape
