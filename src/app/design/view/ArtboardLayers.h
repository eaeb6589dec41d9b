#pragma once
// The layers around and over the page apart from the objects: rulers, grid,
// guidelines, dynamic guides and the draft outline. Paths are in the page
// layer (page points, y down from the page's top edge); ruler ticks are in
// the area (view points).

#include "app/design/model/DesignUnits.h"
#include "app/design/model/VectorObject.h"
#include "app/design/ops/DesignParts.h"
#include "app/design/view/ArtboardGeometry.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace ArtboardLayers {

struct RulerTick {
    double at = 0;  // x on the top ruler, y on the left ruler, area space
    bool major = false;
    QString label;  // major ticks only
};

// Major step in millimetres and the label value of a distance in millimetres.
double rulerMajorStepMM(DesignUnit unit);
double rulerLabelValue(DesignUnit unit, double mm);
// "%.0f" for a whole value, "%.1f" otherwise.
QString rulerLabelText(double value);

// Ticks over the page's extent only, those outside the ruler left out.
std::vector<RulerTick> topRulerTicks(const ArtboardGeometry& g, double pageWidthMM, DesignUnit unit, double areaWidth);
std::vector<RulerTick> leftRulerTicks(const ArtboardGeometry& g, double pageHeightMM, DesignUnit unit,
                                      double areaHeight);

// A guideline dragged out of a ruler and released at an area point.
double guidelineMMFromTopRuler(const ArtboardGeometry& g, double vx);
double guidelineMMFromLeftRuler(const ArtboardGeometry& g, double vy);

// Lines from the left and bottom page edges every `spacing` page points.
// Nothing for a spacing that is not a positive finite length; lines that would
// lie closer than `minSpacing` (page points) are thinned to every n-th one.
QPainterPath gridPath(QSizeF page, double spacing, double minSpacing = 0);
QPainterPath guidelinesPath(QSizeF page, const std::vector<Guideline>& guidelines);
QPainterPath dynamicGuidesPath(QSizeF page, const std::vector<DynamicGuide>& guides);
// Open polyline through the page points, flipped into the page layer.
QPainterPath draftPath(const PagePoints& points, double pageHeight);

// Painters: rulers in area space; the others on a painter already in the page layer.
void paintRulers(QPainter& p, const ArtboardGeometry& g, QSizeF area, double pageWidthMM, double pageHeightMM,
                 DesignUnit unit);
void paintGrid(QPainter& p, const QPainterPath& grid);
// The same grid drawn straight in area space: lines half a page point wide
// at a quarter opacity, as pixel-aligned strips (a full-page antialiased
// stroke costs a frame on its own).
void paintGridOnScreen(QPainter& p, const ArtboardGeometry& g, QSizeF area, double spacing);
void paintGuidelines(QPainter& p, const QPainterPath& lines);
void paintDynamicGuides(QPainter& p, const QPainterPath& lines);
void paintDraft(QPainter& p, const QPainterPath& draft);

// The dynamic guides drawn in area space where they meet `runs` (disjoint
// rectangles): each line is the same dashed stroke as paintDynamicGuides,
// drawn once per position on the pixel grid and then stamped, one copy per
// stack of runs it crosses rather than one per run.
class GuideStamps {
public:
    void paint(QPainter& p, const ArtboardGeometry& g, const std::vector<DynamicGuide>& guides,
               const std::vector<QRect>& runs);

private:
    struct Key {
        bool vertical;
        double offset;  // where the line lies across its stamp, pixels
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.vertical, k.offset); }
    QHash<Key, QImage> stamps_;
    double scale_ = 0, ox_ = 0, oy_ = 0, pageW_ = 0, pageH_ = 0;
    qreal dpr_ = 0;
};

}  // namespace ArtboardLayers
