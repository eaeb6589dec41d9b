// Eyedroppers, fills, outlines, interactive fills and smart fill.
#include "app/design/ops/DesignViewModel.h"
#include "app/design/tools/DesignToolFamilies.h"
#include "app/design/tools/DesignToolRegistry.h"

void addFillTools(DesignToolRegistry& r) {
    using T = DraxelToolboxTool;
    using F = VectorFillKind;
    using M = DesignViewModel;
    using G = DesignToolGesture;
    // Both act directly at the release point, with no selection step.
    r.add({.tool = T::eyedropper, .release = [](M& m, const G& g) { m.applyEyedropper(g.p); }});
    r.add({.tool = T::paintBucketAttributes, .release = [](M& m, const G& g) { m.applyPaintBucketAttributes(g.p); }});
    // The four fill tools share one path: select near the release point, then apply solid,
    // gradient, pattern or mesh respectively.
    r.add({.tool = T::uniformFill, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.applyFillToSelection(F::solid);
           }});
    r.add({.tool = T::fountainFill, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.applyFillToSelection(F::gradient);
           }});
    r.add({.tool = T::patternFill, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.applyFillToSelection(F::pattern);
           }});
    r.add({.tool = T::meshFill, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.applyFillToSelection(F::mesh);
           }});
    // Outline pen and outline colour register identical steps, so they behave the same.
    for (T t : {T::outlinePen, T::outlineColor}) {
        r.add({.tool = t, .release = [](M& m, const G& g) {
                   selectNear(m, g);
                   m.applyStrokeToSelection();
               }});
    }
    // These three are rubber-band drags. The release gets the press point as g.start and the
    // release point as g.p: a drag from (10, 10) to (50, 30) passes exactly those two points. The
    // draft is then emptied, since keepsDraft is false.
    r.add({.tool = T::interactiveFill,
           .draft = DesignDraft::rubberBand,
           .press = startDraft,
           .release = [](M& m, const G& g) { m.applyInteractiveFill(g.start, g.p); }});
    r.add({.tool = T::interactiveTransparency,
           .draft = DesignDraft::rubberBand,
           .press = startDraft,
           .release = [](M& m, const G& g) { m.applyInteractiveTransparency(g.start, g.p); }});
    r.add({.tool = T::smartFill,
           .draft = DesignDraft::rubberBand,
           .press = startDraft,
           .release = [](M& m, const G& g) { m.commitSmartFill(g.start, g.p); }});
}
