// The freehand, curve and line tools: a stroke of points committed as a path.
#include "app/design/ops/DesignViewModel.h"
#include "app/design/tools/DesignToolFamilies.h"
#include "app/design/tools/DesignToolRegistry.h"

void addCurveTools(DesignToolRegistry& r) {
    using T = DraxelToolboxTool;
    using M = DesignViewModel;
    using G = DesignToolGesture;
    // Each of these nine tools appends every move point to the draft. The release passes its own
    // tool to commitCurveStroke, so one step serves them all.
    for (T t : {T::freehand, T::bezier, T::pen, T::bSpline, T::polyline, T::threePointCurve, T::artisticMedia, T::strovik,
                T::smartDrawing}) {
        r.add({.tool = t,
               .draft = DesignDraft::stroke,
               .press = startDraft,
               .release = [](M& m, const G& g) { m.commitCurveStroke(g.tool, g.p); }});
    }
    // The two-point line's draft holds only the press point and the latest pointer point. The
    // release hands commitTwoPointLine just the release point.
    r.add({.tool = T::twoPointLine,
           .draft = DesignDraft::rubberBand,
           .press = startDraft,
           .release = [](M& m, const G& g) { m.commitTwoPointLine(g.p); }});
}
