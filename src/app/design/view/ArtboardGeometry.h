#pragma once
// Where the page lies on the artboard. Three spaces: the area (view points,
// origin top-left of the artboard, rulers included, y down), the page (page
// points, origin bottom-left, y up) and the page layer (page points, origin
// top-left of the page, y down) in which the object views lay themselves out.

#include <QPointF>
#include <QSizeF>

struct VectorDocument;

struct ArtboardGeometry {
    static constexpr double kRulerThickness = 22;

    double ruler = 0;        // R: 22 with rulers on, else 0
    double pageW = 0;        // W, H: the page in page points
    double pageH = 0;
    double roomW = 1;        // aw, ah: room right of and below the rulers
    double roomH = 1;
    double scale = 1;        // s: view points per page point
    double ox = 0;           // page's top-left corner in the area
    double oy = 0;

    static ArtboardGeometry compute(QSizeF area, double pageWidthMM, double pageHeightMM, bool rulers, double zoom,
                                    QSizeF pan);
    static ArtboardGeometry compute(QSizeF area, const VectorDocument& document, double zoom, QSizeF pan);

    QPointF areaToPage(QPointF area) const { return {(area.x() - ox) / scale, pageH - (area.y() - oy) / scale}; }
    QPointF pageToArea(QPointF page) const { return {ox + scale * page.x(), oy + scale * (pageH - page.y())}; }
    // A page point in the page layer: (x, H − y).
    QPointF pageToLayer(QPointF page) const { return {page.x(), pageH - page.y()}; }
    bool pageContainsArea(QPointF area) const;
};
