/*
 * Turns sizes in page points into fonts whose point size cancels the device's dots per inch. It
 * also draws short texts centred on a point, through a per-thread cache of laid-out static text
 * keyed by font and text.
 */
#include "app/design/view/PageFont.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QPaintDevice>
#include <QScreen>

#include <algorithm>

namespace {

double dpiOf(const QPaintDevice* device) {
    if (device && device->logicalDpiY() > 0) return device->logicalDpiY();
    // Layouts made without a device measure with the screen's dots per inch.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchY();
    return 96;
}

}  // namespace

QFont pageFont(const QFont& base, double size, const QPaintDevice* device) {
    QFont f = base;
    // A point size shows as size × dpi / 72 pixels, so scaling by 72 / dpi makes the em exactly
    // `size` units. At 144 dpi, a size of 10 becomes 5 points. Sizes below 0.1 are raised to 0.1,
    // so the font never gets a zero or negative size.
    f.setPointSizeF(std::max(size, 0.1) * 72.0 / dpiOf(device));
    return f;
}

QFont pageFont(double size, QFont::Weight weight, const QPaintDevice* device) {
    QFont f;
    f.setWeight(weight);
    return pageFont(f, size, device);
}

void drawCentredText(QPainter& p, const QString& text, const QFont& font, const QPointF& centre) {
    // Per thread: pictures may be drawn on several.
    thread_local QHash<QString, QStaticText> cache;
    // The separator character keeps the font key and the text apart, so two different pairs cannot
    // join into the same key.
    const QString key = font.key() + QChar(0x1F) + text;
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Past 4096 entries the whole cache is dropped, not trimmed, which bounds its memory.
        if (cache.size() > 4096) cache.clear();
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.prepare(QTransform(), font);
        it = cache.insert(key, laid);
    }
    p.setFont(font);
    const QSizeF size = it->size();
    // Shifting by half the laid-out size puts the centre of the text's box on `centre`.
    p.drawStaticText(centre - QPointF(size.width() / 2, size.height() / 2), *it);
}
