/*
 * Caches, for each object identifier, the first document index where it occurs, and rebuilds that
 * cache from the page's objects when the page may have been reordered. indexOf checks the cached
 * answer against the document and rebuilds once if it has gone stale.
 */
#include "app/design/ops/DesignDragIndex.h"

const DesignDragIndex::Places& DesignDragIndex::placesOf(const DesignPagePart& page) {
    const std::vector<VectorObject>& objects = page.document().objects;
    Places& p = places;
    // The cache is reused only when it was built, the object count is unchanged, and every page
    // change since then named its objects, so none was added, removed or reordered.
    if (p.built && p.count == objects.size() && page.changedSince(p.revision)) return p;
    p.first.clear();
    p.first.reserve(qsizetype(objects.size()));
    p.duplicates = false;
    // Backwards, so the first of equal identifiers is the one kept.
    for (std::size_t i = objects.size(); i-- > 0;) {
        const auto it = p.first.find(objects[i].id);
        if (it != p.first.end()) {
            // For example, ids A, B, A: index 2 stores A, index 1 stores B, and index 0 finds A
            // already stored, overwrites it with 0 and marks duplicates.
            p.duplicates = true;
            *it = int(i);
        } else {
            p.first.insert(objects[i].id, int(i));
        }
    }
    p.built = true;
    p.revision = page.revision();
    p.count = objects.size();
    return p;
}

int DesignDragIndex::indexOf(const DesignPagePart& page, const QUuid& id) {
    const int i = placesOf(page).first.value(id, -1);
    const std::vector<VectorObject>& objects = page.document().objects;
    // An index that still holds the identifier it was looked up by is returned at once; a miss
    // (-1) is returned without a rebuild.
    if (i < 0 || objects[std::size_t(i)].id == id) return i;
    // A named change gave an object another identifier: look again.
    places.built = false;
    return placesOf(page).first.value(id, -1);
}
