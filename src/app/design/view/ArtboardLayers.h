#pragma once
// The layers around and over the page apart from the objects: rulers, grid,
// guidelines, dynamic guides and the draft outline. Paths are in the page
// layer (page points, y down from the page's top edge); ruler ticks are in
// the area (view points).

#include "app/design/model/DesignUnits.h"
#include "app/design/model/VectorObject.h"
#include "app/design/ops/DesignParts.h"
#include "app/design/view/ArtboardGeometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace ArtboardLayers {

// x × a / 255 on the four channels of a premultiplied pixel at once, rounded
// as the painter rounds it, so layers put together by hand match its blits.
inline uint premultipliedByteMul(uint x, uint a) {
    uint t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// The dynamic guides' pen, opaque.
inline constexpr uint kGuideInk = 0xffff2d55;

// Whether this processor has AVX2, for the per-pixel loops of the layers.
bool hasAvx2();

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

// What a ruler draws, in area space: its tick lines and its labels. Labels
// sit on every major tick, or on every 2nd, 5th, 10th… where the label's
// measured width needs the room; a major tick between labels is drawn
// shorter, so no line crosses a label. The left ruler's labels read upwards,
// beside their tick, since the strip is narrower than three digits.
struct RulerLabel {
    QString text;
    QRectF box;            // the text's box on screen
    bool upright = false;  // turned a quarter to read upwards (left ruler)
};
struct RulerDrawing {
    std::vector<QLineF> ticks;
    std::vector<RulerLabel> labels;
};
RulerDrawing topRulerDrawing(const ArtboardGeometry& g, double pageWidthMM, DesignUnit unit, double areaWidth,
                             const QFontMetricsF& labelMetrics);
RulerDrawing leftRulerDrawing(const ArtboardGeometry& g, double pageHeightMM, DesignUnit unit, double areaHeight,
                              const QFontMetricsF& labelMetrics);
// The rulers' label font.
QFont rulerLabelFont();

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

// The dynamic guides drawn straight into an image of the area (ARGB32
// premultiplied, at its device pixel ratio) where they meet `runs` (disjoint
// rectangles, area space), looking as paintDynamicGuides strokes them, one
// line over another. Every vertical guide shares one dash pattern down the
// page and every horizontal one across it, so a pixel's cover is its
// column's times its row's: the pen is drawn once across a line per place
// on the pixel grid and once along the page, and no line is rasterised.
class GuideRaster {
public:
    void paint(QImage& image, const ArtboardGeometry& g, const std::vector<DynamicGuide>& guides,
               const std::vector<QRect>& runs);
    // The same in two halves, for several threads: `ready` takes the guides
    // for an image of `pixels` (device pixels) at `dpr`, false when there is
    // nothing to draw; `lay` then draws them over a rectangle of device
    // pixels of that image's bits. Rectangles that share no row may be laid
    // at once.
    bool ready(QSize pixels, qreal dpr, const ArtboardGeometry& g, const std::vector<DynamicGuide>& guides);
    void lay(uchar* bits, qsizetype stride, const QRect& devicePixels) const;
    // The guides' cover (0…255) of device pixels left…right of row y, the
    // first at [0]: null where no guide touches the row, else `scratch` (at
    // least right − left + 1 bytes) or the guides' own table.
    const uchar* cover(int y, int left, int right, uchar* scratch) const;

private:
    struct View {
        double scale = 0, ox = 0, oy = 0, pageW = 0, pageH = 0;
        QSize size;
        friend bool operator==(const View&, const View&) = default;
    };
    // The pen's cover across a line whose centre lies `offset` pixels into
    // its first pixel, from kReach pixels before that pixel.
    const std::vector<float>& across(bool vertical, double offset);
    // The lines' cover in a column (vertical guides) or row (horizontal ones), as each drawn over the others leaves it.
    struct Lines {
        float a[3] = {0, 0, 0};  // the first few lines' own cover
        int n = 0;
        float clearRest = 1;  // what the further ones leave
        float full = 0;  // all of them where the dashes cover the pixel
        // Where the dashes cover only part of the pixel, each line's part.
        float cover(float dash) const;
    };
    static constexpr uchar kDashOff = 0, kDashOn = 1, kMixed = 2;
    View view_;
    QHash<int, std::vector<float>> acrossV_, acrossH_;  // by offset in 1/256 pixel
    std::vector<float> alongV_, alongH_;  // dash cover down and across the page, 0…1
    // What `ready` found for the guides now.
    QSize readyFor_;
    std::vector<Lines> columns_, rows_;
    std::vector<int> lit_;  // columns a vertical guide touches
    std::vector<uchar> columnKind_;  // for columns no vertical guide touches: dashes across wholly off or on
    std::vector<uchar> columnAlpha_;
    std::vector<float> columnFull_;  // each column's cover by its lines where the dashes down are on
    std::vector<int> dashEnds_;      // columns where the dashes across cover part of the pixel
    // Each column's first lines and what the rest leave, side by side, so
    // rows are worked out eight columns at a time.
    std::vector<float> columnA_[3], columnRest_;
    // A horizontal guide's row, where the dashes down the page are wholly on or off.
    void rowCover(uchar* alpha, const Lines& row, bool columnsOn, int left, int right) const;
    // A row where the dashes down the page cover part of each pixel: every
    // column's lines at that part, with the row's own.
    void partCover(uchar* alpha, const Lines& row, float down, int left, int right) const;
};

}  // namespace ArtboardLayers
