// The design page's artboard with 2000 mixed objects (paths of 50 nodes,
// texts, circuit parts and two clipped photos) in a 1000 x 700 area, and the
// same mix ten times over (20000). QGraphicsView paints the same scene beside
// it: items for every object in the same page transform. Each side does the
// same work on the same visible area with the same kind of damage; the
// peer also draws what ours draws around the 100 selected paths (node
// handles, a dashed box) and, during the drag, the same dynamic guides:
// - repaint: the whole area, after a pan by one pixel (what each side keeps
//   between frames it may use); the first repaint, nothing kept, apart;
// - drag step: 100 objects moved by 1.5 points (ours through the gesture
//   engine, selection chrome, wires and dynamic guides included), then the
//   area they covered before and cover now is painted;
// - drag onwards: the same drag, onwards by one screen pixel a step as a
//   pointer moves (no peer row: a figure of ours alone), with the slowest
//   steps over every run and the first steps of a drag apart;
// - add: one rectangle drawn with the rectangle tool onto a page of 2000,
//   then its area painted (the peer adds one rect item).
// Run it also under `taskset -c 0,1`.
// libvips is linked into every benchmark program; this one does not use it.
#include "app/core/KVTheme.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/DesignArtboard.h"
#include "app/design/view/DesignPhotoCache.h"
#include "platform/tasks/WorkExecutor.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int kAreaW = 1000, kAreaH = 700;


struct Scene {
    QTemporaryDir dir;
    InlineWorkExecutor work;
    std::unique_ptr<DesignViewModel> design;
    std::unique_ptr<DesignPhotoCache> photos;
    std::unique_ptr<DesignArtboard> board;
    std::vector<QUuid> moving;
    // The peer.
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<QGraphicsView> view;
    std::vector<QGraphicsItem*> movingItems;
    QGraphicsItem* pageItem = nullptr;
    QImage target{kAreaW, kAreaH, QImage::Format_ARGB32_Premultiplied};
};

Scene* build(int times) {
    {
        const int kPaths = 1200 * times, kTexts = 400 * times, kParts = 398 * times;
        auto* s = new Scene;
        s->design = std::make_unique<DesignViewModel>();
        DesignViewModel& d = *s->design;
        d.newBlankPage(DesignPagePreset::laser300x200);
        const QSizeF page = d.document().pageSizePoints();
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> ux(10, page.width() - 40), uy(10, page.height() - 40), step(-3, 3);
        const QString photoPath = s->dir.filePath("photo.png");
        QImage photo(1600, 1000, QImage::Format_RGB32);
        {
            QPainter p(&photo);
            QLinearGradient g(0, 0, 1600, 1000);
            g.setColorAt(0, QColor(30, 120, 200));
            g.setColorAt(1, QColor(240, 180, 40));
            p.fillRect(photo.rect(), g);
        }
        photo.save(photoPath);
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
        d.page().document.mutate([&](VectorDocument& doc) { doc.objects = objects; });
        // The dragged objects: 100 paths, one that a press can reach (the
        // topmost object at one of its points, which few are on a crowded
        // page) and the rest spread through the stack, between others above
        // and below them. The press on the first drags them all.
        QSet<QUuid> movingSet;
        std::vector<const VectorObject*> paths;
        for (const VectorObject& o : objects)
            if (!o.points.isEmpty()) paths.push_back(&o);
        for (const VectorObject* o : paths) {
            for (const QPointF& p : {o->points[0], o->points[o->points.size() / 2], o->points.back()})
                if (const auto hit = d.hitTest(p); hit && hit->id == o->id) {
                    s->moving.push_back(o->id);
                    break;
                }
            if (!s->moving.empty()) break;
        }
        for (const QUuid& id : s->moving) movingSet.insert(id);
        const size_t every = std::max<size_t>(1, paths.size() / 100);
        for (size_t i = 0; i < paths.size() && s->moving.size() < 100; i += every)
            if (!movingSet.contains(paths[i]->id)) {
                s->moving.push_back(paths[i]->id);
                movingSet.insert(paths[i]->id);
            }
        d.selection().selectedIDs = QSet<QUuid>(s->moving.begin(), s->moving.end());
        d.selectTool(DraxelToolboxTool::pick);
        d.setSnapToGrid(false);

        s->photos = std::make_unique<DesignPhotoCache>(s->work);
        s->board = std::make_unique<DesignArtboard>(d, s->photos.get());
        s->board->resize(kAreaW, kAreaH);
        s->board->render(&s->target);  // decodes the photos once

        // The same scene as QGraphicsView items, in the same page transform.
        const ArtboardGeometry g = s->board->geometry();
        s->scene = std::make_unique<QGraphicsScene>(QRectF(0, 0, page.width(), page.height()));
        s->scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
        s->pageItem = s->scene->addRect(QRectF(0, 0, page.width(), page.height()), Qt::NoPen, Qt::white);
        s->pageItem->setZValue(-2);
        const double H = page.height();
        for (size_t i = 0; i < objects.size(); ++i) {
            const VectorObject& o = objects[i];
            QGraphicsItem* item = nullptr;
            if (o.kind == VectorShapeKind::polygon || o.kind == VectorShapeKind::freehand) {
                QPainterPath path;
                path.moveTo(o.points[0].x(), H - o.points[0].y());
                for (qsizetype k = 1; k < o.points.size(); ++k) path.lineTo(o.points[k].x(), H - o.points[k].y());
                if (o.kind == VectorShapeKind::polygon) path.closeSubpath();
                auto* p = s->scene->addPath(path, QPen(Qt::black, objectStrokeWidth(o), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
                                            o.kind == VectorShapeKind::polygon ? QBrush(QColor::fromRgbF(float(o.fillR), 0.9f, 0.95f, 0.5f)) : QBrush());
                item = p;
            } else if (o.kind == VectorShapeKind::text) {
                auto* t = s->scene->addSimpleText(o.text);
                t->setPos(o.x + 4, H - o.y - o.height + 4);
                item = t;
            } else if (o.kind == VectorShapeKind::circuit) {
                auto* r = s->scene->addRect(QRectF(0, 0, o.width, o.height), QPen(Qt::black, 0.5), QColor(230, 230, 240));
                r->setPos(o.x, H - o.y - o.height);
                for (const CircuitPort& port : o.ports) {
                    auto* dot = new QGraphicsEllipseItem(port.nx * o.width - 3, (1 - port.ny) * o.height - 3, 6, 6, r);
                    dot->setBrush(QColor(64, 242, 140));
                }
                auto* label = new QGraphicsSimpleTextItem(o.refDes, r);
                label->setPos(4, 2);
                item = r;
            } else if (o.kind == VectorShapeKind::photo) {
                auto* frame = s->scene->addEllipse(QRectF(0, 0, o.width, o.height), QPen(Qt::NoPen));
                frame->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
                frame->setPos(o.x, H - o.y - o.height);
                auto* pix = new QGraphicsPixmapItem(QPixmap::fromImage(photo.scaled(int(o.width * 2), int(o.height * 2))), frame);
                pix->setScale(0.5);
                pix->setTransformationMode(Qt::SmoothTransformation);
                item = frame;
            }
            if (item && movingSet.contains(o.id)) {
                s->movingItems.push_back(item);
                // Selected as ours are: node handles and a dashed box.
                if (!o.points.isEmpty()) {
                    QPolygonF v;
                    for (const QPointF& q : o.points) {
                        v << QPointF(q.x(), H - q.y());
                        auto* handle = new QGraphicsEllipseItem(QRectF(q.x() - 3.625, H - q.y() - 3.625, 7.25, 7.25), item);
                        handle->setPen(QPen(KVTheme::accent(), 1.5));
                        handle->setBrush(Qt::white);
                    }
                    QPen box(KVTheme::accent(), 1.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                    box.setDashPattern({4 / 1.2, 3 / 1.2});
                    auto* frame = new QGraphicsRectItem(v.boundingRect().adjusted(-4, -4, 4, 4), item);
                    frame->setPen(box);
                }
            }
        }
        s->view = std::make_unique<QGraphicsView>(s->scene.get());
        s->view->setFrameShape(QFrame::NoFrame);
        s->view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        s->view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
        s->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        s->view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        s->view->resize(kAreaW, kAreaH);
        s->view->setTransform(QTransform::fromScale(g.scale, g.scale));
        s->view->setSceneRect(QRectF(-g.ox / g.scale, -g.oy / g.scale, kAreaW / g.scale, kAreaH / g.scale));
        s->view->viewport()->render(&s->target);
        return s;
    }
}

Scene& scene() {
    static Scene* s = build(1);
    return *s;
}

Scene& bigScene() {
    static Scene* s = build(10);
    return *s;
}

// Paints the damaged region of ours where it lies (a region is rendered
// from the target offset on, so that is its own corner).
void renderDamage(Scene& s, const QRegion& damage) {
    s.board->render(&s.target, damage.boundingRect().topLeft(), damage);
}

QRectF extentOf(QGraphicsItem* item) {
    return item->sceneBoundingRect() | item->mapRectToScene(item->childrenBoundingRect());
}

// The peer's area of the moved items, before and after, on screen.
QRegion peerDamage(Scene& s, const std::vector<QRectF>& before) {
    QRegion r;
    for (size_t i = 0; i < s.movingItems.size(); ++i) {
        r += s.view->mapFromScene(before[i]).boundingRect().adjusted(-2, -2, 2, 2);
        r += s.view->mapFromScene(extentOf(s.movingItems[i])).boundingRect().adjusted(-2, -2, 2, 2);
    }
    return r & QRegion(0, 0, kAreaW, kAreaH);
}

// A pan by one pixel to and fro: everything on screen moves.
void BM_Repaint_Ours(benchmark::State& state) {
    Scene& s = scene();
    DesignViewModel& d = *s.design;
    const QSizeF pan = d.page().artboardPan();
    int k = 0;
    for (auto _ : state) {
        d.page().artboardPan = QSizeF(pan.width() + (k++ % 2), pan.height());
        renderDamage(s, s.board->syncPage());
        benchmark::DoNotOptimize(s.target.constBits());
    }
    d.page().artboardPan = pan;
}

void BM_Repaint_Peer(benchmark::State& state) {
    Scene& s = scene();
    const QRectF rect = s.view->sceneRect();
    int k = 0;
    for (auto _ : state) {
        const double dx = (k++ % 2) / s.view->transform().m11();
        s.view->setSceneRect(rect.translated(-dx, 0));
        s.view->viewport()->render(&s.target);
        benchmark::DoNotOptimize(s.target.constBits());
    }
    s.view->setSceneRect(rect);
}

// The first repaint: ours has no picture of any object yet.
void BM_FirstRepaint_Ours(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<DesignArtboard>(*s.design, s.photos.get());
        board->resize(kAreaW, kAreaH);
        state.ResumeTiming();
        board->render(&s.target);
        benchmark::DoNotOptimize(s.target.constBits());
        state.PauseTiming();
        board.reset();
        state.ResumeTiming();
    }
}

void BM_FirstRepaint_Peer(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.view->viewport()->render(&s.target);
        benchmark::DoNotOptimize(s.target.constBits());
    }
}

// Selects the 100 objects and finds a point where one of them is the
// topmost hit, so the press drags them all.
QPointF dragStart(Scene& s) {
    DesignViewModel& d = *s.design;
    d.selectTool(DraxelToolboxTool::pick);
    d.selection().selectedIDs = QSet<QUuid>(s.moving.begin(), s.moving.end());
    for (const QUuid& id : s.moving) {
        const VectorObject& o = d.document().objects[size_t(d.document().indexOf(id))];
        for (const QPointF& p : o.points)
            if (const auto hit = d.hitTest(p); hit && d.selectedIDs().contains(hit->id)) return p;
    }
    std::fprintf(stderr, "no point drags the selection\n");
    std::abort();
}

void dragOurs(benchmark::State& state, Scene& s) {
    DesignViewModel& d = *s.design;
    s.board->render(&s.target);
    const QPointF start = dragStart(s);
    d.beginDrag(start);
    // Out of the timing: the guides and pictures the drag makes once.
    for (const double dx : {1.5, 0.0}) {
        d.updateDrag(start + QPointF(dx, 0.0));
        renderDamage(s, s.board->syncPage());
    }
    // Every timed step moves the objects (a repetition may be one step).
    int k = 0;
    for (auto _ : state) {
        d.updateDrag(start + QPointF((k % 2) ? 0 : 1.5, 0.0));
        ++k;
        renderDamage(s, s.board->syncPage());
        benchmark::DoNotOptimize(s.target.constBits());
    }
    // QUILMAR_DESIGN_BENCH_SHOT names a folder for a picture of the drag's last step.
    if (const QString folder = qEnvironmentVariable("QUILMAR_DESIGN_BENCH_SHOT"); !folder.isEmpty()) {
        s.target.save(QStringLiteral("%1/design-drag-%2.png").arg(folder).arg(d.document().objects.size()));
        QImage whole(s.target.size(), s.target.format());
        s.board->render(&whole);
        whole.save(QStringLiteral("%1/design-drag-%2-whole.png").arg(folder).arg(d.document().objects.size()));
    }
    d.endDrag(start);
}

// A drag as a pointer makes it: onwards by one screen pixel a step, so
// the objects keep reaching tiles they did not cross before.
// Every step's time is kept too, for the slowest steps a person would
// notice: apart, the first steps of each drag, which put together the tiles
// the objects cross from nothing kept.
struct OnwardSteps {
    std::vector<double> first, onwards;
};
std::map<const Scene*, OnwardSteps> onwardSteps;
constexpr int kFirstSteps = 2;

void dragOnwardOurs(benchmark::State& state, Scene& s) {
    DesignViewModel& d = *s.design;
    s.board->render(&s.target);
    const QPointF start = dragStart(s);
    const double px = 1 / s.board->geometry().scale;
    d.beginDrag(start);
    OnwardSteps& steps = onwardSteps[&s];
    int k = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        d.updateDrag(start + QPointF(px * (1 + k % 300), 0.0));
        renderDamage(s, s.board->syncPage());
        benchmark::DoNotOptimize(s.target.constBits());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        (k++ < kFirstSteps ? steps.first : steps.onwards).push_back(ms);
    }
    d.endDrag(start);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// The peer draws what ours draws during the drag: the same dynamic guides
// (taken from our engine at the two positions the drag alternates between)
// as dashed line items under the objects, shown and hidden as they change.
void dragPeer(benchmark::State& state, Scene& s) {
    DesignViewModel& d = *s.design;
    const QPointF start = dragStart(s);
    d.beginDrag(start);
    d.updateDrag(start);
    const std::vector<DynamicGuide> atStart = d.selection().dynamicGuides();
    d.updateDrag(start + QPointF(1.5, 0));
    const std::vector<DynamicGuide> moved = d.selection().dynamicGuides();
    d.updateDrag(start);
    d.endDrag(start);
    const QSizeF page = d.document().pageSizePoints();
    QPen pen(QColor(255, 45, 85, 230), 0.9, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({5 / 0.9, 3 / 0.9});
    struct Line {
        QGraphicsLineItem* item;
        bool atStart, moved;
    };
    std::vector<Line> lines;
    auto add = [&](const DynamicGuide& g) {
        for (const Line& l : lines)
            if (l.item->data(0).toDouble() == g.position && l.item->data(1).toBool() == (g.orientation == GuidelineOrientation::vertical))
                return;
        const bool vertical = g.orientation == GuidelineOrientation::vertical;
        auto* item = vertical ? s.scene->addLine(QLineF(g.position, 0, g.position, page.height()), pen)
                              : s.scene->addLine(QLineF(0, page.height() - g.position, page.width(), page.height() - g.position), pen);
        item->setData(0, g.position);
        item->setData(1, vertical);
        item->setZValue(-1);
        lines.push_back({item, std::find(atStart.begin(), atStart.end(), g) != atStart.end(),
                         std::find(moved.begin(), moved.end(), g) != moved.end()});
        item->setVisible(lines.back().atStart);
    };
    for (const DynamicGuide& g : atStart) add(g);
    for (const DynamicGuide& g : moved) add(g);
    s.view->viewport()->render(&s.target);
    int k = 0;
    std::vector<QRectF> before(s.movingItems.size());
    for (auto _ : state) {
        const bool shifted = k++ % 2 == 0;
        const double dx = shifted ? 1.5 : -1.5;
        for (size_t i = 0; i < s.movingItems.size(); ++i) {
            before[i] = extentOf(s.movingItems[i]);
            s.movingItems[i]->moveBy(dx, 0);
        }
        QRegion damage = peerDamage(s, before);
        for (const Line& l : lines) {
            const bool show = shifted ? l.moved : l.atStart;
            if (show == l.item->isVisible()) continue;
            l.item->setVisible(show);
            damage += s.view->mapFromScene(l.item->sceneBoundingRect()).boundingRect().adjusted(-2, -2, 2, 2);
        }
        {
            const QRegion inside = damage & QRegion(0, 0, kAreaW, kAreaH);
            s.view->viewport()->render(&s.target, inside.boundingRect().topLeft(), inside);
        }
        benchmark::DoNotOptimize(s.target.constBits());
    }
    if (k % 2 == 1)
        for (QGraphicsItem* item : s.movingItems) item->moveBy(-1.5, 0);
    for (const Line& l : lines) {
        s.scene->removeItem(l.item);
        delete l.item;
    }
}

void BM_DragStep_Ours(benchmark::State& state) { dragOurs(state, scene()); }
void BM_DragStep_Peer(benchmark::State& state) { dragPeer(state, scene()); }
void BM_DragStep20k_Ours(benchmark::State& state) { dragOurs(state, bigScene()); }
void BM_DragStep20k_Peer(benchmark::State& state) { dragPeer(state, bigScene()); }
void BM_DragOnward_Ours(benchmark::State& state) { dragOnwardOurs(state, scene()); }
void BM_DragOnward20k_Ours(benchmark::State& state) { dragOnwardOurs(state, bigScene()); }

// A rectangle dragged out with the rectangle tool on the artboard, then painted.
void BM_AddObject_Ours(benchmark::State& state) {
    Scene& s = scene();
    DesignViewModel& d = *s.design;
    d.selection().selectedIDs = QSet<QUuid>();
    d.selectTool(DraxelToolboxTool::rectangle);
    renderDamage(s, s.board->syncPage());
    const ArtboardGeometry g = s.board->geometry();
    const QPointF from = g.pageToArea(QPointF(100, 100)), to = g.pageToArea(QPointF(160, 140));
    for (auto _ : state) {
        QMouseEvent press(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s.board.get(), &press);
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s.board.get(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(s.board.get(), &release);
        renderDamage(s, s.board->syncPage());
        benchmark::DoNotOptimize(s.target.constBits());
        state.PauseTiming();
        d.page().document.mutate([](VectorDocument& doc) { doc.objects.pop_back(); });
        d.selection().selectedIDs = QSet<QUuid>();
        renderDamage(s, s.board->syncPage());
        state.ResumeTiming();
    }
    d.selectTool(DraxelToolboxTool::pick);
}

void BM_AddObject_Peer(benchmark::State& state) {
    Scene& s = scene();
    const double H = s.design->document().pageSizePoints().height();
    for (auto _ : state) {
        auto* item = s.scene->addRect(QRectF(0, 0, 60, 40), QPen(Qt::black, 0.28), QColor(230, 230, 242, 89));
        item->setPos(100, H - 140);
        const QRect damage = s.view->mapFromScene(item->sceneBoundingRect()).boundingRect().adjusted(-2, -2, 2, 2);
        s.view->viewport()->render(&s.target, damage.topLeft(), damage);
        benchmark::DoNotOptimize(s.target.constBits());
        state.PauseTiming();
        s.scene->removeItem(item);
        delete item;
        state.ResumeTiming();
    }
}

}  // namespace

QUILMAR_BENCH(BM_Repaint_Ours);
QUILMAR_BENCH(BM_Repaint_Peer);
QUILMAR_BENCH(BM_FirstRepaint_Ours);
QUILMAR_BENCH(BM_FirstRepaint_Peer);
QUILMAR_BENCH(BM_DragStep_Ours);
QUILMAR_BENCH(BM_DragStep_Peer);
QUILMAR_BENCH(BM_AddObject_Ours);
QUILMAR_BENCH(BM_AddObject_Peer);
QUILMAR_BENCH(BM_DragStep20k_Ours);
QUILMAR_BENCH(BM_DragStep20k_Peer);
QUILMAR_BENCH(BM_DragOnward_Ours);
QUILMAR_BENCH(BM_DragOnward20k_Ours);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    scene();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    auto ms = [&](const std::string& n) {
        const auto it = collector.ms.find(n);
        return it == collector.ms.end() ? 0.0 : it->second;
    };
    auto row = [&](const char* what, const std::string& name) {
        const double ours = ms(name + "_Ours"), peer = ms(name + "_Peer");
        std::printf("ratio %s ours %.3f ms / QGraphicsView %.3f ms = %.2f\n", what, ours, peer,
                    peer > 0 ? ours / peer : 0.0);
    };
    row("design repaint of 2000 objects", "BM_Repaint");
    row("design first repaint of 2000 objects", "BM_FirstRepaint");
    row("design drag step of 100 objects", "BM_DragStep");
    row("design add one object to a page of 2000", "BM_AddObject");
    row("design drag step of 100 objects on a page of 20000", "BM_DragStep20k");
    std::printf("design drag step %.2f ms (2000 objects) and %.2f ms (20000 objects) against a 16.7 ms frame; "
                "adding one object %.3f ms\n",
                ms("BM_DragStep_Ours"), ms("BM_DragStep20k_Ours"), ms("BM_AddObject_Ours"));
    std::printf("design drag onwards by a pixel a step %.2f ms (2000 objects) and %.2f ms (20000 objects)\n",
                ms("BM_DragOnward_Ours"), ms("BM_DragOnward20k_Ours"));
    for (const auto& [scene, steps] : onwardSteps) {
        if (steps.onwards.empty()) continue;
        std::printf("design drag onwards, %zu objects: later steps 95th percentile %.2f ms, slowest %.2f ms (%zu steps); "
                    "first %d steps of a drag: median %.2f ms, slowest %.2f ms (%zu drags)\n",
                    scene->design->document().objects.size(), percentile(steps.onwards, 0.95), percentile(steps.onwards, 1), steps.onwards.size(),
                    kFirstSteps, percentile(steps.first, 0.5), percentile(steps.first, 1), steps.first.size() / kFirstSteps);
    }
    return 0;
}
