// Fill and outline tools, the callout shape and the curve tools' outline width.
#include "app/core/NumberText.h"
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"

#include <QLineF>

#include <cmath>
#include <functional>

namespace {

// Applies the edit only to selected objects that exist in the document, in one mutation; with none
// it does not call mutate at all.
void forSelected(DesignViewModel& d, const std::function<void(VectorObject&)>& edit) {
    const std::vector<int> indices = DesignEdits::selectedIndices(d.document(), d.selectedIDs());
    if (indices.empty()) return;
    d.page().document.mutate([&](VectorDocument& doc) {
        for (int i : indices) edit(doc.objects[size_t(i)]);
    });
}

// With nothing selected, the object under `first`, else under `second`.
void selectUnder(DesignViewModel& d, QPointF first, std::optional<QPointF> second = std::nullopt) {
    // An existing selection always wins; the hit test only fills an empty selection, with a single
    // object.
    if (!d.selectedIDs().isEmpty()) return;
    auto hit = d.hitTest(first);
    if (!hit && second) hit = d.hitTest(*second);
    if (hit) d.selection().selectedIDs = QSet<QUuid>{hit->id};
}

}  // namespace

void DesignViewModel::applyFillToSelection(VectorFillKind kind) {
    if (selectedIDs().isEmpty()) {
        statusText = QStringLiteral("Select object(s) to fill");
        lastToolAction = QStringLiteral("fill:needSelection");
        return;
    }
    struct Fill { double r, g, b; const char* title; const char* tag; };
    // Each fill kind pairs a preset colour with its status title and action tag; any kind other
    // than the first three gets the mesh entry.
    const Fill f = kind == VectorFillKind::solid      ? Fill{0.2, 0.55, 0.95, "Uniform Fill", "fill"}
                   : kind == VectorFillKind::gradient ? Fill{0.15, 0.45, 0.95, "Fountain Fill", "fountainFill"}
                   : kind == VectorFillKind::pattern  ? Fill{0.85, 0.85, 0.9, "Pattern Fill", "patternFill"}
                                                      : Fill{0.9, 0.35, 0.55, "Mesh Fill", "meshFill"};
    forSelected(*this, [&](VectorObject& o) {
        o.fillOpacity = 1.0;
        o.fillKind = kind;
        o.fillR = f.r;
        o.fillG = f.g;
        o.fillB = f.b;
        if (kind == VectorFillKind::mesh)
            o.meshCornerRGB = {0.95, 0.35, 0.45, 0.35, 0.55, 0.95, 0.95, 0.85, 0.25, 0.45, 0.9, 0.55};
    });
    statusText = QString::fromLatin1(f.title) + QStringLiteral(" applied");
    lastToolAction = QString::fromLatin1(f.tag);
}

void DesignViewModel::applyPaintBucketAttributes(QPointF p) {
    lastToolAction = QStringLiteral("paintBucketAttributes");
    selectUnder(*this, p);
    if (selectedIDs().isEmpty()) {
        statusText = QStringLiteral("Attributes Eyedropper \u2014 select object(s)");
        return;
    }
    // Copies each object's outline colour into a solid, fully opaque fill.
    forSelected(*this, [](VectorObject& o) {
        o.fillR = o.strokeR;
        o.fillG = o.strokeG;
        o.fillB = o.strokeB;
        o.fillOpacity = 1.0;
        o.fillKind = VectorFillKind::solid;
    });
    statusText = QStringLiteral("Fill from stroke attributes");
}

void DesignViewModel::applyInteractiveFill(QPointF a, QPointF b) {
    lastToolAction = QStringLiteral("interactiveFill");
    // The drag's end point is tried first and its start second, so an object under either end can
    // be picked.
    selectUnder(*this, b, a);
    if (selectedIDs().isEmpty()) {
        statusText = QStringLiteral("Interactive Fill \u2014 select object then drag");
        return;
    }
    // Strength grows with drag length up to 120 points, e.g. a 60-point drag gives s 0.5: fill
    // 0.425, 0.55, 0.85 at opacity 0.675.
    const double s = std::min(QLineF(a, b).length() / 120, 1.0);
    forSelected(*this, [&](VectorObject& o) {
        o.fillKind = VectorFillKind::gradient;
        o.fillR = 0.15 + 0.55 * s;
        o.fillG = 0.4 + 0.3 * s;
        o.fillB = 0.95 - 0.2 * s;
        o.fillOpacity = 0.35 + 0.65 * s;
    });
    statusText = QString::asprintf("Interactive Fill \u00B7 strength %.0f%%", s * 100);
}

void DesignViewModel::applyInteractiveTransparency(QPointF a, QPointF b) {
    lastToolAction = QStringLiteral("interactiveTransparency");
    selectUnder(*this, b, a);
    if (selectedIDs().isEmpty()) {
        statusText = QStringLiteral("Interactive Transparency \u2014 select object then drag");
        return;
    }
    // Longer drags are more transparent, e.g. 40 points gives 0.6; from 95 points on it holds at
    // the 0.05 floor, so an object never vanishes.
    const double opacity = std::max(1 - QLineF(a, b).length() / 100, 0.05);
    forSelected(*this, [&](VectorObject& o) { o.fillOpacity = opacity; });
    statusText = QString::asprintf("Interactive Transparency \u00B7 %.0f%%", opacity * 100);
}

void DesignViewModel::applyStrokeToSelection() {
    if (selectedIDs().isEmpty()) {
        statusText = QStringLiteral("Select object for Outline");
        lastToolAction = QStringLiteral("stroke:needSelection");
        return;
    }
    const double setting = props_->propStrokeMM();
    // Rejects NaN and infinities before they reach a width.
    if (!std::isfinite(setting)) {
        statusText = QStringLiteral("Outline width must be a finite number");
        return;
    }
    const bool colour = tools_->tool() == DraxelToolboxTool::outlineColor;
    // The applied width is the setting plus 0.05 (colour tool) or 0.1 (pen), at least 0.15, e.g. 0
    // gives 0.15 and 0.5 with the pen gives 0.6; the status reports the unadjusted setting.
    const double width = std::max(setting + (colour ? 0.05 : 0.1), 0.15);
    forSelected(*this, [&](VectorObject& o) {
        o.strokeWidthMM = width;
        o.strokeR = colour ? 0.85 : 0.05;
        o.strokeG = colour ? 0.2 : 0.05;
        o.strokeB = colour ? 0.25 : 0.08;
    });
    if (colour) {
        statusText = QStringLiteral("Outline Color applied");
        lastToolAction = QStringLiteral("outlineColor");
    } else {
        statusText = QStringLiteral("Outline Pen ") + NumberText::shortest(setting) + QStringLiteral(" mm");
        lastToolAction = QStringLiteral("stroke");
    }
}

void DesignViewModel::commitCallout(QPointF a, QPointF b) {
    const double minX = std::min(a.x(), b.x()), minY = std::min(a.y(), b.y());
    // A small or click-sized drag still yields a 40 × 28 body; the frame also reaches 18 points
    // above the body for the tip, e.g. a drag from (100,100) to (110,105) gives a frame at y 82
    // with height 46.
    const double w = std::max(std::abs(b.x() - a.x()), 40.0), h = std::max(std::abs(b.y() - a.y()), 28.0);
    const double maxX = minX + w, maxY = minY + h, midX = minX + w / 2;
    const QPointF tip(midX, minY - 18);
    VectorObject o(VectorShapeKind::freehand, minX, minY - 18, std::max(w, 1.0), std::max(h + 18, 1.0));
    // A closed body path followed by the tip segments, all in one freehand point list.
    o.points = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}, {minX, minY}, tip, {midX - 10, minY}, tip};
    o.fillR = 1.0;
    o.fillG = 1.0;
    o.fillB = 0.85;
    o.fillOpacity = 0.95;
    o.strokeWidthMM = props_->propStrokeMM();
    o.name = QStringLiteral("Callout");
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    selection_->selectedIDs = QSet<QUuid>{o.id};
    statusText = QStringLiteral("Callout shape");
    lastToolAction = QStringLiteral("calloutShapes");
}

double DesignViewModel::brushStrokeMM(DraxelToolboxTool tool, const std::optional<PagePoints>& points) const {
    switch (tool) {
    case DraxelToolboxTool::smartDrawing: return 0.35;
    case DraxelToolboxTool::strovik: return 0.6;
    case DraxelToolboxTool::artisticMedia: {
        // Fewer than two points have no segment to measure, so a fixed 1.2 is used.
        if (!points || points->size() < 2) return 1.2;
        double total = 0;
        for (qsizetype i = 1; i < points->size(); ++i) total += QLineF((*points)[i - 1], (*points)[i]).length();
        const double mean = total / double(points->size() - 1);
        // Wider for densely sampled strokes: a mean segment length of 10 gives 2 − 0.35 = 1.65,
        // and from about 28.6 points on it stays at 1.0.
        return std::max(2.0 - 0.035 * mean, 1.0);
    }
    default: return props_->propStrokeMM();
    }
}
