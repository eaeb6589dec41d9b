#pragma once
// The design benchmark's page: a mix of objects and the 100 of them a drag moves.
#include "app/design/ops/DesignViewModel.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <random>
#include <vector>

namespace design_bench {

// The mix of objects, `times` over: paths of 50 nodes, texts, circuit parts, two clipped photos.
inline std::vector<VectorObject> makeObjects(int times, QSizeF page, const QString& photoPath) {
    const int kPaths = 1200 * times, kTexts = 400 * times, kParts = 398 * times;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(10, page.width() - 40), uy(10, page.height() - 40), step(-3, 3);
    std::vector<VectorObject> objects;
    for (int i = 0; i < kPaths; ++i) {
        VectorObject o(i % 3 == 0 ? VectorShapeKind::polygon : VectorShapeKind::freehand, 0, 0, 1, 1);
        QPointF at(ux(rng), uy(rng));
        for (int k = 0; k < 50; ++k) {
            o.points << at;
            at += QPointF(step(rng), step(rng));
        }
        const QRectF b = DesignGeometry::bounds(o.points);
        o.x = b.x(), o.y = b.y(), o.width = std::max(b.width(), 1.0), o.height = std::max(b.height(), 1.0);
        o.strokeWidthMM = 0.2 + 0.1 * (i % 4);
        o.fillR = 0.3 + 0.001 * (i % 500), o.fillOpacity = 0.5;
        if (i % 7 == 0) o.name = "Bezier";
        objects.push_back(o);
    }
    for (int i = 0; i < kTexts; ++i) {
        VectorObject o(VectorShapeKind::text, ux(rng), uy(rng), 80, 20);
        o.text = QStringLiteral("Label %1").arg(i);
        if (i % 4 == 0) o.name = "Paragraph";
        objects.push_back(o);
    }
    const CircuitKind kinds[] = {CircuitKind::resistor, CircuitKind::capacitor, CircuitKind::ic,
                                 CircuitKind::voltageSource, CircuitKind::ground};
    for (int i = 0; i < kParts; ++i) {
        const CircuitKind k = kinds[i % 5];
        VectorObject o(VectorShapeKind::circuit, ux(rng), uy(rng), 40, 20);
        o.circuitKind = k;
        o.ports = defaultPorts(k, 8);
        o.refDes = QStringLiteral("X%1").arg(i);
        objects.push_back(o);
    }
    for (const char* clip : {"ellipse", "star"}) {
        VectorObject o(VectorShapeKind::photo, ux(rng), uy(rng), 160, 100);
        o.photoURL = QUrl::fromLocalFile(photoPath);
        o.clipShapeKind = QString::fromLatin1(clip);
        o.name = QStringLiteral("Vessara:") + clip;
        objects.push_back(o);
    }
    // QUILMAR_DESIGN_BENCH_KIND keeps one kind only, to see where the time goes.
    const QString only = qEnvironmentVariable("QUILMAR_DESIGN_BENCH_KIND");
    if (!only.isEmpty())
        std::erase_if(objects, [&](const VectorObject& o) {
            return rawValue(o.kind) != only && !(only == "path" && o.kind == VectorShapeKind::polygon) &&
                   !(only == "path" && o.kind == VectorShapeKind::freehand);
        });
    return objects;
}

inline QString writePhoto(const QString& path) {
    QImage photo(1600, 1000, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient g(0, 0, 1600, 1000);
    g.setColorAt(0, QColor(30, 120, 200));
    g.setColorAt(1, QColor(240, 180, 40));
    p.fillRect(photo.rect(), g);
    p.end();
    photo.save(path);
    return path;
}

// The dragged objects: 100 paths, one that a press can reach (the topmost
// object at one of its points, which few are on a crowded page) and the rest
// spread through the stack, between others above and below them. The press
// on the first drags them all.
inline std::vector<QUuid> chooseMoving(const DesignViewModel& d) {
    std::vector<QUuid> moving;
    QSet<QUuid> movingSet;
    std::vector<const VectorObject*> paths;
    for (const VectorObject& o : d.document().objects)
        if (!o.points.isEmpty()) paths.push_back(&o);
    for (const VectorObject* o : paths) {
        for (const QPointF& p : {o->points[0], o->points[o->points.size() / 2], o->points.back()})
            if (const auto hit = d.hitTest(p); hit && hit->id == o->id) {
                moving.push_back(o->id);
                break;
            }
        if (!moving.empty()) break;
    }
    for (const QUuid& id : moving) movingSet.insert(id);
    const size_t every = std::max<size_t>(1, paths.size() / 100);
    for (size_t i = 0; i < paths.size() && moving.size() < 100; i += every)
        if (!movingSet.contains(paths[i]->id)) {
            moving.push_back(paths[i]->id);
            movingSet.insert(paths[i]->id);
        }
    return moving;
}

}  // namespace design_bench
