// The node, smear and path-reshaping tools.
#include "app/design/ops/DesignViewModel.h"
#include "app/design/tools/DesignToolFamilies.h"
#include "app/design/tools/DesignToolRegistry.h"

void addEditShapeTools(DesignToolRegistry& r) {
    using T = DraxelToolboxTool;
    using M = DesignViewModel;
    using G = DesignToolGesture;
    // Shape node, smear and smudge drive their own begin, update and end steps through the model.
    // keepsDraft leaves draftPoints as they were.
    r.add({.tool = T::shapeNode,
           .keepsDraft = true,
           .press = [](M& m, const G& g) { m.beginShapeNode(g.p); },
           .move = [](M& m, const G& g) { m.updateShapeNode(g.p); },
           .release = [](M& m, const G&) { m.endShapeNode(); }});
    for (T t : {T::smear, T::smudge}) {
        r.add({.tool = t,
               .keepsDraft = true,
               .press = [](M& m, const G& g) { m.beginSmear(g.p); },
               .move = [](M& m, const G& g) { m.updateSmear(g.p); },
               .release = [](M& m, const G&) { m.endSmear(); }});
    }
    // Smooth, roughen and the three warps act only at the release, on the selection secured near
    // the release point. The warps also pass the point and the tool.
    r.add({.tool = T::smooth, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.applySmooth();
           }});
    r.add({.tool = T::roughen, .release = [](M& m, const G& g) {
               selectNear(m, g);
               m.applyRoughen();
           }});
    for (T t : {T::twirl, T::attract, T::repel}) {
        r.add({.tool = t, .release = [](M& m, const G& g) {
                   selectNear(m, g);
                   m.applyPointWarp(g.p, g.tool);
               }});
    }
    // Edit anchor only rewrites the pending tag to "tool:" followed by the tool's raw value.
    r.add({.tool = T::editAnchor,
           .release = [](M& m, const G& g) { m.rewritePendingTag(QStringLiteral("tool:") + rawValue(g.tool)); }});
}
