/*
 * Helpers for the canvas' drawing limits: a status note for layer counts over kMostDrawn, and the
 * area a painter can draw on.
 */
#include "app/editor/layers/LayerDrawLimits.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStringList>

// Example: 1500 image layers and 20 text layers give " · too many layers: the canvas shows the top
// 1000 of 1500 image layers". When both kinds are over the limit, the two parts are joined with "
// and ".
QString LayerDrawLimits::canvasNote(std::size_t imageLayers, std::size_t textLayers) {
    QStringList over;
    if (imageLayers > kMostDrawn) over << QStringLiteral("%1 of %2 image").arg(kMostDrawn).arg(imageLayers);
    if (textLayers > kMostDrawn) over << QStringLiteral("%1 of %2 text").arg(kMostDrawn).arg(textLayers);
    if (over.isEmpty()) return {};
    return QStringLiteral(" \u00B7 too many layers: the canvas shows the top ") + over.join(QStringLiteral(" and ")) +
           QStringLiteral(" layers");
}

QRectF LayerDrawLimits::visibleArea(const QPainter& p) {
    const QPaintDevice* device = p.device();
    if (!device) return {};
    // The device rectangle is mapped back through the painter's transform. It is then narrowed to
    // the clip's bounding box when clipping is on.
    QRectF area = p.transform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    if (p.hasClipping()) area = area.intersected(p.clipBoundingRect());
    return area;
}
