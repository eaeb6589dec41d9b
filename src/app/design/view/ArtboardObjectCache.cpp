#include "app/design/view/ArtboardObjectCache.h"

#include "app/design/view/ArtboardCompose.h"

#include <QPaintDevice>
#include <QSemaphore>
#include <QThreadPool>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <optional>
#include <cmath>

namespace {

// Page-layer cells of the grid; objects spanning more cells than this are kept aside.
constexpr double kCell = 32;
constexpr int kMaxCells = 256;
// A picture larger than this (device pixels) is not kept; the object is drawn straight.
constexpr qint64 kMaxPicturePixels = qint64(2048) * 1024;
// Earlier pictures kept per object while it moves (a drag to and fro, or
// with a pointer whose steps are not whole pixels at every scale).
constexpr size_t kMaxShots = 2;
// A drag's tiles: their layers (and spare buffers) up to this many bytes;
// a layer not used by the last few repaints of its tile is let go.
constexpr int kTile = 64;
constexpr quint64 kLayerKeptSyncs = 2;
constexpr size_t kMaxSpareLayers = 64;
// Layers laid one over another for one run of still objects, at most: past
// that, drawing the run once costs less than laying them at every step.
constexpr size_t kMaxLayersPerRun = 3;

// The page-point shift that takes `a` to `b` when `b` is `a` moved and nothing else changed.
std::optional<QPointF> moveBetween(const VectorObject& a, const ArtboardObjectLook& la, const VectorObject& b,
                                   const ArtboardObjectLook& lb) {
    if (a.id != b.id || la.selected != lb.selected || la.transformHandles != lb.transformHandles ||
        a.points.size() != b.points.size() || la.containerOutline.size() != lb.containerOutline.size())
        return std::nullopt;
    const QPointF d(b.x - a.x, b.y - a.y);
    if (!std::isfinite(d.x()) || !std::isfinite(d.y())) return std::nullopt;
    // The move is applied to every point from the same start: allow the rounding of that sum.
    const auto near = [&](const QPointF& p, const QPointF& q) {
        const QPointF e = q - p - d;
        const double tolerance = 1e-9 * (1 + std::abs(p.x()) + std::abs(p.y()) + std::abs(d.x()) + std::abs(d.y()));
        return std::abs(e.x()) <= tolerance && std::abs(e.y()) <= tolerance;
    };
    for (qsizetype i = 0; i < a.points.size(); ++i)
        if (!near(a.points[i], b.points[i])) return std::nullopt;
    for (qsizetype i = 0; i < la.containerOutline.size(); ++i)
        if (!near(la.containerOutline[i], lb.containerOutline[i])) return std::nullopt;
    VectorObject back = b;
    back.x = a.x, back.y = a.y, back.points = a.points;
    if (!(back == a)) return std::nullopt;
    return d;
}

// Whole pixels, as far as the drawing can tell.
bool whole(double v) { return std::isfinite(v) && std::abs(v - std::round(v)) <= 1e-3; }

// The union of many rectangles, taken pairwise: one by one costs the square of their number.
QRegion unite(std::vector<QRect> rects) {
    std::erase_if(rects, [](const QRect& r) { return r.isEmpty(); });
    if (rects.empty()) return {};
    std::vector<QRegion> parts(rects.begin(), rects.end());
    while (parts.size() > 1) {
        for (size_t i = 0; i + 1 < parts.size(); i += 2) parts[i / 2] = parts[i] | parts[i + 1];
        if (parts.size() % 2) parts[parts.size() / 2] = std::move(parts.back());
        parts.resize((parts.size() + 1) / 2);
    }
    return parts.front();
}

bool usable(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Records where a drawing goes instead of drawing it.
class ExtentEngine : public QPaintEngine {
public:
    ExtentEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& s) override {
        if (s.state() & DirtyTransform) transform_ = s.transform();
        if (s.state() & DirtyPen) pen_ = s.pen();
    }
    void drawPath(const QPainterPath& path) override { add(path.controlPointRect(), true); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        if (count <= 0) return;
        // Not by uniting empty rectangles: those are skipped.
        add(QPolygonF(QList<QPointF>(points, points + count)).boundingRect(), true);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        QPolygonF f;
        for (int i = 0; i < count; ++i) f << QPointF(points[i]);
        drawPolygon(f.constData(), count, mode);
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { add(r, false); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { add(r, false); }
    void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { add(r, false); }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const double a = item.ascent(), d = item.descent();
        // Overhangs of slanted or bold glyphs.
        add(QRectF(p.x() - a / 2, p.y() - a, item.width() + a, a + d), false);
    }

    QRectF extent;

private:
    void add(QRectF r, bool stroked) {
        double devicePad = 0;
        if (stroked && pen_.style() != Qt::NoPen) {
            if (pen_.isCosmetic()) {
                devicePad = std::max(pen_.widthF(), 1.0);
            } else {
                const double w = pen_.widthF() / 2;
                const bool mitre = pen_.joinStyle() == Qt::MiterJoin || pen_.joinStyle() == Qt::SvgMiterJoin;
                const double pad = w * (mitre ? std::max(pen_.miterLimit(), 1.0) : 1.0) + w;
                r.adjust(-pad, -pad, pad, pad);
            }
        }
        QRectF m = transform_.mapRect(r);
        m.adjust(-devicePad, -devicePad, devicePad, devicePad);
        if (!usable(m)) return;
        extent = extent.isNull() ? m : extent.united(m);
    }
    QTransform transform_;
    QPen pen_;
};

class ExtentDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable ExtentEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 1 << 20;
        case PdmWidthMM:
        case PdmHeightMM: return int((1 << 20) * 25.4 / 96);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }
};

// A runnable that runs one share of a job.
class Share : public QRunnable {
public:
    explicit Share(std::function<void()> fn) : fn_(std::move(fn)) { setAutoDelete(false); }
    void run() override { fn_(); }

private:
    std::function<void()> fn_;
};

// Runs fn(0) … fn(count − 1) on the threads of Qt's shared pool. The raster
// engine hands every large fill made on any other thread to that pool in
// pieces and waits for them; on the pool's own threads it fills at once. The
// caller works only when the pool takes up no share soon (its own fills would
// wait for the pool's threads), and takes back the shares the pool has not
// started once the work is done, so work queued there before cannot hold it up.
// `meanwhile` is the caller's own work, done while the pool draws.
void onPoolThreads(int count, const std::function<void(int)>& fn, const std::function<void()>& meanwhile) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int helpers = std::min(ArtboardCompose::threads(), count);
    if (helpers <= 1 || !pool) {
        meanwhile();
        for (int i = 0; i < count; ++i) fn(i);
        return;
    }
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < count; i = next++) fn(i);
    };
    QSemaphore begun, finished;
    std::vector<std::unique_ptr<Share>> shares;
    for (int t = 0; t < helpers; ++t) {
        shares.push_back(std::make_unique<Share>([&] {
            begun.release();
            work();
            finished.release();
        }));
        pool->start(shares.back().get());
    }
    meanwhile();
    int running = helpers;
    if (begun.tryAcquire(1, 5)) {
        // A share ends only when every item is taken.
        finished.acquire(1);
        --running;
    } else {
        work();
    }
    for (const auto& share : shares)
        if (pool->tryTake(share.get())) --running;
    finished.acquire(running);
}

// What a part of a row of tiles shows: clear, then each picture (its
// top-left in area space, at the layer's ratio) laid over, in order.
struct TilePart {
    QRect clip;
    std::vector<std::pair<QPoint, QImage>> images;
};

// Each busy row's parts laid into the layer, on the compose threads. At a
// whole ratio by hand, far cheaper than a painter's drawImage for each of
// thousands of small pictures; else by a painter through an image over the
// row's pixels. The rows of tiles are whole device pixels high.
void layParts(QImage& layer, const std::vector<std::vector<TilePart>>& byRow, const std::vector<int>& busy, qreal dpr) {
    const ArtboardCompose::Pixels all = ArtboardCompose::pixelsOf(layer);
    const int ratio = ArtboardCompose::wholeRatio(dpr), bandPixels = int(kTile * dpr);
    ArtboardCompose::inParallel(int(busy.size()), ArtboardCompose::threads(), [&](int k) {
        const int ty = busy[size_t(k)], top = ty * bandPixels;
        const int rows = std::min(bandPixels, all.size.height() - top);
        if (rows <= 0) return;
        const ArtboardCompose::Pixels band{all.bits + qsizetype(top) * all.stride, all.stride, QSize(all.size.width(), rows)};
        if (ratio) {
            const QPoint origin(0, ty * kTile);
            for (const TilePart& part : byRow[size_t(ty)]) {
                const QRect clip((part.clip.topLeft() - origin) * ratio, part.clip.size() * ratio);
                // The first picture is put in place (clearing what it does not reach), the rest laid over it.
                if (part.images.empty()) ArtboardCompose::clear(band, clip);
                for (size_t j = 0; j < part.images.size(); ++j) {
                    const auto& [at, image] = part.images[j];
                    (j ? ArtboardCompose::drawOver : ArtboardCompose::drawInPlace)(band, (at - origin) * ratio, image, clip);
                }
            }
            return;
        }
        QImage image(band.bits, band.size.width(), rows, band.stride, layer.format());
        image.setDevicePixelRatio(dpr);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(0, -ty * kTile);
        for (const TilePart& part : byRow[size_t(ty)]) {
            p.setClipRect(part.clip);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(part.clip, Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            for (const auto& [at, picture] : part.images) p.drawImage(at, picture);
        }
    });
}

}  // namespace

// ----- grid -----

void ArtboardSpatialGrid::reset(const QRectF& world, double cell) {
    world_ = world;
    cell_ = cell > 0 ? cell : 1;
    nx_ = std::clamp(int(std::ceil(world.width() / cell_)), 1, 512);
    ny_ = std::clamp(int(std::ceil(world.height() / cell_)), 1, 512);
    clear();
}

void ArtboardSpatialGrid::clear() {
    cells_.assign(size_t(nx_) * size_t(ny_), {});
    big_.clear();
    spans_.clear();
}

ArtboardSpatialGrid::Span ArtboardSpatialGrid::spanOf(const QRectF& r) const {
    Span s;
    s.present = true;
    if (!usable(r)) {
        s.big = true;
        return s;
    }
    // Outside the world everything lands in the border cells.
    auto cx = [&](double x) { return int(std::clamp(std::floor((x - world_.x()) / cell_), 0.0, double(nx_ - 1))); };
    auto cy = [&](double y) { return int(std::clamp(std::floor((y - world_.y()) / cell_), 0.0, double(ny_ - 1))); };
    s.x0 = cx(r.left()), s.x1 = cx(r.right()), s.y0 = cy(r.top()), s.y1 = cy(r.bottom());
    s.big = qint64(s.x1 - s.x0 + 1) * qint64(s.y1 - s.y0 + 1) > kMaxCells;
    return s;
}

void ArtboardSpatialGrid::insert(int item, const QRectF& bounds) {
    remove(item);
    if (size_t(item) >= spans_.size()) spans_.resize(size_t(item) + 1);
    const Span s = spanOf(bounds);
    spans_[size_t(item)] = s;
    if (s.big) {
        big_.push_back(item);
        return;
    }
    for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) cells_[size_t(y) * size_t(nx_) + size_t(x)].push_back(item);
}

void ArtboardSpatialGrid::remove(int item) {
    if (item < 0 || size_t(item) >= spans_.size() || !spans_[size_t(item)].present) return;
    Span& s = spans_[size_t(item)];
    auto drop = [item](std::vector<int>& v) {
        if (auto it = std::find(v.begin(), v.end(), item); it != v.end()) v.erase(it);
    };
    if (s.big) {
        drop(big_);
    } else {
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x) drop(cells_[size_t(y) * size_t(nx_) + size_t(x)]);
    }
    s = Span();
}

std::vector<int> ArtboardSpatialGrid::query(const QRectF& r) const {
    std::vector<int> out = big_;
    if (cells_.empty()) return out;
    const Span s = spanOf(r);
    if (s.big && !usable(r)) {
        // Everything.
        for (size_t i = 0; i < spans_.size(); ++i)
            if (spans_[i].present && !spans_[i].big) out.push_back(int(i));
        return out;
    }
    if (seen_.size() < spans_.size()) seen_.resize(spans_.size(), 0);
    if (++stamp_ == INT_MAX) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x)
            for (int item : cells_[size_t(y) * size_t(nx_) + size_t(x)]) {
                if (seen_[size_t(item)] == stamp_) continue;
                seen_[size_t(item)] = stamp_;
                out.push_back(item);
            }
    return out;
}

// ----- cache -----

QRectF ArtboardObjectCache::measure(const std::function<void(QPainter&)>& draw) {
    ExtentDevice device;
    {
        QPainter p(&device);
        draw(p);
    }
    return device.engine.extent;
}

QRect ArtboardObjectCache::areaRectOf(const QRectF& layer) const {
    if (layer.isNull() || !usable(layer)) return {};
    const QRectF a(view_.ox + view_.scale * layer.x(), view_.oy + view_.scale * layer.y(), view_.scale * layer.width(),
                   view_.scale * layer.height());
    const QRectF visible(0, 0, view_.area.width(), view_.area.height());
    // One pixel of antialiasing around it.
    const QRectF clipped = a.adjusted(-1, -1, 1, 1) & visible;
    if (clipped.isEmpty()) return {};
    return clipped.toAlignedRect() & QRect(QPoint(0, 0), view_.area);
}

void ArtboardObjectCache::dropPicture(Entry& e) {
    if (e.picture.isNull()) return;
    pictureBytes_ -= e.picture.sizeInBytes();
    e.picture = QImage();
}

void ArtboardObjectCache::dropShots(Entry& e) {
    for (const Shot& shot : e.shots) pictureBytes_ -= shot.picture.sizeInBytes();
    e.shots.clear();
}

void ArtboardObjectCache::retire(Entry& e, const VectorObject& o, const ArtboardObjectLook& look) {
    for (auto it = e.shots.begin(); it != e.shots.end();) {
        if (moveBetween(it->object, it->look, o, look)) {
            ++it;
            continue;
        }
        pictureBytes_ -= it->picture.sizeInBytes();
        it = e.shots.erase(it);
    }
    if (e.picture.isNull() || !moveBetween(e.object, e.look, o, look)) {
        dropPicture(e);
        return;
    }
    if (e.shots.size() >= kMaxShots) {
        pictureBytes_ -= e.shots.front().picture.sizeInBytes();
        e.shots.erase(e.shots.begin());
    }
    e.shots.push_back(Shot{e.object, e.look, e.layer, e.area, std::move(e.picture), e.trim});
    e.picture = QImage();
}

bool ArtboardObjectCache::placeFromShot(int index) {
    Entry& e = entries_[size_t(index)];
    const qreal dpr = view_.dpr;
    for (auto it = e.shots.begin(); it != e.shots.end(); ++it) {
        const std::optional<QPointF> d = moveBetween(it->object, it->look, e.object, e.look);
        if (!d) continue;
        // The page layer's y runs down.
        const double sx = view_.scale * d->x(), sy = -view_.scale * d->y();
        if (!whole(sx) || !whole(sy) || !whole(sx * dpr) || !whole(sy * dpr)) continue;
        const QRectF layer = it->layer.translated(d->x(), -d->y());
        const QRect area = areaRectOf(layer);
        // Cut by the area's edge differently: the picture does not fit.
        if (area != it->area.translated(int(std::round(sx)), int(std::round(sy)))) continue;
        e.layer = layer;
        e.area = area;
        grid_.insert(index, layer);
        e.picture = std::move(it->picture);
        e.trim = it->trim;
        e.shots.erase(it);
        return true;
    }
    return false;
}

void ArtboardObjectCache::place(int index, bool measure) {
    Entry& e = entries_[size_t(index)];
    if (measure) e.layer = bounds_(e.object, e.look);
    e.area = areaRectOf(e.layer);
    if (measure || !gridKept_) grid_.insert(index, e.layer);
}

void ArtboardObjectCache::placeAll(const std::vector<int>& measured, const std::vector<int>& kept) {
    // Measuring draws a part or a label once more: a page's worth is spread over the threads.
    const auto measure = [&](int j) {
        Entry& e = entries_[size_t(measured[size_t(j)])];
        e.layer = bounds_(e.object, e.look);
    };
    ArtboardCompose::inParallel(int(measured.size()),
                                int(measured.size()) < kParallelMeasures ? 1 : ArtboardCompose::threads(), measure);
    for (int i : measured) {
        Entry& e = entries_[size_t(i)];
        e.area = areaRectOf(e.layer);
        grid_.insert(i, e.layer);
    }
    for (int i : kept) place(i, false);
}

QRegion ArtboardObjectCache::sync(const VectorDocument& doc, const LookOf& lookOf, const View& view,
                                  const QSet<QUuid>* touched) {
    QRegion damage;
    std::vector<QRect> areas;
    ++syncs_;
    const auto stopDrag = [&] {
        dragging_ = false;
        changedBefore_.clear();
        dropDragTiles();
    };
    bool remeasure = false;
    const bool viewChanged = !hasView_ || !(view == view_);
    if (viewChanged) {
        // A pan by whole pixels keeps the pictures that stay whole on screen.
        const double dx = view.ox - view_.ox, dy = view.oy - view_.oy;
        View same = view;
        same.ox = view_.ox, same.oy = view_.oy;
        const bool shifted = hasView_ && same == view_ && dx == std::round(dx) && dy == std::round(dy);
        const QPoint shift{int(dx), int(dy)};
        view_ = view;
        hasView_ = true;
        stopDrag();
        for (Entry& e : entries_) {
            dropShots(e);
            if (shifted && !e.picture.isNull() && areaRectOf(e.layer) == e.area.translated(shift)) continue;
            dropPicture(e);
        }
        damage = QRegion(QRect(QPoint(0, 0), view.area));
        // The page and a margin around it; the rest falls into the border cells.
        const QRectF world = QRectF(0, 0, view.pageW, view.pageH).adjusted(-kCell, -kCell, kCell, kCell);
        gridKept_ = world == gridWorld_;
        if (!gridKept_) {
            gridWorld_ = world;
            grid_.reset(world, kCell);
        }
        // Extents are in the page layer: only a new page height moves them.
        remeasure = pageH_ != view.pageH;
        pageH_ = view.pageH;
    }
    const auto& objects = doc.objects;
    const size_t n = objects.size();
    lastCompared_ = 0;
    std::vector<int> changed;
    // One object that stays in its place: compared, and drawn again where it was and is when it changed.
    const auto update = [&](size_t i) {
        const VectorObject& o = objects[i];
        Entry& e = entries_[i];
        ++lastCompared_;
        ArtboardObjectLook look = lookOf(o);
        if (e.look == look && e.object == o) return;
        areas.push_back(e.area);
        retire(e, o, look);
        e.object = o;
        e.look = std::move(look);
        if (!e.fresh) freshOnes_.push_back(int(i));
        e.fresh = true;
        if (!placeFromShot(int(i))) place(int(i), true);
        areas.push_back(e.area);
        changed.push_back(int(i));
    };
    // The same objects changing again and again: a drag. A look that finds
    // nothing changed (the drag ended) lets go of the drag's tiles.
    const auto noteChanged = [&] {
        if (changed.empty()) {
            stopDrag();
            return;
        }
        dragging_ = changed == changedBefore_;
        changedBefore_ = std::move(changed);
        if (!dragging_) dropDragTiles();
    };

    // Every change since the last sync named its objects: none was added,
    // removed or moved in the stack, so only those are looked at.
    if (touched && !viewChanged && entries_.size() == n) {
        if (byIdStale_) {
            byId_.clear();
            byId_.reserve(qsizetype(n));
            clipped_.clear();
            for (size_t i = 0; i < n; ++i) {
                byId_.insert(entries_[i].object.id, int(i));
                if (entries_[i].object.kind == VectorShapeKind::photo) clipped_.push_back(int(i));
            }
            byIdStale_ = false;
        }
        std::vector<int> which = clipped_;
        bool found = true;
        for (const QUuid& id : *touched) {
            const auto it = byId_.constFind(id);
            found = it != byId_.constEnd() && size_t(*it) < n && objects[size_t(*it)].id == id;
            if (!found) break;
            which.push_back(*it);
        }
        for (int i : clipped_) found = found && objects[size_t(i)].id == entries_[size_t(i)].object.id;
        if (found) {
            std::sort(which.begin(), which.end());
            which.erase(std::unique(which.begin(), which.end()), which.end());
            for (int i : which) update(size_t(i));
            std::sort(changed.begin(), changed.end());
            noteChanged();
            return damage | unite(std::move(areas));
        }
    }

    bool sameOrder = entries_.size() <= n;
    for (size_t i = 0; sameOrder && i < entries_.size(); ++i) sameOrder = entries_[i].object.id == objects[i].id;
    if (sameOrder) {
        // Objects changed in place, and any appended: only those are looked at again.
        std::vector<int> measured, kept;
        const size_t known = entries_.size();
        entries_.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const VectorObject& o = objects[i];
            if (i >= known) {
                entries_.push_back(Entry{o, lookOf(o), {}, {}, {}, {}, true, {}});
                freshOnes_.push_back(int(i));
                measured.push_back(int(i));
                changed.push_back(int(i));
                continue;
            }
            if (viewChanged) {
                Entry& e = entries_[i];
                ArtboardObjectLook look = lookOf(o);
                const bool differs = !(e.look == look && e.object == o);
                if (differs && !e.fresh) freshOnes_.push_back(int(i));
                e.fresh = e.fresh || differs;
                if (differs) {
                    dropPicture(e);
                    e.object = o;
                    e.look = std::move(look);
                }
                (differs || remeasure ? measured : kept).push_back(int(i));
                continue;
            }
            update(i);
        }
        placeAll(measured, kept);
        // An object may have become a photo, or one appended.
        if (!changed.empty() || viewChanged) byIdStale_ = true;
        if (!viewChanged) noteChanged();
        // A new view repaints the whole area already.
        if (viewChanged) return damage;
        for (size_t i = known; i < n; ++i) areas.push_back(entries_[i].area);
        return damage | unite(std::move(areas));
    }
    stopDrag();
    byIdStale_ = true;

    // Removed or reordered objects: match by id and index everything again.
    QHash<QUuid, int> old;
    old.reserve(qsizetype(entries_.size()));
    for (size_t i = 0; i < entries_.size(); ++i) old.insert(entries_[i].object.id, int(i));
    std::vector<Entry> next;
    next.reserve(n);
    std::vector<bool> kept(entries_.size(), false);
    for (size_t i = 0; i < n; ++i) {
        const VectorObject& o = objects[i];
        ArtboardObjectLook look = lookOf(o);
        const auto it = old.constFind(o.id);
        if (it != old.constEnd() && !kept[size_t(*it)]) {
            Entry& e = entries_[size_t(*it)];
            kept[size_t(*it)] = true;
            // An object whose place in the stack moved is drawn again where it lies.
            const bool same = e.look == look && e.object == o;
            if (!same || size_t(*it) != i) areas.push_back(e.area);
            if (!same) {
                dropPicture(e);
                dropShots(e);
                e.object = o;
                e.look = std::move(look);
            }
            e.fresh = e.fresh || !same;
                next.push_back(std::move(e));
        } else {
            next.push_back(Entry{o, std::move(look), {}, {}, {}, {}, true, {}});
        }
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!kept[i]) {
            areas.push_back(entries_[i].area);
            dropPicture(entries_[i]);
            dropShots(entries_[i]);
        }
    entries_ = std::move(next);
    freshOnes_.clear();
    settleAll_ = true;
    grid_.clear();
    gridKept_ = false;
    std::vector<QRect> before(entries_.size());
    std::vector<int> measured, placed;
    for (size_t i = 0; i < entries_.size(); ++i) {
        before[i] = entries_[i].area;
        (entries_[i].fresh || remeasure || entries_[i].layer.isNull() ? measured : placed).push_back(int(i));
    }
    placeAll(measured, placed);
    if (viewChanged) return damage;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].fresh || entries_[i].area != before[i]) areas.push_back(entries_[i].area);
    return damage | unite(std::move(areas));
}

void ArtboardObjectCache::dropDragTiles() {
    dragTiles_.clear();
    spareLayers_.clear();
    tileBytes_ = 0;
}

QRegion ArtboardObjectCache::dropPhotoPictures() {
    QRegion damage;
    dropDragTiles();
    for (Entry& e : entries_)
        if (e.object.kind == VectorShapeKind::photo) {
            dropPicture(e);
            dropShots(e);
            damage += e.area;
        }
    return damage;
}

qint64 ArtboardObjectCache::pictureBytesOf(const Entry& e) const {
    const qreal dpr = view_.dpr;
    return qint64(std::ceil(e.area.width() * dpr)) * qint64(std::ceil(e.area.height() * dpr)) * 4;
}

bool ArtboardObjectCache::roomFor(const Entry& e) {
    const qreal dpr = view_.dpr;
    const qint64 pixels = qint64(e.area.width() * dpr) * qint64(e.area.height() * dpr);
    if (pixels <= 0 || pixels > kMaxPicturePixels) return false;
    const qint64 bytes = pictureBytesOf(e);
    if (pictureBytes_ + bytes > pictureBudget()) {
        // Once what this repaint draws fills the room, its other objects are drawn straight.
        if (noRoomAt_ == syncs_) return false;
        if (!makeRoom(bytes)) {
            noRoomAt_ = syncs_;
            return false;
        }
    }
    return true;
}

QImage ArtboardObjectCache::drawPicture(const Entry& e, QPoint* trim) const {
    const qreal dpr = view_.dpr;
    QImage picture(QSize(int(std::ceil(e.area.width() * dpr)), int(std::ceil(e.area.height() * dpr))),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(view_.ox - e.area.x(), view_.oy - e.area.y());
    p.scale(view_.scale, view_.scale);
    paint_(p, e.object, e.look);
    p.end();
    return ArtboardCompose::cutToDrawn(picture, ArtboardCompose::wholeRatio(dpr), trim);
}

void ArtboardObjectCache::makePicture(Entry& e) {
    if (!roomFor(e)) return;
    e.picture = drawPicture(e, &e.trim);
    pictureBytes_ += e.picture.sizeInBytes();
    ++picturesMade_;
}

void ArtboardObjectCache::makePictures(const std::vector<QRect>& rects) {
    // The objects these rectangles show that have no picture yet; photos
    // ask the photo cache, which lives on this thread, so this thread draws
    // them while the others draw the rest.
    std::vector<int> lacking, photos;
    const double s = view_.scale;
    for (const QRect& rect : rects) {
        const QRectF layer((rect.x() - 1 - view_.ox) / s, (rect.y() - 1 - view_.oy) / s, (rect.width() + 2) / s,
                           (rect.height() + 2) / s);
        for (int i : grid_.query(layer))
            if (size_t(i) < entries_.size() && entries_[size_t(i)].picture.isNull() &&
                entries_[size_t(i)].area.intersects(rect))
                (entries_[size_t(i)].object.kind == VectorShapeKind::photo ? photos : lacking).push_back(i);
    }
    for (std::vector<int>* list : {&lacking, &photos}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    if (int(lacking.size()) < kParallelPictures) return;
    // Only when all of them fit the room left: letting others go for them
    // is the repaint's choice, made object by object as it draws them.
    std::vector<int> jobs;
    qint64 bytes = 0;
    for (int i : lacking) {
        Entry& e = entries_[size_t(i)];
        const qint64 pixels = qint64(e.area.width() * view_.dpr) * qint64(e.area.height() * view_.dpr);
        if (pixels <= 0 || pixels > kMaxPicturePixels) continue;
        bytes += pictureBytesOf(e);
        jobs.push_back(i);
    }
    if (pictureBytes_ + bytes > pictureBudget()) return;
    pictureBytes_ += bytes;
    for (int i : jobs) entries_[size_t(i)].drawnAt = syncs_;
    std::vector<QImage> pictures(jobs.size());
    std::vector<QPoint> trims(jobs.size());
    // The others' pictures are not theirs yet: making room for a photo lets none of them go.
    const auto drawPhotos = [&] {
        for (int i : photos) {
            Entry& e = entries_[size_t(i)];
            e.drawnAt = syncs_;
            makePicture(e);
        }
    };
    onPoolThreads(int(jobs.size()), [&](int j) {
                      pictures[size_t(j)] = drawPicture(entries_[size_t(jobs[size_t(j)])], &trims[size_t(j)]);
                  },
                  drawPhotos);
    for (size_t j = 0; j < jobs.size(); ++j) {
        Entry& e = entries_[size_t(jobs[j])];
        pictureBytes_ += pictures[j].sizeInBytes() - pictureBytesOf(e);
        e.picture = std::move(pictures[j]);
        e.trim = trims[j];
        ++picturesMade_;
    }
}

bool ArtboardObjectCache::makeRoom(qint64 bytes) {
    // A thirty-second of the room at once, so a full cache does not look at
    // every object for each picture, yet a page just past the room does not
    // lose the pictures of a quarter of its objects. What changed or was
    // drawn for this very repaint stays: a drag's objects are drawn at every step.
    const qint64 budget = pictureBudget();
    const qint64 goal = std::max<qint64>(0, budget - budget / 32 - bytes);
    std::vector<std::pair<quint64, int>> held;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.picture.isNull() && !e.fresh && e.drawnAt < syncs_) held.emplace_back(e.drawnAt, int(i));
    }
    std::sort(held.begin(), held.end());
    for (const auto& [at, i] : held) {
        if (pictureBytes_ <= goal) break;
        dropPicture(entries_[size_t(i)]);
    }
    return pictureBytes_ + bytes <= budget;
}

qint64 ArtboardObjectCache::areaBytes() const {
    return qint64(std::ceil(view_.area.width() * view_.dpr)) * qint64(std::ceil(view_.area.height() * view_.dpr)) * 4;
}

qint64 ArtboardObjectCache::pictureBudget() const {
    return std::max(maxPictureBytes_, std::min(pictureAreas_ * areaBytes(), kMaxPictureBytes));
}

void ArtboardObjectCache::drawEntry(QPainter& p, Entry& e) {
    e.drawnAt = syncs_;
    // Drawn once into its picture, not once per row of tiles it crosses;
    // a moving object's picture serves again where the move is whole pixels.
    if (e.picture.isNull()) makePicture(e);
    drawAsItStands(p, e);
}

void ArtboardObjectCache::drawAsItStands(QPainter& p, const Entry& e) const {
    if (!e.picture.isNull()) {
        p.drawImage(e.area.topLeft() + e.trim, e.picture);
        return;
    }
    p.save();
    p.translate(view_.ox, view_.oy);
    p.scale(view_.scale, view_.scale);
    paint_(p, e.object, e.look);
    p.restore();
}

ArtboardObjectCache::DragTile& ArtboardObjectCache::dragTile(const QRect& tile) {
    DragTile& t = dragTiles_[quint64(tile.y() / kTile) << 32 | quint64(tile.x() / kTile)];
    // The same objects move at every step of a drag, so the others crossing
    // a tile stay the same until it ends.
    if (!t.known) {
        const auto isMoving = [&](int i) { return std::binary_search(changedBefore_.begin(), changedBefore_.end(), i); };
        const double s = view_.scale;
        const QRectF layer((tile.x() - 1 - view_.ox) / s, (tile.y() - 1 - view_.oy) / s, (tile.width() + 2) / s,
                           (tile.height() + 2) / s);
        std::vector<int> found = grid_.query(layer);
        std::sort(found.begin(), found.end());
        for (int i : found)
            if (size_t(i) < entries_.size() && !isMoving(i) && entries_[size_t(i)].area.intersects(tile))
                t.still.push_back(i);
        t.known = true;
    }
    return t;
}

std::vector<int> ArtboardObjectCache::movingIn(const QRect& tile) const {
    std::vector<int> moving;
    for (int i : changedBefore_)
        if (size_t(i) < entries_.size() && entries_[size_t(i)].area.intersects(tile)) moving.push_back(i);
    return moving;
}

std::vector<int> ArtboardObjectCache::runBounds(const DragTile& t, const std::vector<int>& moving) {
    std::vector<int> bounds{0};
    for (int m : moving) bounds.push_back(int(std::lower_bound(t.still.begin(), t.still.end(), m) - t.still.begin()));
    bounds.push_back(int(t.still.size()));
    return bounds;
}

ArtboardObjectCache::Cover ArtboardObjectCache::coverOf(const DragTile& t, int from, int to) {
    Cover c{{}, from};
    while (c.reach < to) {
        int best = -1;
        for (size_t k = 0; k < t.layers.size(); ++k) {
            const DragTile::Layer& l = t.layers[k];
            if (l.from == c.reach && l.to <= to && !l.image.isNull() && (best < 0 || l.to > t.layers[size_t(best)].to))
                best = int(k);
        }
        if (best < 0) break;
        c.layers.push_back(best);
        c.reach = t.layers[size_t(best)].to;
    }
    if (c.layers.size() + (c.reach < to ? 1 : 0) > kMaxLayersPerRun) return Cover{{}, from};
    return c;
}

qint64 ArtboardObjectCache::tileBudget() const { return std::max(minTileBytes_, tileAreas_ * areaBytes()); }

void ArtboardObjectCache::letGoOfLayers(qint64 bytes, const QSize& wanted, QImage* reuse) {
    const qint64 budget = tileBudget(), goal = budget - bytes;
    // Spare buffers of another size first, then the layers used longest ago;
    // what this repaint uses stays. Layers are emptied, not removed, so a
    // tile's places of its layers hold while it is painted.
    for (size_t i = spareLayers_.size(); i-- > 0 && tileBytes_ > goal;)
        if (spareLayers_[i].size() != wanted) {
            tileBytes_ -= spareLayers_[i].sizeInBytes();
            spareLayers_.erase(spareLayers_.begin() + qsizetype(i));
        }
    if (tileBytes_ <= goal) return;
    std::vector<std::pair<quint64, QImage*>> held;
    for (DragTile& t : dragTiles_)
        for (DragTile::Layer& l : t.layers)
            if (!l.image.isNull() && l.usedAt < syncs_) held.emplace_back(l.usedAt, &l.image);
    std::sort(held.begin(), held.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    // An eighth of the room at once, so a full budget does not look at every layer for each new one.
    const qint64 below = goal - budget / 8;
    for (const auto& [at, image] : held) {
        if (tileBytes_ <= below) break;
        if (reuse->isNull() && image->size() == wanted) {
            // The new layer's buffer: its bytes stay counted.
            *reuse = std::move(*image);
            *image = QImage();
            continue;
        }
        tileBytes_ -= image->sizeInBytes();
        *image = QImage();
    }
}

QImage ArtboardObjectCache::layerImage(const QRect& tile) {
    const qreal dpr = view_.dpr;
    const QSize pixels(int(std::ceil(tile.width() * dpr)), int(std::ceil(tile.height() * dpr)));
    const qint64 bytes = qint64(pixels.width()) * pixels.height() * 4;
    for (size_t i = spareLayers_.size(); i-- > 0;)
        if (spareLayers_[i].size() == pixels) {
            QImage image = std::move(spareLayers_[i]);
            spareLayers_.erase(spareLayers_.begin() + qsizetype(i));
            return image;
        }
    QImage image;
    if (tileBytes_ + bytes > tileBudget()) letGoOfLayers(bytes, pixels, &image);
    if (!image.isNull()) return image;
    // Past the budget the run is drawn straight from its objects' pictures.
    if (tileBytes_ + bytes > tileBudget()) return {};
    image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    tileBytes_ += image.sizeInBytes();
    return image;
}

void ArtboardObjectCache::letGoOfStaleLayers() {
    // Layers of tiles the moving objects have left: their buffers serve the tiles they reach.
    for (DragTile& t : dragTiles_)
        std::erase_if(t.layers, [&](DragTile::Layer& l) {
            if (!l.image.isNull() && l.usedAt + kLayerKeptSyncs >= syncs_) return false;
            if (l.image.isNull()) return true;
            if (spareLayers_.size() < kMaxSpareLayers) spareLayers_.push_back(std::move(l.image));
            else tileBytes_ -= l.image.sizeInBytes();
            return true;
        });
}

void ArtboardObjectCache::prepare(const std::vector<QRect>& rects) {
    if (!hasView_) return;
    if (!dragging_) {
        makePictures(rects);
        return;
    }
    // The layers this repaint lacks, drawn side by side on worker threads
    // from the objects' pictures: the first step of a drag needs one for
    // every run of still objects in every tile it crosses.
    struct Job {
        quint64 key;
        DragTile* tile;  // found once no tile is added: adding may move them
        QRect at;
        int from, to;
        QImage image;
    };
    std::vector<Job> jobs;
    QSet<quint64> seen;
    const QRect area(QPoint(0, 0), view_.area);
    for (const QRect& rect : rects)
        for (int ty = std::max(rect.top(), 0) / kTile; ty <= rect.bottom() / kTile; ++ty)
            for (int tx = std::max(rect.left(), 0) / kTile; tx <= rect.right() / kTile; ++tx) {
                const QRect tile = QRect(tx * kTile, ty * kTile, kTile, kTile) & area;
                if (tile.isEmpty() || (tile & rect).isEmpty()) continue;
                const quint64 key = quint64(ty) << 32 | quint64(tx);
                if (seen.contains(key)) continue;
                seen.insert(key);
                DragTile& t = dragTile(tile);
                const std::vector<int> bounds = runBounds(t, movingIn(tile));
                for (size_t j = 0; j + 1 < bounds.size(); ++j) {
                    if (bounds[j] >= bounds[j + 1]) continue;
                    // The layers this repaint uses are kept from being let go for the ones it lacks;
                    // only the part of the run they do not hold is drawn.
                    const Cover kept = coverOf(t, bounds[j], bounds[j + 1]);
                    for (const int k : kept.layers) t.layers[size_t(k)].usedAt = syncs_;
                    const int from = kept.reach, to = bounds[j + 1];
                    if (from >= to) continue;
                    // An object without a picture is drawn straight into the layer: making
                    // pictures here, one by one, would push out others the next tiles need
                    // once the room is full. Photos ask the photo cache on this thread, so
                    // theirs are made here; a run whose photo gets none is left to the repaint.
                    bool drawable = true;
                    for (int k = from; k < to && drawable; ++k) {
                        Entry& e = entries_[size_t(t.still[size_t(k)])];
                        // Drawn now: no picture made for another takes its place.
                        e.drawnAt = syncs_;
                        if (e.picture.isNull() && e.object.kind == VectorShapeKind::photo) {
                            makePicture(e);
                            drawable = !e.picture.isNull();
                        }
                    }
                    if (drawable) jobs.push_back(Job{key, nullptr, tile, from, to, {}});
                }
            }
    if (jobs.empty()) return;
    // When the budget holds only some, the runs of most objects get a layer.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.to - a.from > b.to - b.from; });
    int objects = 0;
    for (Job& job : jobs) {
        job.image = layerImage(job.at);
        if (!job.image.isNull()) objects += job.to - job.from;
    }
    std::erase_if(jobs, [](const Job& job) { return job.image.isNull(); });
    for (Job& job : jobs) job.tile = &dragTiles_[job.key];
    const int ratio = ArtboardCompose::wholeRatio(view_.dpr);
    const auto draw = [&](Job& job) {
        job.image.fill(Qt::transparent);
        if (ratio && std::all_of(job.tile->still.begin() + job.from, job.tile->still.begin() + job.to,
                                 [&](int i) { return !entries_[size_t(i)].picture.isNull(); })) {
            const ArtboardCompose::Pixels pixels = ArtboardCompose::pixelsOf(job.image);
            const QRect all(QPoint(0, 0), pixels.size);
            for (int k = job.from; k < job.to; ++k) {
                const Entry& e = entries_[size_t(job.tile->still[size_t(k)])];
                ArtboardCompose::drawOver(pixels, (e.area.topLeft() + e.trim - job.at.topLeft()) * ratio, e.picture, all);
            }
            return;
        }
        QPainter painter(&job.image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(-job.at.topLeft());
        for (int k = job.from; k < job.to; ++k) drawAsItStands(painter, entries_[size_t(job.tile->still[size_t(k)])]);
    };
    ArtboardCompose::inParallel(int(jobs.size()), objects < parallelFrom_ ? 1 : ArtboardCompose::threads(),
                                [&](int j) { draw(jobs[size_t(j)]); });
    layersMade_ += int(jobs.size());
    for (Job& job : jobs) job.tile->layers.push_back(DragTile::Layer{job.from, job.to, std::move(job.image), syncs_});
}

void ArtboardObjectCache::paintTile(QPainter& p, const QRect& tile, const QRect& part) {
    DragTile& t = dragTile(tile);
    const std::vector<int> moving = movingIn(tile);
    const std::vector<int> bounds = runBounds(t, moving);
    // The layers of the objects that stay between two moving ones: those kept
    // from earlier steps, and one drawn now for the part they lack; none when
    // the budget has no room for that one.
    const auto layersOf = [&](int from, int to) -> std::vector<int> {
        if (from >= to) return {};
        Cover kept = coverOf(t, from, to);
        for (const int k : kept.layers) t.layers[size_t(k)].usedAt = syncs_;
        if (kept.reach == to) return kept.layers;
        QImage image = layerImage(tile);
        if (image.isNull()) return {};
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.translate(-tile.topLeft());
            for (int k = kept.reach; k < to; ++k) drawEntry(painter, entries_[size_t(t.still[size_t(k)])]);
        }
        ++layersMade_;
        t.layers.push_back(DragTile::Layer{kept.reach, to, std::move(image), syncs_});
        kept.layers.push_back(int(t.layers.size()) - 1);
        return kept.layers;
    };
    std::vector<std::vector<int>> layers;
    layers.reserve(moving.size() + 1);
    for (size_t j = 0; j + 1 < bounds.size(); ++j) layers.push_back(layersOf(bounds[j], bounds[j + 1]));
    p.save();
    p.setClipRect(part, Qt::IntersectClip);
    for (size_t j = 0; j < layers.size(); ++j) {
        for (const int k : layers[j]) p.drawImage(tile.topLeft(), t.layers[size_t(k)].image);
        if (layers[j].empty())
            for (int k = bounds[j]; k < bounds[j + 1]; ++k) drawEntry(p, entries_[size_t(t.still[size_t(k)])]);
        if (j < moving.size()) drawEntry(p, entries_[size_t(moving[j])]);
    }
    p.restore();
}

bool ArtboardObjectCache::paintDragInBands(QImage& layer, const std::vector<QRect>& runs) {
    if (!hasView_ || !dragging_ || runs.empty() || layer.devicePixelRatio() != view_.dpr) return false;
    const double bandPixels = kTile * view_.dpr;
    if (bandPixels != std::floor(bandPixels)) return false;
    // What each part of a tile shows, in order: kept layers and the moving
    // objects' pictures. Anything missing (no room for a layer or a
    // picture) leaves the repaint to the painter, tile by tile.
    const int tileRows = (view_.area.height() + kTile - 1) / kTile;
    std::vector<std::vector<TilePart>> byRow(static_cast<size_t>(std::max(tileRows, 0)));
    const QRect area(QPoint(0, 0), view_.area);
    for (const QRect& rect : runs)
        for (int ty = std::max(rect.top(), 0) / kTile; ty <= rect.bottom() / kTile && ty < tileRows; ++ty)
            for (int tx = std::max(rect.left(), 0) / kTile; tx <= rect.right() / kTile; ++tx) {
                const QRect tile = QRect(tx * kTile, ty * kTile, kTile, kTile) & area;
                const QRect clip = tile & rect;
                if (clip.isEmpty()) continue;
                DragTile& t = dragTile(tile);
                const std::vector<int> moving = movingIn(tile);
                const std::vector<int> bounds = runBounds(t, moving);
                TilePart part{clip, {}};
                for (size_t j = 0; j + 1 < bounds.size(); ++j) {
                    if (bounds[j] < bounds[j + 1]) {
                        const Cover kept = coverOf(t, bounds[j], bounds[j + 1]);
                        if (kept.reach != bounds[j + 1]) return false;
                        for (const int k : kept.layers) {
                            t.layers[size_t(k)].usedAt = syncs_;
                            part.images.emplace_back(tile.topLeft(), t.layers[size_t(k)].image);
                        }
                    }
                    if (j < moving.size()) {
                        Entry& e = entries_[size_t(moving[j])];
                        e.drawnAt = syncs_;
                        if (e.picture.isNull()) makePicture(e);
                        if (e.picture.isNull()) return false;
                        part.images.emplace_back(e.area.topLeft() + e.trim, e.picture);
                    }
                }
                byRow[size_t(ty)].push_back(std::move(part));
            }
    std::vector<int> busy;
    for (int ty = 0; ty < tileRows; ++ty)
        if (!byRow[size_t(ty)].empty()) busy.push_back(ty);
    layParts(layer, byRow, busy, view_.dpr);
    return true;
}

bool ArtboardObjectCache::paintInBands(QImage& layer, const std::vector<QRect>& runs) {
    if (!hasView_ || dragging_ || runs.empty() || layer.devicePixelRatio() != view_.dpr) return false;
    const double bandPixels = kTile * view_.dpr;
    if (bandPixels != std::floor(bandPixels)) return false;
    const int tileRows = (view_.area.height() + kTile - 1) / kTile;
    // Each run lies in one row of tiles: the objects meeting it, in stacking order.
    struct Part {
        QRect clip;
        std::vector<int> objects;
    };
    std::vector<std::vector<Part>> byRow(static_cast<size_t>(std::max(tileRows, 0)));
    std::vector<int> shown;
    const double s = view_.scale;
    size_t images = 0;
    for (const QRect& rect : runs) {
        if (rect.isEmpty()) continue;
        const int ty = std::max(rect.top(), 0) / kTile;
        if (rect.top() < 0 || ty != rect.bottom() / kTile || ty >= tileRows) return false;
        const QRectF layerRect((rect.x() - 1 - view_.ox) / s, (rect.y() - 1 - view_.oy) / s, (rect.width() + 2) / s,
                               (rect.height() + 2) / s);
        Part part{rect, grid_.query(layerRect)};
        std::erase_if(part.objects,
                      [&](int i) { return size_t(i) >= entries_.size() || !entries_[size_t(i)].area.intersects(rect); });
        std::sort(part.objects.begin(), part.objects.end());
        images += part.objects.size();
        shown.insert(shown.end(), part.objects.begin(), part.objects.end());
        byRow[size_t(ty)].push_back(std::move(part));
    }
    std::vector<int> busy;
    for (int ty = 0; ty < tileRows; ++ty)
        if (!byRow[size_t(ty)].empty()) busy.push_back(ty);
    if (busy.size() < 2 || images < size_t(kParallelPictures) * 2) return false;
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    // Drawn now, all of them: none gives way to a picture made for another.
    for (int i : shown) entries_[size_t(i)].drawnAt = syncs_;
    for (int i : shown) {
        Entry& e = entries_[size_t(i)];
        if (e.picture.isNull()) makePicture(e);
        if (e.picture.isNull()) return false;
    }
    std::vector<std::vector<TilePart>> laid(byRow.size());
    for (int ty : busy)
        for (const Part& part : byRow[size_t(ty)]) {
            TilePart& to = laid[size_t(ty)].emplace_back(TilePart{part.clip, {}});
            for (int i : part.objects) {
                const Entry& e = entries_[size_t(i)];
                to.images.emplace_back(e.area.topLeft() + e.trim, e.picture);
            }
        }
    layParts(layer, laid, busy, view_.dpr);
    return true;
}

void ArtboardObjectCache::paint(QPainter& p, const QRect& rect) {
    if (!hasView_ || rect.isEmpty()) return;
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (dragging_) {
        // Tile by tile: the objects that stay put come in a few kept layers.
        const QRect area(QPoint(0, 0), view_.area);
        for (int ty = std::max(rect.top(), 0) / kTile; ty <= rect.bottom() / kTile; ++ty)
            for (int tx = std::max(rect.left(), 0) / kTile; tx <= rect.right() / kTile; ++tx) {
                const QRect tile = QRect(tx * kTile, ty * kTile, kTile, kTile) & area;
                const QRect part = tile & rect;
                if (!part.isEmpty()) paintTile(p, tile, part);
            }
        p.restore();
        return;
    }
    const double s = view_.scale;
    const QRectF layer((rect.x() - 1 - view_.ox) / s, (rect.y() - 1 - view_.oy) / s, (rect.width() + 2) / s,
                       (rect.height() + 2) / s);
    std::vector<int> found = grid_.query(layer);
    std::sort(found.begin(), found.end());
    for (int i : found) {
        if (size_t(i) >= entries_.size()) continue;
        Entry& e = entries_[size_t(i)];
        if (e.area.intersects(rect)) drawEntry(p, e);
    }
    p.restore();
}

void ArtboardObjectCache::settle() {
    if (dragging_) letGoOfStaleLayers();
    if (settleAll_) {
        for (Entry& e : entries_) e.fresh = false;
    } else {
        for (int i : freshOnes_)
            if (size_t(i) < entries_.size()) entries_[size_t(i)].fresh = false;
    }
    freshOnes_.clear();
    settleAll_ = false;
}

std::vector<int> ArtboardObjectCache::candidatesAt(QPointF layer) const {
    std::vector<int> out = grid_.query(layer);
    std::erase_if(out, [&](int i) {
        if (size_t(i) >= entries_.size()) return true;
        const QRectF& b = entries_[size_t(i)].layer;
        if (!usable(b)) return false;
        return !(b.left() <= layer.x() && layer.x() <= b.right() && b.top() <= layer.y() && layer.y() <= b.bottom());
    });
    std::sort(out.begin(), out.end(), std::greater<int>());
    return out;
}
