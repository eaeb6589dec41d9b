#pragma once
// Where a new wire runs: wires of different nets must never lie along one
// another or touch, or the page shows a connection the circuit does not have.

#include "app/design/model/VectorDocument.h"
#include "app/design/ops/DesignParts.h"

namespace DesignWireRoute {

// The route crosses `other` only at single points: no shared stretch, and no
// bend or end of one on the other's line (the route's own two ends, on its
// ports, excepted).
bool staysApart(const PagePoints& route, const PagePoints& other);

// The route between the two ports as given when it keeps off other parts'
// bodies, other nets' port dots and wires; otherwise the best such route on
// lines `step` / 2 apart; where there is none, the first of the other corner
// and of jogs `step` apart that stays apart from other nets' wires; the
// given route when none does.
PagePoints apartFromOtherNets(const VectorDocument& d, const PagePoints& route, const WirePortPick& a,
                              const WirePortPick& b, double step);

}  // namespace DesignWireRoute
