// The design page's artboard with 2000 mixed objects (paths of 50 nodes,
// texts, circuit parts and two clipped photos), and the same mix ten times
// over (20000), at today's 1000 x 700 area and in windows of 1600 x 1000 and
// 2560 x 1440 at device pixel ratio 1 and 2. QGraphicsView paints the same
// scene beside it: items for every object in the same page transform. Each
// side does the same work on the same visible area with the same kind of
// damage; the peer also draws what ours draws around the 100 selected paths
// (node handles, a dashed box) and, during the drag, the same dynamic guides:
// - repaint: the whole area, after a pan by one pixel (what each side keeps
//   between frames it may use); the first repaint, nothing kept, apart;
// - drag step: 100 objects moved by 1.5 points (ours through the gesture
//   engine, selection chrome, wires and dynamic guides included), then the
//   area they covered before and cover now is painted;
// - drag onwards: the same drag, onwards by one screen pixel a step as a
//   pointer moves (no peer row: a figure of ours alone), with the slowest
//   steps over every run and the first steps of a drag apart;
// - add: one rectangle drawn with the rectangle tool onto a page of 2000,
//   then its area painted (the peer adds one rect item);
// - and the design module itself in real windows of 1600 x 1000 and 2560 x
//   1440 under Xvfb, dragged by pointer moves through the window system
//   (DesignRealWindow.h).
// Run it also under `taskset -c 0,1`.
// libvips is linked into every benchmark program; this one does not use it.
#include "app/core/KVTheme.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/DesignArtboard.h"
#include "app/design/view/DesignPhotoCache.h"
#include "platform/tasks/WorkExecutor.h"

#include "BenchSupport.h"
#include "DesignBenchPage.h"
#include "DesignRealWindow.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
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
#include <string>

namespace {

using namespace design_bench;

// The artboard's size on screen: today's area, and the windows people work in.
struct AreaSize {
    int w, h;
    qreal dpr;
    std::string name() const { return std::to_string(w) + "x" + std::to_string(h) + "@" + std::to_string(int(dpr)); }
};
const AreaSize kToday{1000, 700, 1};
const std::vector<AreaSize> kSizes{kToday, {1600, 1000, 1}, {1600, 1000, 2}, {2560, 1440, 1}, {2560, 1440, 2}};

// The page's objects and the peer's items for them, shared by every size.
struct Page {
    QTemporaryDir dir;
    InlineWorkExecutor work;
    std::unique_ptr<DesignViewModel> design;
    std::unique_ptr<DesignPhotoCache> photos;
    std::vector<QUuid> moving;
    std::unique_ptr<QGraphicsScene> scene;
    std::vector<QGraphicsItem*> movingItems;
};

// One size: our artboard and the peer's view, each over the page.
struct Scene {
    Page* page = nullptr;
    AreaSize size;
    DesignViewModel* design = nullptr;
    std::unique_ptr<DesignArtboard> board;
    std::unique_ptr<QGraphicsView> view;
    QImage target;
    std::vector<QUuid>& moving() { return page->moving; }
};

// A widget on the screen of that device pixel ratio (see main), with a
// window so it takes its ratio from that screen. The window lies within the
// screen's area too: a window is given the screen its place falls on.
void placeOn(QWidget& w, qreal dpr) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == dpr) {
            w.setScreen(screen);
            w.move(screen->geometry().topLeft());
            break;
        }
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.winId();
}

bool ratioAvailable(qreal dpr) {
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&](QScreen* s) { return s->devicePixelRatio() == dpr; });
}

Page* buildPage(int times) {
    auto* s = new Page;
    s->design = std::make_unique<DesignViewModel>();
    DesignViewModel& d = *s->design;
    d.newBlankPage(DesignPagePreset::laser300x200);
    const QSizeF page = d.document().pageSizePoints();
    const QString photoPath = writePhoto(s->dir.filePath("photo.png"));
    const QImage photo(photoPath);
    const std::vector<VectorObject> objects = makeObjects(times, page, photoPath);
    d.page().document.mutate([&](VectorDocument& doc) { doc.objects = objects; });
    s->moving = chooseMoving(d);
    const QSet<QUuid> movingSet(s->moving.begin(), s->moving.end());
    d.selection().selectedIDs = movingSet;
    d.selectTool(DraxelToolboxTool::pick);
    d.setSnapToGrid(false);
    s->photos = std::make_unique<DesignPhotoCache>(s->work);

    // The same scene as QGraphicsView items, in the same page transform.
    s->scene = std::make_unique<QGraphicsScene>(QRectF(0, 0, page.width(), page.height()));
    s->scene->setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    QGraphicsItem* pageItem = s->scene->addRect(QRectF(0, 0, page.width(), page.height()), Qt::NoPen, Qt::white);
    pageItem->setZValue(-2);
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
    return s;
}

Page& page(int times) {
    static std::map<int, Page*> pages;
    Page*& p = pages[times];
    if (!p) p = buildPage(times);
    return *p;
}

Scene* buildScene(Page& page, const AreaSize& size) {
    auto* s = new Scene;
    s->page = &page;
    s->size = size;
    s->design = page.design.get();
    DesignViewModel& d = *s->design;
    d.selection().selectedIDs = QSet<QUuid>(page.moving.begin(), page.moving.end());
    d.selectTool(DraxelToolboxTool::pick);
    s->target = QImage(QSize(int(size.w * size.dpr), int(size.h * size.dpr)), QImage::Format_ARGB32_Premultiplied);
    s->target.setDevicePixelRatio(size.dpr);
    s->board = std::make_unique<DesignArtboard>(d, page.photos.get());
    placeOn(*s->board, size.dpr);
    s->board->resize(size.w, size.h);
    if (s->board->devicePixelRatioF() != size.dpr) {
        std::fprintf(stderr, "the artboard is at pixel ratio %g, not %g\n", s->board->devicePixelRatioF(), size.dpr);
        std::abort();
    }
    s->board->render(&s->target);  // decodes the photos once

    const ArtboardGeometry g = s->board->geometry();
    s->view = std::make_unique<QGraphicsView>(page.scene.get());
    placeOn(*s->view, size.dpr);
    s->view->setFrameShape(QFrame::NoFrame);
    s->view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    s->view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    s->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->view->resize(size.w, size.h);
    s->view->setTransform(QTransform::fromScale(g.scale, g.scale));
    s->view->setSceneRect(QRectF(-g.ox / g.scale, -g.oy / g.scale, size.w / g.scale, size.h / g.scale));
    s->view->viewport()->render(&s->target);
    return s;
}

// One size of one page at a time: the one before is let go when another is asked for.
Scene& scene(int times, const AreaSize& size) {
    static std::unique_ptr<Scene> current;
    if (!current || current->page != &page(times) || current->size.name() != size.name()) {
        current.reset();
        current.reset(buildScene(page(times), size));
    }
    return *current;
}

Scene& scene() { return scene(1, kToday); }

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
    for (size_t i = 0; i < s.page->movingItems.size(); ++i) {
        r += s.view->mapFromScene(before[i]).boundingRect().adjusted(-2, -2, 2, 2);
        r += s.view->mapFromScene(extentOf(s.page->movingItems[i])).boundingRect().adjusted(-2, -2, 2, 2);
    }
    return r & QRegion(0, 0, s.size.w, s.size.h);
}

// A pan by one pixel to and fro: everything on screen moves.
void repaintOurs(benchmark::State& state, Scene& s) {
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

void repaintPeer(benchmark::State& state, Scene& s) {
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
        auto board = std::make_unique<DesignArtboard>(*s.design, s.page->photos.get());
        placeOn(*board, s.size.dpr);
        board->resize(s.size.w, s.size.h);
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
    d.selection().selectedIDs = QSet<QUuid>(s.moving().begin(), s.moving().end());
    for (const QUuid& id : s.moving()) {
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
std::map<std::string, OnwardSteps> onwardSteps;  // by row
constexpr int kFirstSteps = 2;
constexpr int kOnwardSteps = 60;

void dragOnwardOurs(benchmark::State& state, Scene& s, const std::string& row) {
    DesignViewModel& d = *s.design;
    s.board->render(&s.target);
    const QPointF start = dragStart(s);
    const double px = 1 / s.board->geometry().scale;
    d.beginDrag(start);
    OnwardSteps& steps = onwardSteps[row];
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
        auto* item = vertical ? s.page->scene->addLine(QLineF(g.position, 0, g.position, page.height()), pen)
                              : s.page->scene->addLine(QLineF(0, page.height() - g.position, page.width(), page.height() - g.position), pen);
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
    std::vector<QRectF> before(s.page->movingItems.size());
    for (auto _ : state) {
        const bool shifted = k++ % 2 == 0;
        const double dx = shifted ? 1.5 : -1.5;
        for (size_t i = 0; i < s.page->movingItems.size(); ++i) {
            before[i] = extentOf(s.page->movingItems[i]);
            s.page->movingItems[i]->moveBy(dx, 0);
        }
        QRegion damage = peerDamage(s, before);
        for (const Line& l : lines) {
            const bool show = shifted ? l.moved : l.atStart;
            if (show == l.item->isVisible()) continue;
            l.item->setVisible(show);
            damage += s.view->mapFromScene(l.item->sceneBoundingRect()).boundingRect().adjusted(-2, -2, 2, 2);
        }
        {
            const QRegion inside = damage & QRegion(0, 0, s.size.w, s.size.h);
            s.view->viewport()->render(&s.target, inside.boundingRect().topLeft(), inside);
        }
        benchmark::DoNotOptimize(s.target.constBits());
    }
    if (k % 2 == 1)
        for (QGraphicsItem* item : s.page->movingItems) item->moveBy(-1.5, 0);
    for (const Line& l : lines) {
        s.page->scene->removeItem(l.item);
        delete l.item;
    }
}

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
        auto* item = s.page->scene->addRect(QRectF(0, 0, 60, 40), QPen(Qt::black, 0.28), QColor(230, 230, 242, 89));
        item->setPos(100, H - 140);
        const QRect damage = s.view->mapFromScene(item->sceneBoundingRect()).boundingRect().adjusted(-2, -2, 2, 2);
        s.view->viewport()->render(&s.target, damage.topLeft(), damage);
        benchmark::DoNotOptimize(s.target.constBits());
        state.PauseTiming();
        s.page->scene->removeItem(item);
        delete item;
        state.ResumeTiming();
    }
}

}  // namespace

QUILMAR_BENCH(BM_FirstRepaint_Ours);
QUILMAR_BENCH(BM_FirstRepaint_Peer);
QUILMAR_BENCH(BM_AddObject_Ours);
QUILMAR_BENCH(BM_AddObject_Peer);

namespace {

// The rows at every size, registered size by size so each size's artboard is built once.
std::string rowName(const char* what, int times, const AreaSize& size) {
    return std::string(what) + "/" + std::to_string(2000 * times) + "/" + size.name();
}

void registerSizedRows() {
    const auto add = [](const std::string& name, auto fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.3)
            ->Repetitions(3)
            ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    };
    for (const AreaSize& size : kSizes) {
        if (!ratioAvailable(size.dpr)) continue;
        for (const int times : {1, 10}) {
            const std::string onward = rowName("BM_DragOnward", times, size);
            add(rowName("BM_Repaint", times, size) + "_Ours", [=](benchmark::State& st) { repaintOurs(st, scene(times, size)); });
            add(rowName("BM_Repaint", times, size) + "_Peer", [=](benchmark::State& st) { repaintPeer(st, scene(times, size)); });
            add(rowName("BM_DragStep", times, size) + "_Ours", [=](benchmark::State& st) { dragOurs(st, scene(times, size)); });
            add(rowName("BM_DragStep", times, size) + "_Peer", [=](benchmark::State& st) { dragPeer(st, scene(times, size)); });
            // One drag of a fixed number of steps a repetition, whatever each step takes.
            benchmark::RegisterBenchmark((onward + "_Ours").c_str(),
                                         [=](benchmark::State& st) { dragOnwardOurs(st, scene(times, size), onward); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(kOnwardSteps)
                ->Repetitions(3)
                ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
        }
    }
}

// Two offscreen screens, of device pixel ratio 1 and 2, for the artboards
// of either ratio; under another window system only its own ratio is measured.
void offerBothRatios(const QString& folder) {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariable("QT_QPA_PLATFORM") != "offscreen") return;
    const QString config = folder + "/screens.json";
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(R"({"screens": [
        {"name": "one", "x": 0, "y": 0, "width": 2560, "height": 1440, "logicalDpi": 96, "dpr": 1},
        {"name": "two", "x": 2560, "y": 0, "width": 2560, "height": 1440, "logicalDpi": 96, "dpr": 2}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == kRealWindowFlag) return driveRealWindow(argc, argv);
    QTemporaryDir screens;
    offerBothRatios(screens.path());
    QApplication app(argc, argv);
    scene();
    registerSizedRows();
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    auto ms = [&](const std::string& n) {
        const auto it = collector.ms.find(n);
        return it == collector.ms.end() ? 0.0 : it->second;
    };
    // A row whose benchmarks ran prints its ratio; one that cannot is an error.
    int unprinted = 0;
    auto row = [&](const std::string& what, const std::string& name) {
        if (!collector.ran.count(name + "_Ours") && !collector.ran.count(name + "_Peer")) return;  // filtered out
        const double ours = ms(name + "_Ours"), peer = ms(name + "_Peer");
        if (!(ours > 0) || !(peer > 0)) {
            std::fprintf(stderr, "design bench: no ratio for \"%s\": fastest repetition of %s_Ours %.3f ms, of %s_Peer %.3f ms\n",
                         what.c_str(), name.c_str(), ours, name.c_str(), peer);
            ++unprinted;
            return;
        }
        std::printf("ratio %s ours %.3f ms / QGraphicsView %.3f ms = %.2f\n", what.c_str(), ours, peer, ours / peer);
    };
    row("design first repaint of 2000 objects", "BM_FirstRepaint");
    row("design add one object to a page of 2000", "BM_AddObject");
    for (const AreaSize& size : kSizes)
        for (const int times : {1, 10}) {
            const std::string at = std::to_string(size.w) + " x " + std::to_string(size.h) + " at ratio " +
                                   std::to_string(int(size.dpr));
            const std::string objects = std::to_string(2000 * times) + " objects";
            row("design repaint of " + objects + ", " + at, rowName("BM_Repaint", times, size));
            row("design drag step of 100 of " + objects + ", " + at, rowName("BM_DragStep", times, size));
            const auto it = onwardSteps.find(rowName("BM_DragOnward", times, size));
            if (it == onwardSteps.end() || it->second.onwards.empty()) continue;
            const OnwardSteps& steps = it->second;
            std::printf("design drag onwards, 100 of %s, %s: later steps 95th percentile %.2f ms, slowest %.2f ms "
                        "(%zu steps); first %d steps of a drag: median %.2f ms, slowest %.2f ms (%zu drags)\n",
                        objects.c_str(), at.c_str(), percentile(steps.onwards, 0.95), percentile(steps.onwards, 1),
                        steps.onwards.size(), kFirstSteps, percentile(steps.first, 0.5), percentile(steps.first, 1),
                        steps.first.size() / kFirstSteps);
        }
    std::fflush(stdout);
    const bool drawn = printRealWindowDrags(argv[0]);
    return unprinted == 0 && drawn ? 0 : 1;
}
