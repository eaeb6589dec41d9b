// Dimensions, calipers, the angle tool, the scale bar and the connectors.
#include "app/design/ops/DesignViewModel.h"
#include "app/design/tools/DesignToolFamilies.h"
#include "app/design/tools/DesignToolRegistry.h"

namespace {

using T = DraxelToolboxTool;
using M = DesignViewModel;
using G = DesignToolGesture;

// Starts a rubber-band draft at the press point and clears the readout left from an earlier
// measurement.
void startMeasure(M& m, const G& g) {
    startDraft(m, g);
    m.measureLabel = QString();
}

void commitMeasure(M& m, const G& g) {
    // With no draft point there was no press for this gesture, so there is nothing to measure.
    if (m.selection().draftPoints().isEmpty()) return;
    // Exact equality of the snapped points: the release fell on the press point.
    if (g.start == g.p) {
        // A click measures nothing: no "0.00 mm" object is left behind.
        m.statusText = QStringLiteral("%1 \u2014 drag from one end to the other to measure")
                           .arg(g.tool == T::calipers ? QStringLiteral("Calipers") : QStringLiteral("Dimension"));
        m.lastToolAction = QStringLiteral("measure:none");
        return;
    }
    m.commitDimension(g.start, g.p, g.tool);
}

}  // namespace

void addDimensionTools(DesignToolRegistry& r) {
    // These five share press and release, and their distance readout follows the rubber band while
    // moving.
    for (T t : {T::parallelDimension, T::horizontalDimension, T::verticalDimension, T::segmentDimension, T::measureTool}) {
        r.add({.tool = t, .draft = DesignDraft::rubberBand, .measuresWhileMoving = true, .press = startMeasure, .release = commitMeasure});
    }
    r.add({.tool = T::calipers,
           .draft = DesignDraft::rubberBand,
           .measuresWhileMoving = true,
           .press = [](M& m, const G& g) {
               startMeasure(m, g);
               m.statusText = QStringLiteral("Calipers \u2014 drag for live readout");
           },
           .release = commitMeasure});
    // Clicks build up in angleDraftPoints across gestures. keepsDraft stops dispatch from wiping
    // the preview that the release sets.
    r.add({.tool = T::angularDimension,
           .draft = DesignDraft::angle,
           .keepsDraft = true,
           .press = [](M& m, const G& g) {
               m.measureLabel = QString();
               DesignSelectionPart& s = m.selection();
               // Once three clicks are stored, the next press starts a new angle, and the preview
               // holds only the pointer.
               if (s.angleDraftPoints().size() >= 3) s.angleDraftPoints = PagePoints();
               // A preview only: the click is recorded at the release.
               s.draftPoints = s.angleDraftPoints() + PagePoints{g.p};
           },
           .release = [](M& m, const G& g) {
               m.commitAngleClick(g.p);
               // After the click is recorded, the preview shows the clicks alone until the next
               // move adds the pointer.
               m.selection().draftPoints = m.selection().angleDraftPoints();
           }});
    // Placed at the press; the tool has no release step.
    r.add({.tool = T::scaleBar, .press = [](M& m, const G& g) { m.placeScaleBar(g.p); }});
    for (T t : {T::connectorStraight, T::connectorRightAngle, T::connectorRounded}) {
        r.add({.tool = t,
               .draft = DesignDraft::rubberBand,
               .press = startDraft,
               .release = [](M& m, const G& g) { m.commitConnector(g.tool, g.p); }});
    }
}
