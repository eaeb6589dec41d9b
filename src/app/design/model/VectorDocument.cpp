/*
 * Derives the page size in points and finds an object's index by a linear scan from the front.
 */
#include "app/design/model/VectorDocument.h"

QSizeF VectorDocument::pageSizePoints() const {
    return {mmToPoints(pageWidthMM), mmToPoints(pageHeightMM)};
}

int VectorDocument::indexOf(const QUuid& id) const {
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].id == id) return int(i);
    return -1;
}
