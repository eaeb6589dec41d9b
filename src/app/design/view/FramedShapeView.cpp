/*
 * Paints one framed vector object in its own frame space, and supplies the shape helpers that this
 * painting uses. paint() applies the object's local-to-layer transform and then, by kind, fills
 * and strokes an outline, draws laid-out text, or draws a photo masked to its clip. Mesh and
 * pattern fills add overlays masked to the fill shape. A selected object gets a dashed border and,
 * for mesh fills, four corner handles. Frame size, transform and text measures are forwarded from
 * PageText, and the outline helpers build paths in a frame whose origin is its top-left corner.
 */
#include "app/design/view/FramedShapeView.h"

#include "app/core/KVTheme.h"
#include "app/design/export/PageTextLayout.h"
#include "app/design/view/ClipShapes.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace FramedShapeView {

namespace {

// Each channel is clamped to 0..1 before conversion, so out-of-range object colours saturate
// instead of wrapping.
QColor rgb(double r, double g, double b, double a = 1) {
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)), float(std::clamp(a, 0.0, 1.0)));
}

QPen solidPen(const QColor& c, double w) {
    QPen pen(c, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// Qt reads a dash pattern in multiples of the pen width, so dividing by w gives lengths in pixels.
// For example, w = 1.5 with 4 on and 3 off gives {2.67, 2}.
QPen dashedPen(const QColor& c, double w, double on, double off) {
    QPen pen = solidPen(c, w);
    pen.setDashPattern({on / w, off / w});
    return pen;
}

// Paints `content` clipped to `shape` with antialiased edges: the raster
// engine's clip path is hard-edged, a mask is not.
void paintMasked(QPainter& p, const QPainterPath& shape, const std::function<void(QPainter&)>& content) {
    const QTransform t = p.transform();
    // The shape's device-space bounds, grown by one pixel for the antialiased edge and cut to the
    // device. The layer covers only this rectangle.
    QRect device = t.mapRect(shape.boundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (p.device()) device &= QRect(0, 0, p.device()->width(), p.device()->height());
    // Nothing is drawn when the shape falls outside the device.
    if (device.isEmpty()) return;
    QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        // The shift makes layer pixel (0, 0) the device's top-left corner of the rectangle, so
        // content lands where it would on the device.
        lp.setTransform(t * QTransform::fromTranslate(-device.x(), -device.y()));
        content(lp);
        // The mask covers every pixel, so what lies outside the shape is cleared too.
        QImage mask(device.size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing, true);
            mp.setTransform(lp.transform());
            mp.fillPath(shape, Qt::black);
        }
        lp.resetTransform();
        // DestinationIn keeps the layer's pixels scaled by the mask's alpha, so the soft mask edge
        // gives the content a soft edge.
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(0, 0, mask);
    }
    p.save();
    // The layer is already in device pixels, so it is drawn without the object's transform.
    p.resetTransform();
    p.drawImage(device.topLeft(), layer);
    p.restore();
}

void meshOverlay(QPainter& p, const VectorObject& o, QSizeF f) {
    const auto corners = o.meshCorners();
    const double w = f.width(), h = f.height();
    // The quarters run top-left, top-right, bottom-left, bottom-right, the same order
    // meshHandleCentre uses for corner i.
    const QRectF quarters[4] = {QRectF(0, 0, w / 2, h / 2), QRectF(w / 2, 0, w / 2, h / 2),
                                QRectF(0, h / 2, w / 2, h / 2), QRectF(w / 2, h / 2, w / 2, h / 2)};
    for (int i = 0; i < 4; ++i)
        p.fillRect(quarters[i], rgb(corners[size_t(i)].r, corners[size_t(i)].g, corners[size_t(i)].b, o.fillOpacity));
}

void patternOverlay(QPainter& p, const VectorObject& o, QSizeF f) {
    // The dark cells are 22% of the fill opacity.
    const QColor dark = QColor::fromRgbF(0, 0, 0, float(std::clamp(o.fillOpacity * 0.22, 0.0, 1.0)));
    for (const QRectF& cell : patternCells(f)) p.fillRect(cell, dark);
}

void meshHandles(QPainter& p, QSizeF f) {
    for (int i = 0; i < 4; ++i) {
        const QPointF c = meshHandleCentre(f, i);
        const QRectF circle(c.x() - 4.5, c.y() - 4.5, 9, 9);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(circle);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(KVTheme::accent(), 1.5));
        // The ring is inset by half its pen width, so it stays inside the 9-pixel white disc.
        p.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
    }
}

}  // namespace

QSizeF frameSize(const VectorObject& o) { return PageText::frameSize(o); }

QTransform localToLayer(const VectorObject& o, double pageHeight) { return PageText::localToLayer(o, pageHeight); }

QPainterPath polygonOutline(QSizeF frame, long long sides, bool star) {
    // The side count is clamped to 3..1000. A star doubles the vertices and puts every odd one at
    // 0.45 of the outer radius.
    const long long n = std::clamp<long long>(sides, 3, 1000);
    const long long count = star ? 2 * n : n;
    const double w = frame.width(), h = frame.height();
    QPainterPath path;
    for (long long i = 0; i < count; ++i) {
        const double a = 2 * M_PI * double(i) / double(count) - M_PI / 2;
        const double f = star && i % 2 == 1 ? 0.45 : 1.0;
        // y is flipped, so the first vertex (a = −π/2) sits at (w/2, h). For example, a 100×100
        // frame with 4 sides gives (50, 100), (100, 50), (50, 0) and (0, 50).
        const QPointF v(w / 2 + (w / 2) * std::cos(a) * f, h - (h / 2 + (h / 2) * std::sin(a) * f));
        if (i == 0) path.moveTo(v);
        else path.lineTo(v);
    }
    path.closeSubpath();
    return path;
}

QPainterPath contentShape(const VectorObject& o, QSizeF f) {
    using K = VectorShapeKind;
    QPainterPath path;
    switch (o.kind) {
    case K::ellipse: path.addEllipse(QRectF(QPointF(0, 0), f)); break;
    case K::polygon: case K::star: case K::spiral: case K::scaleBar:
        return polygonOutline(f, o.sides, o.kind == K::star);
    // These kinds have no fill outline, so they return an empty path.
    case K::text: case K::dimension: case K::photo: break;
    default: path.addRect(QRectF(QPointF(0, 0), f)); break;
    }
    return path;
}

bool isParagraph(const VectorObject& o) { return PageText::isParagraph(o); }

double textPointSize(const VectorObject& o) { return PageText::askedSize(o); }

int textLineLimit(const VectorObject& o) { return PageText::lineLimit(o); }

bool isPathGlyph(const VectorObject& o) { return PageText::isPathGlyph(o); }

QRectF textRoom(const VectorObject& o) { return PageText::room(o); }

TextFit fitText(const QString& text, double pointSize, int lineLimit, QSizeF room) {
    const PageText::Fit f = PageText::fit(text, pointSize, lineLimit, room);
    // Repacks PageText's result field for field.
    return {f.pointSize, f.lines, f.cut};
}

QString photoClipKind(const VectorObject& o) {
    // An explicit clip kind wins. Otherwise the last colon-separated piece of the name is used,
    // lower-cased: "X:Star" gives "star", and a name with no pieces gives an empty kind, which
    // photoClip treats as a rectangle.
    if (o.clipShapeKind) return o.clipShapeKind->toLower();
    const QStringList pieces = o.name.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last().toLower();
}

QPainterPath photoClip(const VectorObject& o, QSizeF f, const PagePoints& container, double pageHeight) {
    const QRectF r(QPointF(0, 0), f);
    // With at least three points, the container's page points are moved into frame space. The
    // frame is centred on the object's centre, and page y is flipped by pageHeight before the
    // frame's top is subtracted.
    if (container.size() >= 3) {
        // The container's outline as drawn, in this frame's space (unturned:
        // photo and container share their angle).
        const QSizeF size = frameSize(o);
        const double left = o.x + o.width / 2 - size.width() / 2;
        const double top = pageHeight - (o.y + o.height / 2) - size.height() / 2;
        QPainterPath path;
        path.moveTo(container[0].x() - left, pageHeight - container[0].y() - top);
        for (qsizetype i = 1; i < container.size(); ++i)
            path.lineTo(container[i].x() - left, pageHeight - container[i].y() - top);
        path.closeSubpath();
        return path;
    }
    const QString kind = photoClipKind(o);
    QPainterPath path;
    if (kind == QStringLiteral("ellipse") || kind == QStringLiteral("circle") || kind == QStringLiteral("oval")) {
        path.addEllipse(r);
    } else if (kind == QStringLiteral("star")) {
        // Stars get at least 5 points and polygons at least 3, whatever o.sides holds.
        return ClipShapes::starClip(r, std::max<long long>(o.sides, 5));
    } else if (kind == QStringLiteral("polygon") || kind == QStringLiteral("triangle") ||
               kind == QStringLiteral("hexagon")) {
        return ClipShapes::polygonClip(r, std::max<long long>(o.sides, 3));
    } else if (kind == QStringLiteral("roundedrect") || kind == QStringLiteral("rounded")) {
        // The radius is 20% of the shorter side, but never under 4: a 100×50 photo gives 10.
        const double radius = std::max(std::min(o.width, o.height) * 0.2, 4.0);
        path.addRoundedRect(r, radius, radius);
    } else {
        path.addRect(r);
    }
    return path;
}

bool hasVessaraFrame(const VectorObject& o) {
    return o.clipContainerID.has_value() || o.name.startsWith(QStringLiteral("Vessara:"));
}

// An eighth of the shorter side, but at least 4: a 200×80 frame gives 10.
double patternCellSide(QSizeF f) { return std::max(std::min(f.width(), f.height()) * 0.125, 4.0); }

std::vector<QRectF> patternCells(QSizeF f) {
    std::vector<QRectF> cells;
    const double w = f.width(), h = f.height();
    if (h <= 0 || w <= 0) return cells;
    const double cell = patternCellSide(f);
    // A checkerboard of the cells where r + c is even. The last row and column may run past the
    // frame, and the mask in paint() cuts them off.
    for (int r = 0; r * cell < h; ++r)
        for (int c = 0; c * cell < w; ++c)
            if ((r + c) % 2 == 0) cells.emplace_back(c * cell, r * cell, cell, cell);
    return cells;
}

QPointF meshHandleCentre(QSizeF f, int i) {
    // Each handle sits 6 units in from its corner: even i on the left, i below 2 at the top.
    return {i % 2 == 0 ? 6.0 : f.width() - 6, i < 2 ? 6.0 : f.height() - 6};
}

void paint(QPainter& p, const VectorObject& o, const Context& c) {
    using K = VectorShapeKind;
    const QSizeF f = frameSize(o);
    const QRectF frame(QPointF(0, 0), f);
    const double sw = c.strokeW;
    const QColor stroke = rgb(o.strokeR, o.strokeG, o.strokeB);
    p.save();
    // Combined with the painter's current transform rather than replacing it.
    p.setTransform(localToLayer(o, c.pageHeight), true);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    auto overlays = [&](const QPainterPath& shape) {
        if (o.fillKind == VectorFillKind::mesh) paintMasked(p, shape, [&](QPainter& lp) { meshOverlay(lp, o, f); });
        if (o.fillKind == VectorFillKind::pattern)
            paintMasked(p, shape, [&](QPainter& lp) { patternOverlay(lp, o, f); });
    };
    switch (o.kind) {
    case K::ellipse: {
        QPainterPath shape;
        shape.addEllipse(frame);
        p.fillPath(shape, ClipShapes::framedFill(o, frame));
        QPainterPath edge;
        // Inset by half the stroke, so the whole stroke lies inside the frame.
        edge.addEllipse(frame.adjusted(sw / 2, sw / 2, -sw / 2, -sw / 2));
        p.strokePath(edge, solidPen(stroke, sw));
        overlays(shape);
        break;
    }
    case K::polygon: case K::star: case K::spiral: case K::scaleBar: {
        const QPainterPath shape = polygonOutline(f, o.sides, o.kind == K::star);
        p.fillPath(shape, ClipShapes::framedFill(o, frame));
        // The star or polygon outline is stroked on the path itself, so half the stroke falls
        // outside it.
        p.strokePath(shape, solidPen(stroke, sw));
        overlays(shape);
        break;
    }
    case K::line: case K::freehand: case K::arrow: case K::connector: {
        QPainterPath edge;
        // Line-like kinds get no fill, only their frame rectangle stroked.
        edge.addRect(frame);
        p.strokePath(edge, solidPen(stroke, sw));
        break;
    }
    case K::text: case K::dimension: {
        // The layout the laser files write, so they hold what is shown here.
        const std::shared_ptr<const PageText::Layout> laid = PageText::layout(o);
        p.save();
        p.setClipRect(laid->room, Qt::IntersectClip);
        p.setPen(stroke);
        p.translate(laid->origin);
        // Scales the layout's own units down to points, then draws only the lines the layout keeps
        // (shownLines).
        p.scale(1 / laid->unitsPerPoint, 1 / laid->unitsPerPoint);
        for (int i = 0; i < laid->shownLines; ++i) laid->laid->lineAt(i).draw(&p, QPointF(0, 0));
        p.restore();
        break;
    }
    case K::photo: {
        const QPainterPath clip = photoClip(o, f, c.containerOutline, c.pageHeight);
        const QRectF device = p.transform().mapRect(frame);
        // The picture is asked for at the frame's larger side in device pixels, rounded up.
        // Without a callback, or with a null image, a translucent grey placeholder fills the
        // frame.
        const int edge = int(std::ceil(std::max(device.width(), device.height())));
        const QImage picture = c.picture ? c.picture(o, edge) : QImage();
        paintMasked(p, clip, [&](QPainter& lp) {
            if (picture.isNull()) {
                lp.fillRect(frame, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.3f));
                return;
            }
            // Covers the frame, aspect kept, centred; the clip cuts the rest.
            const double scale = std::max(f.width() / picture.width(), f.height() / picture.height());
            const QSizeF drawn(picture.width() * scale, picture.height() * scale);
            lp.drawImage(QRectF(QPointF((f.width() - drawn.width()) / 2, (f.height() - drawn.height()) / 2), drawn),
                         picture);
        });
        if (hasVessaraFrame(o)) {
            QPainterPath border;
            border.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            p.strokePath(border, dashedPen(KVTheme::withOpacity(KVTheme::accent(), 0.55), 1, 3, 2));
        }
        break;
    }
    default: {
        QPainterPath shape;
        shape.addRect(frame);
        p.fillPath(shape, ClipShapes::framedFill(o, frame));
        QPainterPath edge;
        edge.addRect(frame.adjusted(sw / 2, sw / 2, -sw / 2, -sw / 2));
        p.strokePath(edge, solidPen(stroke, sw));
        overlays(shape);
        break;
    }
    }
    // Handles are drawn only for the kinds whose fill goes through overlays().
    if (o.fillKind == VectorFillKind::mesh && c.selected && o.kind != K::text && o.kind != K::photo &&
        o.kind != K::dimension && o.kind != K::line && o.kind != K::freehand && o.kind != K::arrow &&
        o.kind != K::connector)
        meshHandles(p, f);
    if (c.selected) {
        QPainterPath border;
        // Inset by 0.75, half of the 1.5 pen, so the dashed border stays inside the frame.
        border.addRect(frame.adjusted(0.75, 0.75, -0.75, -0.75));
        p.strokePath(border, dashedPen(KVTheme::accent(), 1.5, 4, 3));
    }
    p.restore();
}

}  // namespace FramedShapeView
