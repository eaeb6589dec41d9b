#pragma once
#include "platform/imaging/Image.h"

#include <array>
#include <cstdint>
#include <memory>

class QImage;

namespace imaging {

namespace detail {
struct ContextAccess;
}

struct RenderOptions {
    // Keep the results of expensive area filters between renders of recipes
    // that share them (the preview re-rendering after a slider move).
    bool cacheIntermediates = true;
    // false: no working colour space; nothing is linearised on input or
    // encoded on output (probes, masks read as plain data).
    bool colorManaged = true;
    // Worker threads for one render; 0 = all cores.
    int threads = 0;
    // Renders on a small pool of their own that never waits behind a render
    // on the shared one (frames for the screen, while the preview renders).
    bool interactive = false;
    // Side of the square each worker renders at a time; smaller tiles hold
    // less working memory per worker and repeat a little more of an area
    // filter's border.
    int tileSize = 256;
};

// Renders recipes into bitmaps. Rendering is synchronous for the caller and
// spread over tiles on the engine's own thread pool. A context may be used
// from several threads at once.
class RenderContext {
public:
    explicit RenderContext(RenderOptions options = {});
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    const RenderOptions& options() const { return options_; }

    // Renders `rect` (made integral) into a top-down bitmap: row 0 is the row
    // just below rect.maxY(). RGBA8/RGBA16 come out sRGB-encoded in a managed
    // context (Encoding::SRGB), as plain values otherwise (Encoding::Data);
    // RGBA32F comes out as working values (Encoding::Linear, or Data when
    // unmanaged). Premultiplied unless asked otherwise. An empty, null or
    // non-finite rect gives a null buffer.
    PixelBuffer render(const Image& image, const Rect& rect, PixelBuffer::Format format = PixelBuffer::Format::RGBA8,
                       bool premultiplied = true) const;
    // The same pixels written straight into caller memory of `width` x
    // `height` (the integral rect's size) rows `bytesPerRow` apart, every
    // byte overwritten: a bitmap the caller allocated needs no zero-fill or
    // copy. False (nothing written) when the rect is refused or the sizes
    // differ.
    bool renderInto(const Image& image, const Rect& rect, PixelBuffer::Format format, bool premultiplied,
                    std::uint8_t* dst, int width, int height, std::size_t bytesPerRow) const;
    // The same pixels as 8-bit premultiplied BGRA words: the memory of
    // QImage::Format_ARGB32_Premultiplied, the format widgets paint without
    // converting. Byte for byte the RGBA8 premultiplied render, reordered.
    bool renderIntoARGB32(const Image& image, const Rect& rect, std::uint8_t* dst, int width, int height,
                          std::size_t bytesPerRow) const;
    // Renders into `target` as Format_ARGB32_Premultiplied, reusing its
    // memory when it has the size and format already and is not shared
    // (a bitmap handed out stays as it was); otherwise `target` gets a new
    // bitmap. False when the rect is refused or memory runs out.
    bool renderToARGB32(const Image& image, const Rect& rect, QImage& target) const;
    // The pixel size render() and renderInto() give for `rect` ({0, 0} when refused).
    static std::array<int, 2> renderSize(const Rect& rect);

    // Working-space value (linear, premultiplied) of the pixel containing p.
    std::array<float, 4> readPixel(const Image& image, Point p) const;
    // The same pixel as 8-bit premultiplied RGBA, encoded as render() encodes.
    std::array<std::uint8_t, 4> readPixel8(const Image& image, Point p) const;
    // Working-space floats of an area: render(image, rect, RGBA32F).
    PixelBuffer readArea(const Image& image, const Rect& rect) const;

    // Drops cached intermediates.
    void clearCaches() const;

private:
    friend struct detail::ContextAccess;
    struct Writer;
    RenderOptions options_;
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

}  // namespace imaging
