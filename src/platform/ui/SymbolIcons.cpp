#include "platform/ui/SymbolIcons.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSet>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <map>

static void initSymbolResources() {
    // The resources live in a static library; make sure the linker keeps them.
    Q_INIT_RESOURCE(symbols);
}

namespace SymbolIcons {
namespace {

struct Row {
    const char* symbol;
    const char* file;
};

const Row kTable[] = {
#include "platform/ui/SymbolTable.inc"
};

const std::map<QString, QString>& table() {
    static const std::map<QString, QString> map = [] {
        initSymbolResources();
        std::map<QString, QString> m;
        for (const Row& r : kTable) m.emplace(QString::fromLatin1(r.symbol), QString::fromLatin1(r.file));
        return m;
    }();
    return map;
}

QSvgRenderer* rendererFor(const QString& path) {
    static QHash<QString, QSvgRenderer*> renderers;
    auto it = renderers.find(path);
    if (it != renderers.end()) return it.value();
    auto* r = new QSvgRenderer(path);
    if (!r->isValid()) {
        delete r;
        r = nullptr;
    }
    renderers.insert(path, r);
    return r;
}

// A rounded square with a dot: visible, neutral, clearly not a real symbol.
void drawFallback(QPainter& p, const QRectF& r, const QColor& color) {
    const qreal s = std::min(r.width(), r.height());
    const QRectF box(r.center().x() - s * 0.4, r.center().y() - s * 0.4, s * 0.8, s * 0.8);
    QPen pen(color, std::max<qreal>(1.0, s / 14.0));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, s * 0.18, s * 0.18);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(box.center(), s * 0.09, s * 0.09);
}

}  // namespace

QStringList knownSymbols() {
    QStringList names;
    for (const auto& [symbol, file] : table()) names << symbol;
    return names;
}

QString resourcePath(const QString& symbolName) {
    const auto& t = table();
    auto it = t.find(symbolName);
    if (it == t.end()) return {};
    return QStringLiteral(":/symbols/%1.svg").arg(it->second);
}

bool resolves(const QString& symbolName) {
    const QString path = resourcePath(symbolName);
    return !path.isEmpty() && QFile::exists(path) && rendererFor(path) != nullptr;
}

void paint(QPainter& painter, const QRectF& rect, const QString& symbolName, const QColor& color) {
    const qreal s = std::min(rect.width(), rect.height());
    if (s <= 0) return;
    const QRectF square(rect.center().x() - s / 2, rect.center().y() - s / 2, s, s);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int px = int(std::ceil(s));
    const QPixmap pm = pixmap(symbolName, px, color, dpr);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(square, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
    painter.restore();
}

QPixmap pixmap(const QString& symbolName, int logicalSize, const QColor& color, qreal devicePixelRatio) {
    static QHash<QString, QPixmap> cache;
    static QSet<QString> warned;
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(symbolName).arg(logicalSize).arg(color.rgba(), 0, 16).arg(dpr);
    auto hit = cache.find(key);
    if (hit != cache.end()) return hit.value();

    const int devSize = std::max(1, int(std::lround(logicalSize * dpr)));
    QImage img(devSize, devSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QString path = resourcePath(symbolName);
        QSvgRenderer* r = path.isEmpty() ? nullptr : rendererFor(path);
        if (r) {
            // Icons are drawn with a little inset so strokes are not clipped at the edges.
            const qreal inset = devSize * 0.04;
            r->render(&p, QRectF(inset, inset, devSize - 2 * inset, devSize - 2 * inset));
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), color);
        } else {
            if (!warned.contains(symbolName)) {
                warned.insert(symbolName);
                qWarning("SymbolIcons: no icon for symbol \"%s\"", qPrintable(symbolName));
            }
            drawFallback(p, QRectF(0, 0, devSize, devSize), color);
        }
    }
    QPixmap pm = QPixmap::fromImage(std::move(img));
    pm.setDevicePixelRatio(dpr);
    cache.insert(key, pm);
    return pm;
}

QIcon icon(const QString& symbolName, const QColor& color, const QColor& disabledColor) {
    QIcon ic;
    for (int size : {16, 24, 32, 48}) {
        ic.addPixmap(pixmap(symbolName, size, color), QIcon::Normal);
        QColor off = disabledColor.isValid() ? disabledColor : QColor(color.red(), color.green(), color.blue(), color.alpha() * 35 / 100);
        ic.addPixmap(pixmap(symbolName, size, off), QIcon::Disabled);
    }
    return ic;
}

}  // namespace SymbolIcons
