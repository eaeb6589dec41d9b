// Filling tiles from a decoder's rows as they arrive.
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/detail/TilePlanes.h"

#include <atomic>
#include <mutex>

namespace imaging {

using namespace detail;
using namespace tiling;

struct TiledImage::RowWriter::State {
    int width, height, orientation;
    int outW, outH;
    PixelBuffer::Encoding encoding;
    bool premultiplied;
    int added = 0;
    std::atomic<long long> bandRows{0};
    // Band rows with translucent pixels change their tiles' kind: kept
    // here and written by finish(), on one thread.
    std::mutex pendingLock;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> pending;
    Plane plane;
    std::vector<std::shared_ptr<TileData>> tiles;  // writable until finished

    // Upright top-down position of stored pixel (sx, sy).
    void place(int sx, int sy, int& x, int& y) const {
        switch (orientation) {
        case 2: x = width - 1 - sx; y = sy; break;
        case 3: x = width - 1 - sx; y = height - 1 - sy; break;
        case 4: x = sx; y = height - 1 - sy; break;
        case 5: x = sy; y = sx; break;
        case 6: x = height - 1 - sy; y = sx; break;
        case 7: x = height - 1 - sy; y = width - 1 - sx; break;
        case 8: x = sy; y = width - 1 - sx; break;
        default: x = sx; y = sy; break;
        }
    }
    TileData& tileAt(int x, int yTopDown) { return *tiles[plane.index(x / T, (outH - 1 - yTopDown) / T)]; }
    // The RGBA bytes of upright pixel (x, y), its tile given RGBA bytes first.
    std::uint8_t* rgbaAt(int x, int yTopDown) {
        TileData& t = tileAt(x, yTopDown);
        restoreAlpha(t);
        return t.bytes.data() + t.pixelIndex(x, outH - 1 - yTopDown) * 4;
    }
    // Writes n pixels of RGBA `src` from upright (x, y) on, inside one tile
    // row; `solid`: all of them opaque.
    void put(int x, int yTopDown, const std::uint8_t* src, int n, bool solid) {
        TileData& t = tileAt(x, yTopDown);
        if (!solid) restoreAlpha(t);
        const std::size_t at = t.pixelIndex(x, outH - 1 - yTopDown);
        if (!t.opaque) {
            std::memcpy(t.bytes.data() + at * 4, src, std::size_t(n) * 4);
            return;
        }
        std::uint8_t* d = t.bytes.data() + at * 3;
        for (int i = 0; i < n; ++i) std::memcpy(d + i * 3, src + i * 4, 3);
    }
    // Stored row `sy`, RGBA, wherever the orientation puts it.
    void putRow(int sy, const std::uint8_t* src, bool solid) {
        if (orientation == 1) {
            // Upright: whole runs per tile.
            for (int x0 = 0; x0 < width; x0 += T) put(x0, sy, src + std::size_t(x0) * 4, std::min(T, width - x0), solid);
            return;
        }
        for (int sx = 0; sx < width; ++sx) {
            int x, y;
            place(sx, sy, x, y);
            put(x, y, src + std::size_t(sx) * 4, 1, solid);
        }
    }
};

TiledImage::RowWriter::RowWriter(int width, int height, PixelBuffer::Encoding encoding, bool premultiplied,
                                 int orientation)
    : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.width = std::max(width, 0);
    s.height = std::max(height, 0);
    s.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    const bool swap = s.orientation >= 5;
    s.outW = swap ? s.height : s.width;
    s.outH = swap ? s.width : s.height;
    s.encoding = encoding;
    s.premultiplied = premultiplied;
    s.plane = Plane::over(IRect{0, 0, s.outW, s.outH});
    s.tiles.resize(s.plane.tiles.size());
    for (int ty = 0; ty < s.plane.rows; ++ty)
        for (int tx = 0; tx < s.plane.cols; ++tx) {
            auto d = std::make_shared<TileData>();
            d->rect = s.plane.tileRect(tx, ty);
            d->premultiplied = premultiplied;
            // Colours only until a translucent pixel arrives (a JPEG never sends one).
            d->opaque = true;
            // Left unset: every pixel is written by its row, or cleared by
            // finish() when its row never came.
            d->bytes.resize(std::size_t(d->rect.w) * d->rect.h * 3);
            s.tiles[s.plane.index(tx, ty)] = std::move(d);
        }
}

TiledImage::RowWriter::~RowWriter() = default;

int TiledImage::RowWriter::rowsAdded() const { return s_ ? s_->added : 0; }

void TiledImage::RowWriter::addRows(const std::uint8_t* rows, int count, std::size_t bytesPerRow) {
    if (!s_) return;
    State& s = *s_;
    count = std::min(count, s.height - s.added);
    for (int k = 0; k < count; ++k, ++s.added) {
        const std::uint8_t* src = rows + std::size_t(k) * bytesPerRow;
        s.putRow(s.added, src, opaqueRun(src, s.width));
    }
}

void TiledImage::RowWriter::addRowsAt(int firstRow, const std::uint8_t* rows, int count, std::size_t bytesPerRow) {
    if (!s_ || firstRow < 0) return;
    State& s = *s_;
    count = std::min(count, s.height - firstRow);
    for (int k = 0; k < count; ++k) {
        const std::uint8_t* src = rows + std::size_t(k) * bytesPerRow;
        if (opaqueRun(src, s.width)) {
            // Opaque rows only write their own pixels: bands never meet.
            s.putRow(firstRow + k, src, true);
        } else {
            std::lock_guard<std::mutex> lock(s.pendingLock);
            s.pending.emplace_back(firstRow + k, std::vector<std::uint8_t>(src, src + std::size_t(s.width) * 4));
        }
    }
    if (count > 0 && (s.bandRows += count) >= s.height) s.added = s.height;
}

TiledImage TiledImage::RowWriter::finish(const RenderContext& context) {
    TiledImage out;
    if (!s_) return out;
    std::unique_ptr<State> st = std::move(s_);
    if (st->outW <= 0 || st->outH <= 0) return out;
    for (const auto& [row, px] : st->pending) st->putRow(row, px.data(), false);
    const EvalContext ctx = ContextAccess::evalContext(context);
    auto s = std::make_shared<Storage>();
    s->managed = ctx.colorManaged;
    // Rows never added stay transparent.
    for (int sy = st->added; sy < st->height; ++sy)
        for (int sx = 0; sx < st->width; ++sx) {
            int x, y;
            st->place(sx, sy, x, y);
            std::memset(st->rgbaAt(x, y), 0, 4);
        }
    const bool linearise = ctx.colorManaged && st->encoding == PixelBuffer::Encoding::SRGB;
    Plane full = st->plane;
    for (std::size_t i = 0; i < st->tiles.size(); ++i) {
        st->tiles[i]->linearise = linearise;
        full.tiles[i] = std::move(st->tiles[i]);
    }
    s->levels.push_back(std::move(full));
    buildLevels(*s, ContextAccess::threads(context));
    out.storage_ = std::move(s);
    return out;
}

TiledImage TiledImage::RowWriter::finish() { return finish(defaultContext()); }
}  // namespace imaging
