// Rectangles, ellipses, polygons, stars, spirals, tables, arrows, banners,
// callouts and the impact burst.
#include "app/design/ops/DesignViewModel.h"
#include "app/design/tools/DesignToolFamilies.h"
#include "app/design/tools/DesignToolRegistry.h"

#include <algorithm>

namespace {

using T = DraxelToolboxTool;
using K = VectorShapeKind;
using M = DesignViewModel;
using G = DesignToolGesture;

// Every tool added through here presses with startDraft. Its release therefore gets the press
// point as g.start and the release point as g.p.
void drag(DesignToolRegistry& r, T tool, DesignToolStep release) {
    r.add({.tool = tool, .draft = DesignDraft::rubberBand, .press = startDraft, .release = release});
}

}  // namespace

void addShapeTools(DesignToolRegistry& r) {
    for (T t : {T::rectangle, T::threePointRectangle})
        drag(r, t, [](M& m, const G& g) { m.commitRect(g.start, g.p, K::rectangle, 6); });
    for (T t : {T::ellipse, T::threePointEllipse})
        drag(r, t, [](M& m, const G& g) { m.commitRect(g.start, g.p, K::ellipse, 6); });
    for (T t : {T::basicShapes, T::flowchartShapes})
        drag(r, t, [](M& m, const G& g) { m.commitRect(g.start, g.p, K::basicShape, 6); });
    // Polygon takes its side count from the properties panel; the stars below take theirs from
    // sidesDrawn.
    drag(r, T::polygon, [](M& m, const G& g) { m.commitRect(g.start, g.p, K::polygon, m.props().polygonSides()); });
    for (T t : {T::star, T::complexStar}) {
        drag(r, t, [](M& m, const G& g) {
            m.commitRect(g.start, g.p, K::star, m.sidesDrawn());
        });
    }
    drag(r, T::graphPaper, [](M& m, const G& g) { m.commitRect(g.start, g.p, K::graphPaper, 6); });
    drag(r, T::spiral, [](M& m, const G& g) { m.commitRect(g.start, g.p, K::spiral, 6); });
    drag(r, T::table, [](M& m, const G& g) { m.commitTable(g.start, g.p, 3, 4); });
    drag(r, T::arrowShapes, [](M& m, const G& g) { m.commitArrow(g.start, g.p); });
    drag(r, T::bannerShapes, [](M& m, const G& g) {
        // The object count before and after tells finishBanner whether commitRect added an object:
        // a count going from 5 to 6 passes true, an unchanged count passes false.
        const size_t before = m.document().objects.size();
        m.commitRect(g.start, g.p, K::basicShape, 6);
        m.finishBanner(m.document().objects.size() > before);
    });
    for (T t : {T::calloutShapes, T::threePointCallout})
        drag(r, t, [](M& m, const G& g) { m.commitCallout(g.start, g.p); });
    // Impact is placed at the press, not dragged. The release only retags the pending object as
    // "impact".
    r.add({.tool = T::impact,
           .press = [](M& m, const G& g) { m.placeImpact(g.p); },
           .release = [](M& m, const G&) { m.rewritePendingTag(QStringLiteral("impact")); }});
}
