/*
 * Helpers that drive DesignViewModel as the artboard does: beginDrag at the press, updateDrag for
 * each move, endDrag at the release. A click is a drag with no moves, and snapOff turns off grid
 * snap so points land exactly where given.
 */
#pragma once
// Gestures driven the way the artboard drives them: press, moves, release.
#include "DesignOpsFixture.h"

#include <QLineF>

namespace designtest {

inline void snapOff(DesignViewModel& d) {
    d.page().document.mutate([](VectorDocument& doc) { doc.snapToGrid = false; });
}

inline void drag(DesignViewModel& d, QPointF press, std::initializer_list<QPointF> moves, QPointF release) {
    d.beginDrag(press);
    for (QPointF m : moves) d.updateDrag(m);
    d.endDrag(release);
}

inline void drag(DesignViewModel& d, QPointF from, QPointF to) { drag(d, from, {to}, to); }

inline void click(DesignViewModel& d, QPointF at) { drag(d, at, {}, at); }

inline const VectorObject& last(const DesignViewModel& d) { return d.document().objects.back(); }

}  // namespace designtest
