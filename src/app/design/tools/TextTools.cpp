// Artistic and paragraph text: placed at the press.
#include "app/design/ops/DesignViewModel.h"
#include "app/design/tools/DesignToolFamilies.h"
#include "app/design/tools/DesignToolRegistry.h"

void addTextTools(DesignToolRegistry& r) {
    using T = DraxelToolboxTool;
    // Text is placed at the press point, and the release only rewrites the pending tag to "tool:"
    // plus the tool's raw value. With no draft kind, moves do nothing.
    for (T t : {T::artisticText, T::paragraphText}) {
        r.add({.tool = t,
               .press = [](DesignViewModel& m, const DesignToolGesture& g) { m.placeText(g.p); },
               .release = [](DesignViewModel& m, const DesignToolGesture& g) {
                   m.rewritePendingTag(QStringLiteral("tool:") + rawValue(g.tool));
               }});
    }
}
