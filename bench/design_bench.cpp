// The design page's artboard with 2000 mixed objects (paths of 50 nodes,
// texts, circuit parts and two clipped photos) in a 1000 x 700 area: a full
// repaint, and one drag step of 100 selected paths through the gesture
// engine (dynamic guides included) until painted. QGraphicsView paints the
// same scene beside it: items for every object, the same page transform, a
// repaint, and 100 items moved and painted. Run it also under `taskset -c 0,1`.
// libvips is linked into every benchmark program; this one does not use it.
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
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kAreaW = 1000, kAreaH = 700;
constexpr int kPaths = 1200, kTexts = 400, kParts = 398;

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
    QImage target{kAreaW, kAreaH, QImage::Format_ARGB32_Premultiplied};
};

Scene& scene() {
    static Scene* s = [] {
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
        for (size_t i = 0; i < std::min<size_t>(100, objects.size()); ++i) s->moving.push_back(objects[i].id);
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
        s->scene->addRect(QRectF(0, 0, page.width(), page.height()), Qt::NoPen, Qt::white);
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
            if (i < 100 && item) s->movingItems.push_back(item);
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
        return s;
    }();
    return *s;
}

void BM_Repaint_Ours(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.board->render(&s.target);
        benchmark::DoNotOptimize(s.target.constBits());
    }
}

void BM_Repaint_Peer(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.view->viewport()->render(&s.target);
        benchmark::DoNotOptimize(s.target.constBits());
    }
}

void BM_DragStep_Ours(benchmark::State& state) {
    Scene& s = scene();
    DesignViewModel& d = *s.design;
    const VectorObject first = d.document().objects[0];
    const QPointF start(first.x + first.width / 2, first.y + first.height / 2);
    d.beginDrag(start);
    d.selection().selectedIDs = QSet<QUuid>(s.moving.begin(), s.moving.end());
    int k = 0;
    for (auto _ : state) {
        d.updateDrag(start + QPointF((k % 2) ? 1.5 : 0, 0.0));
        ++k;
        s.board->render(&s.target);
        benchmark::DoNotOptimize(s.target.constBits());
    }
    d.endDrag(start);
}

void BM_DragStep_Peer(benchmark::State& state) {
    Scene& s = scene();
    int k = 0;
    for (auto _ : state) {
        const double dx = (k++ % 2) ? 1.5 : -1.5;
        for (QGraphicsItem* item : s.movingItems) item->moveBy(dx, 0);
        s.view->viewport()->render(&s.target);
        benchmark::DoNotOptimize(s.target.constBits());
    }
}

}  // namespace

QUILMAR_BENCH(BM_Repaint_Ours);
QUILMAR_BENCH(BM_Repaint_Peer);
QUILMAR_BENCH(BM_DragStep_Ours);
QUILMAR_BENCH(BM_DragStep_Peer);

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
    const double repaint = ms("BM_Repaint_Ours"), repaintPeer = ms("BM_Repaint_Peer");
    const double drag = ms("BM_DragStep_Ours"), dragPeer = ms("BM_DragStep_Peer");
    std::printf("ratio design repaint of 2000 objects ours %.2f ms / QGraphicsView %.2f ms = %.2f\n", repaint,
                repaintPeer, repaintPeer > 0 ? repaint / repaintPeer : 0.0);
    std::printf("ratio design drag step of 100 objects ours %.2f ms / QGraphicsView %.2f ms = %.2f\n", drag,
                dragPeer, dragPeer > 0 ? drag / dragPeer : 0.0);
    std::printf("design repaint %.2f ms and drag step %.2f ms against a 16.7 ms frame\n", repaint, drag);
    return 0;
}
