// Zoom and pan of the artboard.
#include "app/design/ops/DesignViewModel.h"
#include "app/design/tools/DesignToolFamilies.h"
#include "app/design/tools/DesignToolRegistry.h"

void addNavigationTools(DesignToolRegistry& r) {
    using T = DraxelToolboxTool;
    using M = DesignViewModel;
    using G = DesignToolGesture;
    // Zoom begins and ends at the snapped point but follows the raw pointer while moving.
    // keepsDraft leaves draftPoints untouched.
    r.add({.tool = T::zoom,
           .keepsDraft = true,
           .press = [](M& m, const G& g) { m.beginZoomDrag(g.p); },
           .move = [](M& m, const G& g) { m.updateZoomDrag(g.raw); },
           .release = [](M& m, const G& g) { m.endZoomDrag(g.p); }});
    // Pan reads only the raw pointer, at the press and at each move, so snapping never shifts the
    // view.
    r.add({.tool = T::panHand,
           .keepsDraft = true,
           .press = [](M& m, const G& g) { m.beginPan(g.raw); },
           .move = [](M& m, const G& g) { m.updatePan(g.raw); },
           .release = [](M& m, const G&) { m.endPan(); }});
}
