// Shadows, contour, blend, distortions, transparency and the boundary.
#include "app/design/ops/DesignViewModel.h"
#include "app/design/tools/DesignToolFamilies.h"
#include "app/design/tools/DesignToolRegistry.h"

void addEffectTools(DesignToolRegistry& r) {
    using T = DraxelToolboxTool;
    using M = DesignViewModel;
    using G = DesignToolGesture;
    // Like most effects here, this acts at the release on the selection that selectNear secures at
    // the release point. None of these effects uses a draft, so moves do nothing.
    r.add({.tool = T::dropShadow, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.applyDropShadow();
           }});
    r.add({.tool = T::innerShadow, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.applyInnerShadow();
           }});
    r.add({.tool = T::contour, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.applyContour();
           }});
    // Blend acts on two objects, so it calls ensurePairSelection at the release point instead of
    // selectNear.
    r.add({.tool = T::blend, .release = [](M& m, const G& g) {
               m.ensurePairSelection(g.p);
               m.applyBlend();
           }});
    // Each release scales the selection by 1.08, 8 % larger, so repeated clicks compound: two give
    // about 1.166.
    r.add({.tool = T::distort, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.scaleSelection(1.08);
           }});
    r.add({.tool = T::envelope, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.applyEnvelope(0.18);
           }});
    r.add({.tool = T::extrude, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.applyExtrude();
           }});
    r.add({.tool = T::blockShadow, .release = [](M& m, const G& g) {
               selectNear(m, g);
               // The offset clone is given the tool's title as its name.
               m.applyOffsetClone(title(g.tool), 6, -6, 0.25);
           }});
    // Transparency works from the release point alone, with no selection step first.
    r.add({.tool = T::transparency, .release = [](M& m, const G& g) { m.applyTransparency(g.p); }});
    // The boundary is made from the selection at the press. The release only rewrites the pending
    // tag to the tool's raw value.
    r.add({.tool = T::boundary,
           .press = [](M& m, const G&) { m.createBoundaryFromSelection(); },
           .release = [](M& m, const G& g) { m.rewritePendingTag(rawValue(g.tool)); }});
}
