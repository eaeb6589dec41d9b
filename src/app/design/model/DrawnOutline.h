#pragma once
// An object's outline as the page draws it, for geometry that must match
// the drawing (booleans).

#include "app/design/model/VectorObject.h"

namespace DesignGeometry {

// A polygon, star or freehand path from its own points (curves flattened),
// any other kind from its frame (outlinePoints), turned by the object's
// rotation about its frame centre (counter-clockwise, y up).
PagePoints drawnOutline(const VectorObject& object);
// The points turned by the object's rotation about its frame centre.
PagePoints turnedByRotation(const VectorObject& object, PagePoints points);

}  // namespace DesignGeometry
