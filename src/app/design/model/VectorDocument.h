#pragma once
// The design page: its size and display unit, its objects in drawing order
// (the last on top), its ruler guidelines and its grid. Kept in memory only.

#include "app/design/model/DesignUnits.h"
#include "app/design/model/VectorObject.h"

#include <QSizeF>

#include <vector>

struct VectorDocument {
    double pageWidthMM = 300;
    double pageHeightMM = 200;
    DesignUnit unit = DesignUnit::millimeters;
    std::vector<VectorObject> objects;
    std::vector<Guideline> guidelines;
    double gridSpacingMM = 5;
    bool snapToGrid = true;
    bool showRulers = true;
    bool showGrid = true;

    // The page in points: (width × 72 / 25.4, height × 72 / 25.4).
    QSizeF pageSizePoints() const;

    // The index of the first object with that id, or -1.
    int indexOf(const QUuid& id) const;

    friend bool operator==(const VectorDocument&, const VectorDocument&) = default;
};
