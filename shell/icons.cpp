#include "shell/icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Resources of a static library are registered by hand, outside any namespace.
static void registerShellResources() {
    Q_INIT_RESOURCE(resources);
}

namespace bondscape {

void ensureShellResources() {
    static const bool once = (registerShellResources(), true);
    (void)once;
}

QIcon lineIcon(const QString& name, const QColor& color, int size) {
    // Panels refresh on every state record: each tinted icon is drawn once.
    static QHash<QString, QIcon> made;
    const QString key = name + '|' + color.name(QColor::HexArgb) + '|' + QString::number(size);
    if (auto hit = made.constFind(key); hit != made.constEnd()) return *hit;
    static QHash<QString, QByteArray> sources;
    ensureShellResources();
    auto it = sources.find(name);
    if (it == sources.end()) {
        QFile file(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
        QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        it = sources.insert(name, text);
    }
    if (it->isEmpty()) return {};
    // Qt's SVG renderer has no notion of the surrounding text colour: it is written in.
    QByteArray svg = *it;
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    made.insert(key, icon);
    return icon;
}

} // namespace bondscape
