#pragma once
// A new wire's way across the page: round the bodies of parts, clear of the
// port dots of other nets, and never along or turning on another net's wire,
// so that the page shows no connection the circuit does not have.

#include "app/design/model/VectorDocument.h"
#include "app/design/ops/DesignParts.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace DesignWireMaze {

// What the wire between two ports must keep off, taken from the page.
struct Obstacles {
    struct Body {
        QRectF rect;                // the part's frame, page points
        std::vector<QPointF> ends;  // the wire's ends on this part's edge: a wire may leave them outwards
    };
    std::vector<Body> bodies;
    std::vector<QPointF> dots;           // ports of other nets
    std::vector<const PagePoints*> wires;  // wires of other nets
};

// The wire's two ends are ports `a` and `b`; what it joins (their nets) it may touch.
Obstacles obstaclesFor(const VectorDocument& d, const WirePortPick& a, const WirePortPick& b);

// Every stretch and bend of the route keeps off the obstacles.
bool isClear(const Obstacles& o, const PagePoints& route);

// The route with the fewest bends and then the shortest that keeps off the
// obstacles, its stretches on lines `pitch` apart through the two ends; none
// when there is no way.
std::optional<PagePoints> search(const Obstacles& o, QPointF from, QPointF to, double pitch);

}  // namespace DesignWireMaze
