/*
 * Builds, edits, compares and serializes CanvasFigureStroke values. Every factory starts from
 * shape, which fills in each style field; lineOrArrow then replaces the points with three, and
 * preview sets a translucent colour and the chosen outline. movePoint and insertPoint change the
 * point list in place. toJson and fromJson convert to and from the project-file object, and
 * fromJson fills any absent optional key from the struct's initial values.
 */
#include "app/editor/figures/FigureStrokeModel.h"

#include "app/core/JsonFields.h"

#include <QJsonArray>

#include <algorithm>

std::vector<double> CanvasFigureStroke::dashPattern() const {
    // The lengths are fixed whatever strokeWidth is, so a dashed stroke of width 4 and one of
    // width 20 both get 8 on and 5 off.
    if (strokeDash) return {8, 5};
    return {};
}

void CanvasFigureStroke::movePoint(int at, QPointF to) {
    if (at < 0 || at >= int(points.size())) return;
    // Clamping keeps a point just inside the image rather than on its edge. For example, a move to
    // (1.2, −0.1) is stored as (0.999, 0.001).
    points[std::size_t(at)] = QPointF(std::clamp(to.x(), 0.001, 0.999), std::clamp(to.y(), 0.001, 0.999));
}

void CanvasFigureStroke::insertPoint(int at, QPointF point) {
    const int count = int(points.size());
    if (count == 0) {
        points.push_back(point);
        return;
    }
    // With 3 points, at = 5 gives min(5, 2) = 2 and at = 0 gives max(0, 1) = 1, so the new point
    // lands between the first and the last. With a single point, the index becomes 1 and the new
    // point is appended after it.
    const int index = std::max(std::min(at, count - 1), 1);
    points.insert(points.begin() + std::min(index, count), point);
}

CanvasFigureStroke CanvasFigureStroke::lineOrArrow(FigureDrawTool kind, QPointF from, QPointF to, double width,
                                                   const RGBAColor& color, bool strokeDash) {
    CanvasFigureStroke f = shape(kind, from, to, width, color, strokeDash);
    // These three points replace shape's two corners. From (0, 0) to (0.4, 0.2), the bend sits at
    // (0.2, 0.1), and movePoint can drag it later.
    f.points = {from, (from + to) / 2, to};
    return f;
}

CanvasFigureStroke CanvasFigureStroke::shape(FigureDrawTool kind, QPointF from, QPointF to, double width,
                                             const RGBAColor& color, bool strokeDash) {
    CanvasFigureStroke f;
    f.points = {from, to};
    f.kind = kind;
    f.colorRed = color.red;
    f.colorGreen = color.green;
    f.colorBlue = color.blue;
    f.colorAlpha = color.alpha;
    f.strokeWidth = width;
    // Each new figure starts with a 1-pixel halo; preview overrides both fields from its own
    // outline width.
    f.showBoundary = true;
    f.boundaryWidth = 1;
    f.strokeDash = strokeDash;
    return f;
}

CanvasFigureStroke CanvasFigureStroke::preview(FigureDrawTool kind, QPointF from, QPointF to, double width,
                                               const RGBAColor& color, bool strokeDash, double outlineWidth) {
    CanvasFigureStroke f = shape(kind, from, to, width, color, strokeDash);
    // Full opacity 1.0 becomes 0.85, which keeps the dragged-out figure translucent.
    f.colorAlpha = color.alpha * 0.85;
    // An outline width of 0 or less turns the halo off, but the width itself is still stored as
    // given.
    f.showBoundary = outlineWidth > 0;
    f.boundaryWidth = outlineWidth;
    return f;
}

bool operator==(const CanvasFigureStroke& a, const CanvasFigureStroke& b) {
    // QPointF's own comparison is fuzzy; figures compare exactly.
    const bool samePoints = std::equal(a.points.begin(), a.points.end(), b.points.begin(), b.points.end(),
                                       [](QPointF p, QPointF q) { return p.x() == q.x() && p.y() == q.y(); });
    // Point lists of different lengths compare unequal, because the four-iterator std::equal
    // checks both ranges. The id is compared too, so two separately made figures that look the
    // same are not equal.
    return a.id == b.id && samePoints && a.kind == b.kind && a.colorRed == b.colorRed &&
           a.colorGreen == b.colorGreen && a.colorBlue == b.colorBlue && a.colorAlpha == b.colorAlpha &&
           a.strokeWidth == b.strokeWidth && a.showBoundary == b.showBoundary && a.boundaryWidth == b.boundaryWidth &&
           a.strokeDash == b.strokeDash;
}

QJsonObject CanvasFigureStroke::toJson() const {
    QJsonObject out;
    out.insert(QLatin1String("id"), JsonFields::uuidText(id));
    QJsonArray list;
    // Each point becomes a two-number array, and both coordinates go through JsonFields::number
    // tagged with the key "points".
    for (const QPointF& p : points) list.append(QJsonArray{JsonFields::number(p.x(), "points"), JsonFields::number(p.y(), "points")});
    out.insert(QLatin1String("points"), list);
    // The kind is written as its raw text, and fromJson turns it back with fromRaw.
    out.insert(QLatin1String("kind"), rawValue(kind));
    out.insert(QLatin1String("colorRed"), JsonFields::number(colorRed, "colorRed"));
    out.insert(QLatin1String("colorGreen"), JsonFields::number(colorGreen, "colorGreen"));
    out.insert(QLatin1String("colorBlue"), JsonFields::number(colorBlue, "colorBlue"));
    out.insert(QLatin1String("colorAlpha"), JsonFields::number(colorAlpha, "colorAlpha"));
    out.insert(QLatin1String("strokeWidth"), JsonFields::number(strokeWidth, "strokeWidth"));
    out.insert(QLatin1String("showBoundary"), showBoundary);
    out.insert(QLatin1String("boundaryWidth"), JsonFields::number(boundaryWidth, "boundaryWidth"));
    out.insert(QLatin1String("strokeDash"), strokeDash);
    return out;
}

CanvasFigureStroke CanvasFigureStroke::fromJson(const QJsonValue& value) {
    using namespace JsonFields;
    const QJsonObject in = asObject(value, "figure");
    CanvasFigureStroke f;
    // Without an "id" key, the fresh UUID from the member initializer is kept.
    if (auto id = optionalUuid(in, "id")) f.id = *id;

    const QJsonValue pointsValue = in.value(QLatin1String("points"));
    // Missing points and points of the wrong type fail with different messages. An empty list
    // passes and yields a figure with no points.
    if (pointsValue.isUndefined()) fail("points", "missing");
    if (!pointsValue.isArray()) fail("points", "not a list of points");
    const QJsonArray list = pointsValue.toArray();
    f.points.reserve(std::size_t(list.size()));
    for (const QJsonValue& item : list) {
        if (!item.isArray()) fail("points", "not a list of points");
        const QJsonArray xy = item.toArray();
        double c[2] = {0, 0};  // a missing coordinate reads as 0; extra ones are ignored
        // So [0.5] reads as (0.5, 0), and [] reads as (0, 0).
        for (int i = 0; i < 2 && i < xy.size(); ++i) {
            if (!xy[i].isDouble()) fail("points", "not a list of numbers");
            c[i] = xy[i].toDouble();
        }
        // Extra entries are not stored but must still be numbers, so [0.1, 0.2, "x"] fails.
        for (int i = 2; i < xy.size(); ++i)
            if (!xy[i].isDouble()) fail("points", "not a list of numbers");
        // Coordinates are taken exactly as written, without the clamping that movePoint applies.
        f.points.emplace_back(c[0], c[1]);
    }

    const QString kindRaw = requiredString(in, "kind");
    const std::optional<FigureDrawTool> kind = fromRaw<FigureDrawTool>(kindRaw);
    // A string that names no FigureDrawTool fails here instead of falling back to the default
    // line.
    if (!kind) fail("kind", "not a figure tool");
    f.kind = *kind;

    // Each style key is optional and independent of the others. A record with only "colorRed"
    // keeps green at 0.2, blue at 0.2 and alpha at 1.0.
    if (auto v = optionalNumber(in, "colorRed")) f.colorRed = *v;
    if (auto v = optionalNumber(in, "colorGreen")) f.colorGreen = *v;
    if (auto v = optionalNumber(in, "colorBlue")) f.colorBlue = *v;
    if (auto v = optionalNumber(in, "colorAlpha")) f.colorAlpha = *v;
    if (auto v = optionalNumber(in, "strokeWidth")) f.strokeWidth = *v;
    if (auto v = optionalBool(in, "showBoundary")) f.showBoundary = *v;
    if (auto v = optionalNumber(in, "boundaryWidth")) f.boundaryWidth = *v;
    if (auto v = optionalBool(in, "strokeDash")) f.strokeDash = *v;
    return f;
}
