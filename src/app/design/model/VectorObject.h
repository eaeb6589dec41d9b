#pragma once
// One object of the design page: a flat record serving every kind the
// designer knows. Geometry is in page points, origin bottom-left, y up; the
// frame's (x, y) is its lower-left corner. Stroke widths are millimetres.

#include "app/core/EnumTable.h"
#include "app/design/model/CircuitKinds.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

enum class VectorShapeKind {
    rectangle, ellipse, polygon, star, line, freehand, text, dimension, photo, graphPaper, spiral, arrow,
    basicShape, connector, extruded, circuit, scaleBar,
};

template <>
struct EnumTraits<VectorShapeKind> {
    static std::span<const EnumCase<VectorShapeKind>> cases();
    static constexpr bool hasSystemImage = false;
};

enum class VectorFillKind { solid, gradient, pattern, mesh };

template <>
struct EnumTraits<VectorFillKind> {
    static std::span<const EnumCase<VectorFillKind>> cases();
    static constexpr bool hasSystemImage = false;
};

// A list of page points. Compared exactly (QPointF's own == is fuzzy).
using PagePoints = QList<QPointF>;
bool samePoints(const PagePoints& a, const PagePoints& b);

struct MeshCornerColor {
    double r = 0, g = 0, b = 0;
    friend bool operator==(const MeshCornerColor&, const MeshCornerColor&) = default;
};

struct VectorObject {
    QUuid id = QUuid::createUuid();
    VectorShapeKind kind = VectorShapeKind::rectangle;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double rotation = 0;  // degrees about the frame centre; drawing only
    double fillR = 0.9;
    double fillG = 0.9;
    double fillB = 0.95;
    double fillOpacity = 1.0;
    VectorFillKind fillKind = VectorFillKind::solid;
    double strokeR = 0;
    double strokeG = 0;
    double strokeB = 0;
    double strokeWidthMM = 0.1;
    std::int64_t sides = 6;  // polygon corners, star points, table rows
    QString text;
    PagePoints points;  // absolute page points
    std::optional<QUrl> photoURL;
    QString name = QStringLiteral("Object");
    bool locked = false;
    std::optional<CircuitKind> circuitKind;
    std::vector<CircuitPort> ports;
    std::vector<double> meshCornerRGB;  // four RGB triples when it holds 12 or more
    QString circuitParamsJSON;
    QString refDes;
    std::optional<QUuid> wireFromObjectID;
    std::optional<QUuid> wireFromPortID;
    std::optional<QUuid> wireToObjectID;
    std::optional<QUuid> wireToPortID;
    std::optional<QUuid> clipContainerID;
    std::optional<QString> clipShapeKind;
    // Where each closed ring after the first begins in `points` (a combined
    // outline: islands, holes); empty for a single path. Drawn and cut as
    // separate rings, never joined by a segment.
    std::vector<std::int64_t> ringStarts;

    // An object of the kind on the frame, every other field at its default.
    VectorObject(VectorShapeKind kind, double x, double y, double width, double height);

    // As stored, not normalised.
    QRectF frame() const { return QRectF(x, y, width, height); }
    // Rotation is not applied.
    QPointF portPagePoint(const CircuitPort& port) const;
    // The four corner colours of the mesh fill.
    std::array<MeshCornerColor, 4> meshCorners() const;

    // All fields, exactly.
    friend bool operator==(const VectorObject& a, const VectorObject& b);
};
