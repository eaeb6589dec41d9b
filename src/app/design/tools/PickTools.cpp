// Pick, Freehand Pick and Free Transform: select, move, scale and rotate.
#include "app/design/ops/DesignViewModel.h"
#include "app/design/tools/DesignToolFamilies.h"
#include "app/design/tools/DesignToolRegistry.h"

void addPickTools(DesignToolRegistry& r) {
    using T = DraxelToolboxTool;
    // Pick, freehand pick and free transform share identical steps. additivePickHeld is called
    // only when it is set; an unset one counts as not additive.
    for (T t : {T::pick, T::freehandPick, T::freeTransform}) {
        r.add({.tool = t,
               .keepsDraft = true,
               .press = [](DesignViewModel& m, const DesignToolGesture& g) { m.beginPick(g.p, m.additivePickHeld && m.additivePickHeld(), g.raw); },
               .move = [](DesignViewModel& m, const DesignToolGesture& g) { m.updatePickMove(g.p); },
               .release = [](DesignViewModel& m, const DesignToolGesture&) { m.endPick(); }});
    }
}
