// Photos on the page, "Vessara" clipping into a container shape, mesh corners.
#include "app/design/ops/DesignObjectEdits.h"
#include "app/design/ops/DesignViewModel.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/geometry/PolygonBooleans.h"
#include "platform/system/SafeFileRead.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

// Places a photo frame centred on the page at 35% of its width and height: on a 612 × 792 pt page
// the frame is 214.2 × 277.2 at (198.9, 257.4). A local file is checked first, and only a notAFile
// result refuses placement. Any other result from the check, and every non-local URL, goes on to
// be placed.
void DesignViewModel::placePhoto(const QUrl& url) {
    const QString name = url.fileName();
    if (url.isLocalFile()) {
        // As the editor's open: a pipe or device would hang the decoder.
        const auto check = SafeFileRead::check(url.toLocalFile(), codecs::kMaxImageFileBytes);
        if (check.problem == SafeFileRead::Problem::notAFile) {
            statusText = QStringLiteral("Can\u2019t place \u201C") + name + QStringLiteral("\u201D \u2014 ") + check.reason;
            return;
        }
    }
    const QSizeF page = document().pageSizePoints();
    const double w = 0.35 * page.width(), h = 0.35 * page.height();
    VectorObject o(VectorShapeKind::photo, (page.width() - w) / 2, (page.height() - h) / 2, w, h);
    o.fillR = 0.9;
    o.fillG = 0.9;
    o.fillB = 0.95;
    o.fillOpacity = 1;
    o.strokeWidthMM = 0.05;
    o.photoURL = url;
    o.name = name;
    // The new object is appended to the end of the document's objects. The local copy o keeps the
    // same id, so the selection and the inspector sync below refer to the stored object.
    page_->document.mutate([&](VectorDocument& d) { d.objects.push_back(o); });
    // The selection becomes just the new photo, and syncProps loads its values into the inspector
    // fields.
    selection_->selectedIDs = QSet<QUuid>{o.id};
    syncProps(o);
    statusText = QStringLiteral("Photo on blank page \u2014 move/resize with Pick");
    lastToolAction = QStringLiteral("placePhoto");
}

void DesignViewModel::vessaraSelection() {
    // Both searches follow the order that selectedObjects() yields. The photo is the first
    // selected photo that has a URL, and the container is the first other object that is not text,
    // a dimension or a photo.
    const std::vector<VectorObject> selected = selectedObjects();
    const VectorObject* photo = nullptr;
    for (const VectorObject& o : selected)
        if (o.kind == VectorShapeKind::photo && o.photoURL) {
            photo = &o;
            break;
        }
    const VectorObject* container = nullptr;
    for (const VectorObject& o : selected) {
        using K = VectorShapeKind;
        if (photo && o.id == photo->id) continue;
        if (o.kind == K::text || o.kind == K::dimension || o.kind == K::photo) continue;
        container = &o;
        break;
    }
    // If either one is missing, only the status and tag change and the document is left untouched.
    if (!photo || !container) {
        statusText = QStringLiteral("Vessara needs a photo + a container shape selected");
        lastToolAction = QStringLiteral("vessara:needPair");
        return;
    }
    const QString kindName = rawValue(container->kind);
    // photo and container point into the local vector selected, so the edits inside mutate reach
    // the document through indices found beforehand. The container is copied into c for use inside
    // the closure.
    const int pi = document().indexOf(photo->id), ci = document().indexOf(container->id);
    const VectorObject c = *container;
    const QUuid photoID = photo->id;
    page_->document.mutate([&](VectorDocument& d) {
        // The photo takes the container's frame and rotation and records the container's id and
        // kind name. vessaraClipOutline later reads these two fields to cut the photo's outline.
        VectorObject& p = d.objects[size_t(pi)];
        p.x = c.x;
        p.y = c.y;
        p.width = c.width;
        p.height = c.height;
        p.rotation = c.rotation;
        p.clipContainerID = c.id;
        p.clipShapeKind = kindName;
        p.name = QStringLiteral("Vessara:") + kindName;
        // The container stays in the document as a faint frame with its fill at 8% opacity.
        VectorObject& frame = d.objects[size_t(ci)];
        frame.fillOpacity = 0.08;
        frame.name = QStringLiteral("VessaraFrame:") + kindName;
    });
    selection_->selectedIDs = QSet<QUuid>{photoID};
    statusText = QStringLiteral("Vessara \u2014 photo inside ") + kindName;
    lastToolAction = QStringLiteral("vessara");
}

void DesignViewModel::extractVessaraSelection() {
    const auto o = selectedObject();
    const int i = o ? document().indexOf(o->id) : -1;
    // The i < 0 test comes first, so o is dereferenced only when an object is selected and found.
    // A photo qualifies by its clip id or by a name starting "Vessara:".
    if (i < 0 || !(o->clipContainerID || o->name.startsWith(QStringLiteral("Vessara:")))) {
        statusText = QStringLiteral("Select a Vessara photo to extract");
        lastToolAction = QStringLiteral("vessaraExtract:none");
        return;
    }
    // Only the clip fields and the name are reset. The photo keeps the container's frame, and the
    // container keeps its 0.08 opacity and its VessaraFrame name.
    page_->document.mutate([&](VectorDocument& d) {
        VectorObject& p = d.objects[size_t(i)];
        p.clipContainerID.reset();
        p.clipShapeKind.reset();
        p.name = QStringLiteral("Photo");
    });
    statusText = QStringLiteral("Vessara extracted");
    lastToolAction = QStringLiteral("vessaraExtract");
}

PagePoints DesignViewModel::vessaraClipOutline(const VectorObject& photo) const {
    // A photo with neither clip field set has no clip, and an empty outline is returned.
    if (!photo.clipShapeKind && !photo.clipContainerID) return {};
    // The container's own shape (its sides, its first vertex) as it is drawn;
    // a container deleted since stands in by its recorded kind.
    VectorObject shape(VectorShapeKind::rectangle, photo.x, photo.y, photo.width, photo.height);
    // When the container still exists, the whole stored object replaces the default rectangle.
    // Otherwise the recorded kind name is parsed onto the rectangle, and a name that doesn't parse
    // leaves it a rectangle.
    const int ci = photo.clipContainerID ? document().indexOf(*photo.clipContainerID) : -1;
    if (ci >= 0) {
        shape = document().objects[size_t(ci)];
    } else if (photo.clipShapeKind) {
        if (auto kind = fromRaw<VectorShapeKind>(*photo.clipShapeKind)) shape.kind = *kind;
    }
    VectorObject mapped = shape;
    mapped.points = DesignGeometry::outlinePoints(shape);
    // The shape's outline is refitted from its own frame into the photo's frame before the cut.
    DesignEdits::reframe(mapped, photo.frame());
    const QRectF f = DesignEdits::normalizedFrame(photo);
    // The frame ring has five points, the first repeated to close it, so the intersect gets a
    // closed rectangle.
    const PagePoints frame{f.bottomLeft(), f.bottomRight(), f.topRight(), f.topLeft(), f.bottomLeft()};
    const auto rings = PolygonBooleans::combine(mapped.points, frame, PolygonBooleans::Operation::intersect);
    PagePoints out;
    for (const auto& r : rings) out += r;  // a convex frame cut of one outline: one ring in practice
    return out;
}

// Adds a step to one corner's colour and turns the object's fill into a mesh. The index is clamped
// to 0–3, so index 2 selects values 6, 7 and 8. Each channel is clamped to 0–1: 0.95 + 0.2 gives
// 1.0.
void DesignViewModel::nudgeMeshCorner(int index, double dr, double dg, double db) {
    const auto o = selectedObject();
    const int i = o ? document().indexOf(o->id) : -1;
    if (i < 0) {
        statusText = QStringLiteral("Select a mesh-filled object");
        return;
    }
    // A non-finite step is refused before any value is computed or written.
    if (!std::isfinite(dr) || !std::isfinite(dg) || !std::isfinite(db)) {
        statusText = QStringLiteral("Mesh corner steps must be finite numbers");
        return;
    }
    std::vector<double> values = o->meshCornerRGB;
    // When fewer than 12 stored values exist, the list is rebuilt from meshCorners(), three values
    // per corner in r, g, b order.
    if (values.size() < 12) {
        values.clear();
        for (const MeshCornerColor& c : o->meshCorners()) values.insert(values.end(), {c.r, c.g, c.b});
    }
    const size_t k = 3 * size_t(std::clamp(index, 0, 3));
    values[k] = std::clamp(values[k] + dr, 0.0, 1.0);
    values[k + 1] = std::clamp(values[k + 1] + dg, 0.0, 1.0);
    values[k + 2] = std::clamp(values[k + 2] + db, 0.0, 1.0);
    page_->document.mutate([&](VectorDocument& d) {
        VectorObject& w = d.objects[size_t(i)];
        w.meshCornerRGB = values;
        w.fillKind = VectorFillKind::mesh;
    });
    // The status shows the index counting from 1.
    statusText = QStringLiteral("Mesh corner %1 adjusted").arg(qint64(index) + 1);
    lastToolAction = QStringLiteral("meshEdit");
}
