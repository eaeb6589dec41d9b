/*
 * Places the page on the artboard. compute converts the page size to points and fits it into the
 * room beside the rulers, leaving a tenth spare. It then applies zoom, centres the page and adds
 * the pan. pageContainsArea tests an area point against the result, edges included.
 */
#include "app/design/view/ArtboardGeometry.h"

#include "app/design/model/VectorDocument.h"

#include <algorithm>
#include <cmath>

ArtboardGeometry ArtboardGeometry::compute(QSizeF area, double pageWidthMM, double pageHeightMM, bool rulers,
                                           double zoom, QSizeF pan) {
    ArtboardGeometry g;
    g.ruler = rulers ? kRulerThickness : 0;
    g.pageW = mmToPoints(pageWidthMM);
    g.pageH = mmToPoints(pageHeightMM);
    // Room is kept at least one point, so the fit below stays positive even in a tiny area.
    g.roomW = std::max(area.width() - g.ruler, 1.0);
    g.roomH = std::max(area.height() - g.ruler, 1.0);
    // A page without extent would give an infinite scale: fit it as 1 point.
    const double w = g.pageW > 0 && std::isfinite(g.pageW) ? g.pageW : 1.0;
    const double h = g.pageH > 0 && std::isfinite(g.pageH) ? g.pageH : 1.0;
    const double fit = std::min(g.roomW / w, g.roomH / h);
    const double z = std::isfinite(zoom) && zoom > 0 ? zoom : 1.0;
    // Example: room 800 × 600, a page of 400 × 300 points, zoom 1, rulers on. The fit is 2 and the
    // scale 1.8, so ox = 22 + (800 − 720) / 2 = 62.
    g.scale = fit * 0.9 * z;
    g.ox = g.ruler + (g.roomW - g.scale * g.pageW) / 2 + (std::isfinite(pan.width()) ? pan.width() : 0.0);
    g.oy = g.ruler + (g.roomH - g.scale * g.pageH) / 2 + (std::isfinite(pan.height()) ? pan.height() : 0.0);
    return g;
}

ArtboardGeometry ArtboardGeometry::compute(QSizeF area, const VectorDocument& d, double zoom, QSizeF pan) {
    return compute(area, d.pageWidthMM, d.pageHeightMM, d.showRulers, zoom, pan);
}

bool ArtboardGeometry::pageContainsArea(QPointF a) const {
    return a.x() >= ox && a.x() <= ox + scale * pageW && a.y() >= oy && a.y() <= oy + scale * pageH;
}
