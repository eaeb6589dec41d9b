#pragma once
// What the artboard keeps between repaints, per object and keyed by its id:
// the copy of the object it last drew, where that drawing lies, and a
// picture of it at the current scale. Comparing the page with these copies
// tells exactly which objects changed, so a change repaints only the area
// those objects covered before and cover now; the rest is put together from
// the kept pictures. A uniform grid over the page layer finds the objects
// under a point or meeting an area without walking the page.

#include "app/design/model/VectorDocument.h"

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QSet>
#include <QUuid>

#include <functional>
#include <vector>

class QPainter;

// A uniform grid of cells over a rectangle; whatever lies outside it falls
// into the border cells, and items covering very many cells are kept aside.
class ArtboardSpatialGrid {
public:
    void reset(const QRectF& world, double cell);
    void insert(int item, const QRectF& bounds);
    void remove(int item);
    void clear();
    // Items whose bounds may meet the rectangle or hold the point, unordered and unique.
    std::vector<int> query(const QRectF& r) const;
    std::vector<int> query(QPointF p) const { return query(QRectF(p, QSizeF(0, 0))); }

private:
    struct Span {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool big = false;
        bool present = false;
    };
    Span spanOf(const QRectF& r) const;
    QRectF world_;
    double cell_ = 1;
    int nx_ = 0, ny_ = 0;
    std::vector<std::vector<int>> cells_;
    std::vector<int> big_;
    std::vector<Span> spans_;  // by item
    mutable std::vector<int> seen_;
    mutable int stamp_ = 0;
};

// How one object is drawn, beyond its own fields.
struct ArtboardObjectLook {
    bool selected = false;
    bool transformHandles = false;  // the free-transform knob and corners
    PagePoints containerOutline;  // clipped photos
    friend bool operator==(const ArtboardObjectLook&, const ArtboardObjectLook&) = default;
};

class ArtboardObjectCache {
public:
    // The page layer → area transform and the area.
    struct View {
        double scale = 1, ox = 0, oy = 0, pageW = 0, pageH = 0;
        QSize area;
        qreal dpr = 1;
        friend bool operator==(const View&, const View&) = default;
    };
    using LookOf = std::function<ArtboardObjectLook(const VectorObject&)>;
    using Painter = std::function<void(QPainter&, const VectorObject&, const ArtboardObjectLook&)>;
    // Conservative extent of an object's drawing and of its hit area, in the page layer.
    using Bounds = std::function<QRectF(const VectorObject&, const ArtboardObjectLook&)>;

    // Pictures are kept up to `pictureBytes`, or `pictureAreas` times the
    // area's bytes (up to kMaxPictureBytes) where that is more: a crowded
    // page needs a picture of every object in view, each over its own
    // extent. Past it the longest unused give way.
    static constexpr qint64 kPictureBytes = qint64(192) * 1024 * 1024;
    static constexpr qint64 kPictureAreas = 80;
    static constexpr qint64 kMaxPictureBytes = qint64(2) * 1024 * 1024 * 1024;
    ArtboardObjectCache(Painter paint, Bounds bounds, qint64 pictureBytes = kPictureBytes,
                        qint64 pictureAreas = kPictureAreas)
        : paint_(std::move(paint)), bounds_(std::move(bounds)), maxPictureBytes_(pictureBytes),
          pictureAreas_(pictureAreas) {}
    // The extent of whatever `draw` paints, in the painter's starting space
    // (pens, text and images included); clips are not applied.
    static QRectF measure(const std::function<void(QPainter&)>& draw);

    // Compares the page with the copies kept; returns the area to redraw
    // (everything when the view changed). With `touched`, only those objects
    // (and clipped photos, whose look follows their container) may have
    // changed since the last sync, and only they are compared.
    QRegion sync(const VectorDocument& doc, const LookOf& lookOf, const View& view,
                 const QSet<QUuid>* touched = nullptr);
    // Objects compared by the last sync (tests).
    int lastCompared() const { return lastCompared_; }
    // Forgets the pictures of photo objects (a decode finished); returns their area.
    QRegion dropPhotoPictures();

    // Draws, in document order, the objects that meet `rect` (area space),
    // from their pictures where they have one; the painter is in area space.
    void paint(QPainter& p, const QRect& rect);
    // Before painting `rects`: draws the pictures of objects they lack on
    // several threads; during a drag, the tile layers they lack at once, on
    // several threads when they hold `parallelFrom` objects or more. The
    // painter must then be safe on any thread for all but photos.
    void prepare(const std::vector<QRect>& rects);
    void setParallelLayersFrom(int objects) { parallelFrom_ = objects; }
    // During a drag, after `prepare`: clears `runs` (area space) of `layer`
    // (the objects over nothing, at the view's ratio) and draws them there,
    // rows of tiles side by side on several threads. False, having drawn
    // nothing, when a layer or picture is missing: `paint` then draws them.
    bool paintDragInBands(QImage& layer, const std::vector<QRect>& runs);
    // Outside a drag, after `prepare`: the same for a repaint of many
    // objects, each from its picture (photos get theirs here, on this
    // thread). False, having drawn nothing, when it is small or a picture
    // cannot be had: `paint` then draws it.
    bool paintInBands(QImage& layer, const std::vector<QRect>& runs);
    // A drag's tile layers (and spare buffers) are kept up to `areas` times
    // the area's bytes, and no less than `floor` bytes; past that the layers
    // used longest ago give way, and a run no layer fits is drawn straight.
    static constexpr qint64 kMinTileBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 kTileAreas = 8;
    void setTileBudget(qint64 floor, qint64 areas) { minTileBytes_ = floor, tileAreas_ = areas; }
    qint64 tileBudget() const;
    // Bytes the drag's tiles hold now, and layers drawn so far (tests).
    qint64 tileBytes() const { return tileBytes_; }
    int layersMade() const { return layersMade_; }
    // After a repaint: what changed is now drawn and may get its picture.
    void settle();
    // Document indices of the objects whose drawing may hold the layer point, topmost first.
    std::vector<int> candidatesAt(QPointF layer) const;
    // Pictures made so far (tests).
    int picturesMade() const { return picturesMade_; }
    // Whether the same objects keep changing, so that repaints compose the
    // tiles they cross from kept layers of the others (tests).
    bool composesDragTiles() const { return dragging_; }

private:
    // An earlier picture of an object: while the object only moves, one of
    // these serves again wherever the move comes to whole pixels on screen.
    struct Shot {
        VectorObject object{VectorShapeKind::rectangle, 0, 0, 0, 0};
        ArtboardObjectLook look;
        QRectF layer;
        QRect area;
        QImage picture;
        QPoint trim;
    };
    struct Entry {
        VectorObject object{VectorShapeKind::rectangle, 0, 0, 0, 0};
        ArtboardObjectLook look;
        QRectF layer;    // drawing extent, page layer
        QRect area;      // the same, area space, clipped to the area (may be empty)
        // The object alone, cut to what it draws (extents take in hit areas
        // and the widest joins), its top-left `trim` from the area's; or null.
        QImage picture;
        QPoint trim;
        bool fresh = true;  // changed since the last repaint
        std::vector<Shot> shots;
        quint64 drawnAt = 0;    // the last sync it was drawn after
    };
    // During a drag, what a tile of the area keeps of the objects that stay
    // put: which cross it, and layers of them, one per run of those that lie
    // between two moving objects in stacking order. A moving object that
    // comes or goes splits or joins runs; the other runs' layers serve on.
    struct DragTile {
        bool known = false;
        std::vector<int> still;  // document indices, ascending
        struct Layer {
            int from = 0, to = 0;  // still[from, to)
            QImage image;
            quint64 usedAt = 0;
        };
        std::vector<Layer> layers;
    };
    void dropDragTiles();
    // The tile's kept state, its still objects found on the first look.
    DragTile& dragTile(const QRect& tile);
    // The moving objects crossing the tile, ascending.
    std::vector<int> movingIn(const QRect& tile) const;
    // Where each run of still objects between moving ones begins and ends, as places in `still`.
    static std::vector<int> runBounds(const DragTile& t, const std::vector<int>& moving);
    // The kept layers that hold still[from, to) one after another, from
    // `from` up to `reach` (`to` when they hold it all): a moving object that
    // leaves a tile joins two runs, whose layers serve on side by side.
    struct Cover {
        std::vector<int> layers;  // places in the tile's layers
        int reach = 0;
    };
    static Cover coverOf(const DragTile& t, int from, int to);
    // A buffer for a tile's layer, from those let go where one fits; null when the budget has no room.
    QImage layerImage(const QRect& tile);
    // Lets go of spare buffers and of the layers used longest ago, none that
    // this repaint used, until `bytes` more fit; `reuse` takes a let-go buffer of size `wanted`.
    void letGoOfLayers(qint64 bytes, const QSize& wanted, QImage* reuse);
    // Lets go of the layers the last few repaints did not use.
    void letGoOfStaleLayers();
    QRect areaRectOf(const QRectF& layer) const;
    // Finds the object's area on screen; `measure` also its extent (and files it in the grid).
    void place(int index, bool measure);
    // Measures the `measured` objects (on several threads when there are
    // many) and places them and the `kept`, whose extent holds.
    void placeAll(const std::vector<int>& measured, const std::vector<int>& kept);
    static constexpr int kParallelMeasures = 64;
    void makePicture(Entry& e);
    // The picture's bytes; whether the budget has room for it (made when it can be).
    qint64 pictureBytesOf(const Entry& e) const;
    bool roomFor(const Entry& e);
    // The object alone over its area, cut to what it draws, its top-left
    // `trim` from the area's; safe on several threads at once.
    QImage drawPicture(const Entry& e, QPoint* trim) const;
    // The pictures that the objects in `rects` lack, drawn on several threads when there are many.
    void makePictures(const std::vector<QRect>& rects);
    static constexpr int kParallelPictures = 32;
    // Lets go of the pictures drawn longest ago until `bytes` more fit; false when they cannot.
    bool makeRoom(qint64 bytes);
    qint64 pictureBudget() const;
    // The bytes of the whole area at the view's pixel ratio.
    qint64 areaBytes() const;
    void dropPicture(Entry& e);
    void dropShots(Entry& e);
    // The entry is about to show `o` with `look`: its picture is kept as a
    // shot when `o` is the same object moved, else dropped.
    void retire(Entry& e, const VectorObject& o, const ArtboardObjectLook& look);
    // Places the entry from a shot that shows it moved by whole pixels; false when none does.
    bool placeFromShot(int index);
    // Draws one object from its picture (made if it has none), or straight.
    void drawEntry(QPainter& p, Entry& e);
    // Draws one object from its picture when it has one, else straight.
    void drawAsItStands(QPainter& p, const Entry& e) const;
    void paintTile(QPainter& p, const QRect& tile, const QRect& part);

    Painter paint_;
    Bounds bounds_;
    View view_;
    bool hasView_ = false;
    std::vector<Entry> entries_;  // document order
    ArtboardSpatialGrid grid_;
    QRectF gridWorld_;
    bool gridKept_ = false;  // the grid still holds every extent
    double pageH_ = -1;
    qint64 pictureBytes_ = 0;
    qint64 maxPictureBytes_ = kPictureBytes;
    qint64 pictureAreas_ = kPictureAreas;
    // The sync whose repaint found the pictures' room full of what it draws: it makes no more.
    quint64 noRoomAt_ = ~quint64(0);
    int picturesMade_ = 0;
    quint64 syncs_ = 0;
    // The objects the last sync found changed; the same ones again make a drag.
    std::vector<int> changedBefore_;
    bool dragging_ = false;
    QHash<quint64, DragTile> dragTiles_;  // by tile
    std::vector<QImage> spareLayers_;       // buffers of layers let go, to draw the next ones in
    qint64 tileBytes_ = 0;
    qint64 minTileBytes_ = kMinTileBytes;
    qint64 tileAreas_ = kTileAreas;
    int layersMade_ = 0;
    int parallelFrom_ = 512;
    // Where each object is, and the clipped photos, while the order holds.
    QHash<QUuid, int> byId_;
    std::vector<int> clipped_;
    bool byIdStale_ = true;
    int lastCompared_ = 0;
    // The entries marked fresh since the last repaint, unless all may be.
    std::vector<int> freshOnes_;
    bool settleAll_ = true;
};
