// Union, difference and intersection of two selected objects on their true
// outlines: the result holds one closed ring per island or hole.
#include "app/design/model/DrawnOutline.h"
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"
#include "platform/geometry/PolygonBooleans.h"

#include <algorithm>

namespace {

using PolygonBooleans::Operation;

struct BooleanSpec {
    Operation op;
    const char* title;   // "Union"
    const char* tag;     // "booleanUnion"
    bool consumesOperands;
};

// The drawn outlines' boxes meet by more than half a point both ways.
bool boxesOverlap(const PagePoints& a, const PagePoints& b) {
    const QRectF i = DesignGeometry::bounds(a).intersected(DesignGeometry::bounds(b));
    return !i.isEmpty() && i.width() > 0.5 && i.height() > 0.5;
}

}  // namespace

static void runBoolean(DesignViewModel& d, const BooleanSpec& spec) {
    const QString title = QString::fromLatin1(spec.title);
    const std::vector<VectorObject> operands = d.selectedObjects();
    if (operands.size() < 2) {
        d.statusText = title + QStringLiteral(" needs 2 selected shapes");
        return;
    }
    const VectorObject a = operands[0], b = operands[1];
    // As drawn: a turned shape takes part turned.
    const PagePoints outlineA = DesignGeometry::drawnOutline(a), outlineB = DesignGeometry::drawnOutline(b);
    // Difference and intersection need shapes that truly meet, not just frames.
    const bool overlap = spec.op == Operation::unite ||
                         (boxesOverlap(outlineA, outlineB) &&
                          PolygonBooleans::area(PolygonBooleans::combine(outlineA, outlineB, Operation::intersect)) > 0);
    const std::vector<PolygonBooleans::Ring> rings =
        overlap ? PolygonBooleans::combine(outlineA, outlineB, spec.op) : std::vector<PolygonBooleans::Ring>();
    if (rings.empty()) {
        // A difference whose lower shape lies wholly inside the upper one leaves nothing.
        d.statusText = title + (overlap ? QStringLiteral(" \u2014 nothing left") : QStringLiteral(" \u2014 no overlap"));
        d.lastToolAction = QString::fromLatin1(spec.tag) + QStringLiteral(":empty");
        return;
    }
    VectorObject result(VectorShapeKind::freehand, 0, 0, 1, 1);
    PagePoints points;
    std::vector<std::int64_t> starts;
    for (const PolygonBooleans::Ring& ring : rings) {
        if (!points.isEmpty()) starts.push_back(points.size());
        points += ring;
    }
    DesignEdits::setPointsRefit(result, points);
    result.ringStarts = std::move(starts);
    const bool intersect = spec.op == Operation::intersect;
    result.fillR = intersect ? 0.95 : a.fillR;
    result.fillG = intersect ? 0.55 : a.fillG;
    result.fillB = intersect ? 0.2 : a.fillB;
    result.fillOpacity = spec.op == Operation::unite ? 0.35 : spec.op == Operation::subtract ? 0.4 : 0.45;
    result.strokeWidthMM = d.props().propStrokeMM();
    result.name = title;
    d.page().document.mutate([&](VectorDocument& doc) {
        doc.objects.push_back(result);
        if (spec.consumesOperands)
            std::erase_if(doc.objects, [&](const VectorObject& o) { return o.id == a.id || o.id == b.id; });
    });
    d.selection().selectedIDs = QSet<QUuid>{result.id};
    // The inspector shows the new selection, so exact size acts on its own numbers.
    if (const auto shown = d.selectedObject()) d.syncProps(*shown);
    d.statusText = QStringLiteral("Boolean ") + title;
    d.lastToolAction = QString::fromLatin1(spec.tag);
}

void DesignViewModel::booleanUnionSelection() { runBoolean(*this, {Operation::unite, "Union", "booleanUnion", true}); }

void DesignViewModel::booleanDifferenceSelection() {
    runBoolean(*this, {Operation::subtract, "Difference", "booleanDifference", false});
}

void DesignViewModel::booleanIntersectSelection() {
    runBoolean(*this, {Operation::intersect, "Intersect", "booleanIntersect", true});
}
