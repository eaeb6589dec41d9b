// The inspector's exact size, the scale-bar length, measurement labels and
// ruler guidelines: where typed units meet page points.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/model/PageLimits.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

using Field = DesignViewModel::ExactSizeField;

// int(field) indexes the names and, in applyExactSizeFromProps, the typed values, so the fields
// must run x, y, width, height as 0–3. X and Y are judged as positions and W and H as sizes. An
// empty string means accepted.
QString exactSizeRefusal(Field field, double value, DesignUnit unit) {
    static const char* const names[] = {"X", "Y", "W", "H"};
    const bool position = field == Field::x || field == Field::y;
    return PageLimits::refusal(QString::fromLatin1(names[int(field)]), value, unit,
                               position ? PageLimits::Quantity::position : PageLimits::Quantity::size);
}

}  // namespace

// A refused value is never stored. An accepted one goes only into the inspector field, and the
// object changes only when applyExactSizeFromProps runs.
bool DesignViewModel::typeExactSize(ExactSizeField field, double value) {
    const QString refused = exactSizeRefusal(field, value, document().unit);
    if (!refused.isEmpty()) return refuseTyped(refused);
    Published<double>* const targets[] = {&props_->propX, &props_->propY, &props_->propW, &props_->propH};
    *targets[int(field)] = value;
    static const char* const names[] = {"X", "Y", "W", "H"};
    // acceptTyped only rewrites the status when the previous action was a refusal.
    acceptTyped(QString::fromLatin1(names[int(field)]), value, title(document().unit));
    return true;
}

// The stroke is typed and checked in millimetres whatever the document's unit is.
bool DesignViewModel::typeStroke(double mm) {
    const QString refused = PageLimits::strokeRefusal(mm);
    if (!refused.isEmpty()) return refuseTyped(refused);
    props_->propStrokeMM = mm;
    acceptTyped(QStringLiteral("Stroke"), mm, QStringLiteral("mm"));
    return true;
}

namespace {

bool starTool(DraxelToolboxTool t) { return t == DraxelToolboxTool::star || t == DraxelToolboxTool::complexStar; }

}  // namespace

std::int64_t DesignViewModel::sidesDrawn() const {
    const std::int64_t sides = props_->polygonSides();
    // Star tools raise the count to kMinStarPoints when drawing, while the stored count stays as
    // typed.
    return starTool(tools_->tool()) ? std::max(sides, DesignGeometry::kMinStarPoints) : sides;
}

// The value is rounded before the range check, so 4.6 is taken as 5. The lowest count allowed
// depends on whether a star tool is active. The refusal message quotes the value as typed, or
// "(not a number)" for NaN and infinities.
bool DesignViewModel::typeSides(double sides) {
    const std::int64_t lowest = starTool(tools_->tool()) ? DesignGeometry::kMinStarPoints : DesignGeometry::kMinSides;
    const double whole = std::round(sides);
    if (!std::isfinite(sides) || whole < double(lowest) || whole > double(DesignGeometry::kMaxSides)) {
        statusText = QStringLiteral("Sides %1 refused: it must be %2 to %3")
                         .arg(std::isfinite(sides) ? QString::number(sides, 'g', 10) : QStringLiteral("(not a number)"))
                         .arg(lowest)
                         .arg(DesignGeometry::kMaxSides);
        lastToolAction = QStringLiteral("sidesRefused");
        return false;
    }
    props_->polygonSides = std::int64_t(whole);
    // The status changes only to replace an earlier refusal; an ordinary accepted entry is silent.
    if (lastToolAction() == QLatin1String("sidesRefused")) {
        statusText = QStringLiteral("Sides %1").arg(std::int64_t(whole));
        lastToolAction = QStringLiteral("sidesTyped");
    }
    return true;
}

bool DesignViewModel::refuseTyped(const QString& refusal) {
    statusText = refusal;
    // This tag is what acceptTyped looks for to know that a refusal message is on show.
    lastToolAction = QStringLiteral("exactSizeRefused");
    return false;
}

void DesignViewModel::acceptTyped(const QString& name, double value, const QString& unit) {
    // A refusal speaks of the field's last entry; a valid one replaces it.
    if (lastToolAction() != QLatin1String("exactSizeRefused")) return;
    statusText = QStringLiteral("%1 %2 %3 \u2014 Apply Exact Size to apply").arg(name, QString::number(value, 'g', 10), unit);
    lastToolAction = QStringLiteral("exactSizeTyped");
}

// The checks run in order: a selection, all five values finite, each frame field in range, then
// the stroke. Any failure returns before the single mutate, so the object is left unchanged.
void DesignViewModel::applyExactSizeFromProps() {
    const auto target = selectedObject();
    const int index = target ? document().indexOf(target->id) : -1;
    if (index < 0) {
        statusText = QStringLiteral("Select an object for exact size");
        return;
    }
    const DesignPropsPart& f = *props_;
    const double typed[] = {f.propX(), f.propY(), f.propW(), f.propH(), f.propStrokeMM()};
    if (!std::all_of(std::begin(typed), std::end(typed), [](double v) { return std::isfinite(v); })) {
        statusText = QStringLiteral("Exact size needs finite numbers");
        return;
    }
    const DesignUnit u = document().unit;
    for (Field field : {Field::x, Field::y, Field::width, Field::height}) {
        const QString refused = exactSizeRefusal(field, typed[int(field)], u);
        if (refused.isEmpty()) continue;
        refuseTyped(refused);
        return;
    }
    if (const QString refused = PageLimits::strokeRefusal(f.propStrokeMM()); !refused.isEmpty()) {
        refuseTyped(refused);
        return;
    }
    // The typed values are converted to points, and width and height are floored at 0.1 pt after
    // conversion.
    const QRectF to(toPoints(u, f.propX()), toPoints(u, f.propY()), std::max(toPoints(u, f.propW()), 0.1),
                    std::max(toPoints(u, f.propH()), 0.1));
    // The points follow the frame, so a path and its frame never disagree.
    page_->document.mutate([&](VectorDocument& d) {
        VectorObject& o = d.objects[size_t(index)];
        DesignEdits::reframe(o, to);
        o.strokeWidthMM = f.propStrokeMM();
    });
    // The fields show what the object now holds, clamps included.
    syncProps(document().objects[size_t(index)]);
    // Report the frame as applied, after the clamp to 0.1 pt.
    statusText = QString::asprintf("Exact size %.3f \u00D7 %.3f ", fromPoints(u, to.width()), fromPoints(u, to.height())) +
                 title(u);
    lastToolAction = QStringLiteral("exactSize");
}

void DesignViewModel::updateScaleBarLength(double lengthMM) {
    if (!std::isfinite(lengthMM)) {
        statusText = QStringLiteral("Scale bar length must be a finite number");
        return;
    }
    // A non-finite length or one above kMaxPageMM is refused. Otherwise the length is floored at
    // 0.1 mm, so 0 or a negative value becomes 0.1.
    if (lengthMM > PageLimits::kMaxPageMM) {
        statusText = PageLimits::refusal(QStringLiteral("Scale bar"), lengthMM, DesignUnit::millimeters,
                                         PageLimits::Quantity::size);
        return;
    }
    props_->scaleBarLengthMM = std::max(lengthMM, 0.1);
    const auto target = selectedObject();
    // The stored length changes even with no scale bar selected. Geometry is rebuilt only when the
    // selected object is a scale bar.
    if (!target || target->kind != VectorShapeKind::scaleBar) return;
    const int index = document().indexOf(target->id);
    // The rebuilt bar is anchored at its first point, or at the frame's origin when it has no
    // points.
    const QPointF origin = target->points.isEmpty() ? QPointF(target->x, target->y) : target->points.front();
    const PagePoints points = DesignGeometry::scaleBarPoints(origin, props_->scaleBarLengthMM(), 5);
    // The frame is reset to the bounds of the new points, so the frame and the points agree.
    const QRectF b = DesignGeometry::bounds(points);
    const QString label = scaleBarLabel(props_->scaleBarLengthMM());
    page_->document.mutate([&](VectorDocument& d) {
        VectorObject& o = d.objects[size_t(index)];
        o.points = points;
        o.x = b.x();
        o.y = b.y();
        o.width = b.width();
        o.height = b.height();
        o.text = label;
    });
    statusText = QStringLiteral("Scale bar ") + label;
    lastToolAction = QStringLiteral("scaleBarEdit");
}

QString DesignViewModel::scaleBarLabel(double mm) const {
    const DesignUnit u = document().unit;
    // In millimetres the label is "12.50 mm". Any other unit shows three decimals of the converted
    // length, then its title and the millimetres in brackets, as in 25.4 mm becoming "1.000
    // <title> (25.40 mm)" for a unit 25.4 mm long.
    if (u == DesignUnit::millimeters) return QString::asprintf("%.2f mm", mm);
    return QString::asprintf("%.3f ", fromMM(u, mm)) + title(u) + QString::asprintf(" (%.2f mm)", mm);
}

QString DesignViewModel::distanceLabel(QPointF a, QPointF b) const {
    // The straight-line distance in points is converted to millimetres and then labelled like a
    // scale bar.
    return scaleBarLabel(pointsToMM(QLineF(a, b).length()));
}

void DesignViewModel::addGuideline(GuidelineOrientation orientation, std::optional<double> positionMM) {
    const bool vertical = orientation == GuidelineOrientation::vertical;
    // Without a position, a guide goes to the page's middle: a vertical guide on a 210 mm wide
    // page lands at 105 mm.
    const double mm = positionMM.value_or(vertical ? document().pageWidthMM / 2 : document().pageHeightMM / 2);
    Guideline g;
    g.orientation = orientation;
    g.positionMM = mm;
    page_->document.mutate([&](VectorDocument& d) { d.guidelines.push_back(g); });
    statusText = QString::asprintf(vertical ? "Vertical guide @ %.2f mm" : "Horizontal guide @ %.2f mm", mm);
    lastToolAction = QStringLiteral("guide");
}

void DesignViewModel::addGuidelineFromRulerDrag(GuidelineOrientation orientation, QPointF p) {
    // A vertical guide takes the drag's x and a horizontal one its y, converted from points to
    // millimetres.
    const double coordinate = orientation == GuidelineOrientation::vertical ? p.x() : p.y();
    addGuideline(orientation, pointsToMM(coordinate));
}
