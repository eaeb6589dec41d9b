/*
 * Encodes frames as an animated GIF, using giflib for the file structure and libimagequant to
 * reduce colours. AnimatedGifEncoder writes the screen descriptor and an optional loop extension
 * when it is constructed. Each add() call quantises its batch of frames in parallel, then writes
 * them in order, and finish() closes the file. Output bytes reach the caller's Sink through
 * giflib's write callback. After any failure the state is marked not ok, so later add() and
 * finish() calls throw. encodeAnimatedGif sizes the screen to the largest frame and collects the
 * output into a byte vector.
 */
#include "platform/codecs/AnimatedGifWriter.h"

#include "platform/codecs/ImageEncoder.h"

#include <QtConcurrent/QtConcurrentMap>

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace codecs {
namespace {

// Holds one frame after colour reduction. Because quantise runs on worker threads, it reports an
// error through the failed flag rather than by throwing.
struct IndexedFrame {
    int width = 0;
    int height = 0;
    std::vector<GifColorType> palette;  // 2…256 entries, a power of two
    std::vector<GifByteType> indices;
    int transparentIndex = -1;
    int delay = 2;
    bool failed = false;
};

// One call operator per libimagequant handle type, so a single deleter type serves all three
// unique_ptrs.
struct LiqDeleter {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

IndexedFrame quantise(const AnimatedGifFrame& in, int quality) {
    IndexedFrame out;
    QImage rgba = in.image.convertToFormat(QImage::Format_RGBA8888);
    out.width = rgba.width();
    out.height = rgba.height();
    // Delays below 2 centiseconds are raised to 2.
    out.delay = std::max(in.delayCentiseconds, 2);
    // GIF has one fully transparent index and no partial alpha: decide per pixel first,
    // so the quantiser spends no colours on alpha levels.
    for (int y = 0; y < rgba.height(); ++y) {
        uchar* line = rgba.scanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            uchar* p = line + 4 * x;
            // Alpha is forced to 0 or 255 at a threshold of 128. For example, alpha 100 becomes 0,
            // with its colour zeroed too, and alpha 200 becomes 255. Zeroing the colour makes
            // every transparent pixel one value, so they share a single palette entry.
            if (p[3] < 128) p[0] = p[1] = p[2] = p[3] = 0;
            else p[3] = 255;
        }
    }
    std::unique_ptr<liq_attr, LiqDeleter> attr(liq_attr_create());
    if (!attr) { out.failed = true; return out; }
    liq_set_max_colors(attr.get(), 256);
    liq_set_quality(attr.get(), 0, std::clamp(quality, 0, 100));
    liq_set_speed(attr.get(), 4);
    // These row pointers point into rgba, which stays alive until quantise returns and so outlives
    // the liq_image built from them.
    std::vector<const uchar*> rows(std::size_t(out.height));
    for (int y = 0; y < out.height; ++y) rows[std::size_t(y)] = rgba.constScanLine(y);
    std::unique_ptr<liq_image, LiqDeleter> image(
        liq_image_create_rgba_rows(attr.get(), reinterpret_cast<void**>(const_cast<uchar**>(rows.data())), out.width,
                                   out.height, 0));
    liq_result* raw = nullptr;
    // If the image cannot be created or quantisation fails, the frame is marked failed and no
    // indices are written.
    if (!image || liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK) { out.failed = true; return out; }
    std::unique_ptr<liq_result, LiqDeleter> result(raw);
    liq_set_dithering_level(result.get(), 1.0f);
    out.indices.resize(std::size_t(out.width) * std::size_t(out.height));
    // The index buffer holds one byte per pixel, width × height in all, in row order.
    if (liq_write_remapped_image(result.get(), image.get(), out.indices.data(), out.indices.size()) != LIQ_OK) {
        out.failed = true;
        return out;
    }
    const liq_palette* pal = liq_get_palette(result.get());
    int size = 2;
    while (size < int(pal->count)) size *= 2;
    out.palette.assign(std::size_t(size), GifColorType{0, 0, 0});
    for (unsigned i = 0; i < pal->count; ++i) {
        out.palette[i] = GifColorType{pal->entries[i].r, pal->entries[i].g, pal->entries[i].b};
        // The first palette entry with alpha below 128 becomes the frame's transparent index.
        // Since alpha was forced to 0 or 255 earlier, this is the entry for the zeroed pixels.
        if (pal->entries[i].a < 128 && out.transparentIndex < 0) out.transparentIndex = int(i);
    }
    return out;
}

// giflib's output callback. UserData is the Sink passed to EGifOpen. Returning 0 instead of n
// reports a failed write to giflib.
int writeToSink(GifFileType* gif, const GifByteType* data, int n) {
    auto* sink = static_cast<AnimatedGifEncoder::Sink*>(gif->UserData);
    return (*sink)(data, std::size_t(n)) ? n : 0;
}

}  // namespace

// The destructor closes a file that finish() never reached, including when the constructor or
// add() threw.
struct AnimatedGifEncoder::State {
    Sink sink;
    GifFileType* gif = nullptr;
    int screenW = 1, screenH = 1;
    int quality = 100;
    int written = 0;
    bool ok = true;
    ~State() {
        int err = 0;
        if (gif) EGifCloseFile(gif, &err);
    }
};

AnimatedGifEncoder::AnimatedGifEncoder(int screenWidth, int screenHeight, const AnimatedGifOptions& options, Sink sink)
    : d_(std::make_unique<State>()) {
    // GIF stores screen dimensions in 16 bits, hence the 1…65535 range checked here.
    if (screenWidth < 1 || screenHeight < 1) throw CodecError("GIF: a frame has no pixels");
    if (screenWidth > 65535 || screenHeight > 65535) throw CodecError("GIF: image too large");
    d_->sink = std::move(sink);
    d_->screenW = screenWidth;
    d_->screenH = screenHeight;
    d_->quality = options.quality;
    int err = 0;
    // The Sink's address is handed to giflib. State lives on the heap and never moves, so that
    // pointer stays valid.
    d_->gif = EGifOpen(&d_->sink, writeToSink, &err);
    if (!d_->gif) throw CodecError("GIF: cannot create");
    // Selects the GIF89 version, which the graphics-control and application extensions require.
    EGifSetGifVersion(d_->gif, true);
    // No global colour map is written; every frame carries its own local map.
    bool ok = EGifPutScreenDesc(d_->gif, screenWidth, screenHeight, 8, 0, nullptr) == GIF_OK;
    if (ok && options.loopCount) {
        // The loop count is clamped to 16 bits and written low byte first; for example, 300
        // becomes 0x2C, 0x01. In this extension, 0 means loop forever.
        const int loops = std::clamp(*options.loopCount, 0, 65535);
        const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        const GifByteType sub[] = {1, GifByteType(loops & 0xff), GifByteType((loops >> 8) & 0xff)};
        ok = EGifPutExtensionLeader(d_->gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(d_->gif, int(sizeof app), app) == GIF_OK &&
             EGifPutExtensionBlock(d_->gif, int(sizeof sub), sub) == GIF_OK && EGifPutExtensionTrailer(d_->gif) == GIF_OK;
    }
    if (!ok) {
        d_->ok = false;
        throw CodecError("GIF: write failed");
    }
}

AnimatedGifEncoder::~AnimatedGifEncoder() = default;

int AnimatedGifEncoder::framesWritten() const { return d_->written; }

void AnimatedGifEncoder::add(const std::vector<AnimatedGifFrame>& frames) {
    // Once any write has failed, no further frames are accepted.
    if (!d_->ok || !d_->gif) throw CodecError("GIF: write failed");
    for (const auto& f : frames) {
        // The whole batch is checked before any quantising, so an invalid frame stops the call
        // before anything is written.
        if (f.image.isNull() || f.image.width() < 1 || f.image.height() < 1)
            throw CodecError("GIF: a frame has no pixels");
        // Frames larger than the screen are rejected. Smaller frames are placed at the top-left
        // corner.
        if (f.image.width() > d_->screenW || f.image.height() > d_->screenH) throw CodecError("GIF: image too large");
    }
    const int quality = d_->quality;
    const std::vector<IndexedFrame> indexed =
        QtConcurrent::blockingMapped<std::vector<IndexedFrame>>(frames, [quality](const AnimatedGifFrame& f) {
            return quantise(f, quality);
        });
    // One failed frame aborts the whole batch before any of it is written.
    for (const auto& f : indexed)
        if (f.failed) {
            d_->ok = false;
            throw CodecError("GIF: colour reduction failed");
        }
    bool ok = true;
    GifFileType* gif = d_->gif;
    for (const auto& f : indexed) {
        if (!ok) break;
        GraphicsControlBlock gcb{};
        // A frame with holes must not show the previous frame through them.
        gcb.DisposalMode = f.transparentIndex >= 0 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        // The delay is clamped to the field's 16-bit limit.
        gcb.DelayTime = std::min(f.delay, 65535);
        gcb.TransparentColor = f.transparentIndex;
        GifByteType ext[4];
        const std::size_t extLen = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extLen), ext) == GIF_OK;
        // A null map, for example when the palette size is not accepted, makes the frame fail
        // rather than crash.
        ColorMapObject* map = GifMakeMapObject(int(f.palette.size()), f.palette.data());
        ok = ok && map && EGifPutImageDesc(gif, 0, 0, f.width, f.height, false, map) == GIF_OK;
        // Writes one row at a time from the index buffer, stopping at the first failed line.
        for (int y = 0; y < f.height && ok; ++y)
            ok = EGifPutLine(gif, const_cast<GifByteType*>(f.indices.data()) + std::size_t(y) * std::size_t(f.width),
                             f.width) == GIF_OK;
        if (map) GifFreeMapObject(map);
        // Counts only frames written through to their last line.
        if (ok) ++d_->written;
    }
    if (!ok) {
        d_->ok = false;
        throw CodecError("GIF: write failed");
    }
}

void AnimatedGifEncoder::finish() {
    if (!d_->gif) throw CodecError("GIF: write failed");
    int err = 0;
    const bool closed = EGifCloseFile(d_->gif, &err) == GIF_OK;
    // The pointer is cleared whether or not closing succeeded, so the destructor does not close
    // the file a second time and a second finish() throws.
    d_->gif = nullptr;
    if (!d_->ok || !closed) throw CodecError("GIF: write failed");
    // A file with no frames is still closed first, and only then reported as an error.
    if (d_->written == 0) throw CodecError("GIF: no frames to write");
}

std::vector<std::uint8_t> encodeAnimatedGif(const std::vector<AnimatedGifFrame>& frames,
                                            const AnimatedGifOptions& options) {
    // An empty list is rejected before any encoder or output is created.
    if (frames.empty()) throw CodecError("GIF: no frames to write");
    int screenW = 1, screenH = 1;
    for (const auto& f : frames) {
        if (f.image.isNull() || f.image.width() < 1 || f.image.height() < 1)
            throw CodecError("GIF: a frame has no pixels");
        if (f.image.width() > 65535 || f.image.height() > 65535) throw CodecError("GIF: image too large");
        // Width and height are maxed separately, so they can come from different frames. For
        // example, 100×40 and 60×80 give a 100×80 screen.
        screenW = std::max(screenW, f.image.width());
        screenH = std::max(screenH, f.image.height());
    }
    std::vector<std::uint8_t> out;
    // The sink appends every chunk to out and never reports a failure.
    AnimatedGifEncoder encoder(screenW, screenH, options, [&out](const std::uint8_t* data, std::size_t n) {
        out.insert(out.end(), data, data + n);
        return true;
    });
    encoder.add(frames);
    encoder.finish();
    return out;
}

}  // namespace codecs
