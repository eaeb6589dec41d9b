// Filling tiles from a decoder's rows as they arrive.
#include "platform/imaging/RenderContext.h"
#include "platform/imaging/detail/TilePlanes.h"

namespace imaging {

using namespace detail;
using namespace tiling;

struct TiledImage::RowWriter::State {
    int width, height, orientation;
    int outW, outH;
    PixelBuffer::Encoding encoding;
    bool premultiplied;
    int added = 0;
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
    std::uint8_t* at(int x, int yTopDown) {
        const int y = outH - 1 - yTopDown;  // y up
        TileData& t = *tiles[plane.index(x / T, y / T)];
        return t.bytes.data() + (std::size_t(y - t.rect.y) * t.rect.w + (x - t.rect.x)) * 4;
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
            d->bytes.assign(std::size_t(d->rect.w) * d->rect.h * 4, 0);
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
        const int sy = s.added;
        if (s.orientation == 1) {
            // Upright: whole runs per tile.
            for (int x0 = 0; x0 < s.width; x0 += T) {
                const int n = std::min(T, s.width - x0);
                std::memcpy(s.at(x0, sy), src + std::size_t(x0) * 4, std::size_t(n) * 4);
            }
            continue;
        }
        for (int sx = 0; sx < s.width; ++sx) {
            int x, y;
            s.place(sx, sy, x, y);
            std::memcpy(s.at(x, y), src + std::size_t(sx) * 4, 4);
        }
    }
}

TiledImage TiledImage::RowWriter::finish(const RenderContext& context) {
    TiledImage out;
    if (!s_) return out;
    std::unique_ptr<State> st = std::move(s_);
    if (st->outW <= 0 || st->outH <= 0) return out;
    const EvalContext ctx = ContextAccess::evalContext(context);
    auto s = std::make_shared<Storage>();
    s->managed = ctx.colorManaged;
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
