// Crop trim and the tools that cut or erase path nodes.
#include "app/design/ops/DesignViewModel.h"
#include "app/design/tools/DesignToolFamilies.h"
#include "app/design/tools/DesignToolRegistry.h"

// Registers crop as a rubber-band drag that trims at the release point. Knife, virtual segment
// delete and eraser have no press, move or draft, so they act once, at the release point.
void addCropTools(DesignToolRegistry& r) {
    using T = DraxelToolboxTool;
    using M = DesignViewModel;
    using G = DesignToolGesture;
    r.add({.tool = T::crop,
           .draft = DesignDraft::rubberBand,
           .press = startDraft,
           .release = [](M& m, const G& g) { m.cropTrim(g.p); }});
    r.add({.tool = T::knife, .release = [](M& m, const G& g) { m.applyKnife(g.p); }});
    r.add({.tool = T::virtualSegmentDelete, .release = [](M& m, const G& g) { m.applyVirtualSegmentDelete(g.p); }});
    r.add({.tool = T::eraser, .release = [](M& m, const G& g) { m.applyEraser(g.p); }});
}
