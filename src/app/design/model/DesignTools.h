#pragma once
// The vocabulary of the design page in one include: the document and its
// objects, units, presets and guidelines, the toolbox, circuit kinds and the
// pure geometry.

#include "app/design/model/CircuitKinds.h"
#include "app/design/model/DesignGeometry.h"
#include "app/design/model/DesignToolbox.h"
#include "app/design/model/DesignUnits.h"
#include "app/design/model/VectorDocument.h"
#include "app/design/model/VectorObject.h"
