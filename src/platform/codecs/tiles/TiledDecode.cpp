#include "platform/codecs/tiles/TiledDecode.h"

#include "platform/codecs/CodecInternal.h"
#include "platform/imaging/RenderContext.h"

#include <QByteArray>
#include <memory>
#include <new>

namespace codecs {

namespace {

TiledDecodeResult failed(ImageFormat f, DecodeFailure why, const QString& message) {
    TiledDecodeResult r;
    r.format = f;
    r.failure = why;
    r.message = message;
    return r;
}

// Strips of JPEG rows, profile-converted, straight into tiles.
struct TileSink final : detail::JpegRowSink {
    const DecodeOptions& options;
    std::unique_ptr<imaging::TiledImage::RowWriter> writer;
    std::unique_ptr<detail::RgbProfileTransform> profile;
    int orientation = 1;
    int width = 0;

    explicit TileSink(const DecodeOptions& o) : options(o) {}
    void start(const detail::JpegInfo& info) override {
        orientation = info.orientation;
        width = info.width;
        icc = info.icc;
        if (!icc.empty()) profile = std::make_unique<detail::RgbProfileTransform>(icc);
        writer = std::make_unique<imaging::TiledImage::RowWriter>(
            info.width, info.height, PixelBuffer::Encoding::SRGB, false, options.applyOrientation ? orientation : 1);
    }
    void rows(std::uint8_t* rows, int count, std::size_t bpr) override {
        if (profile && profile->valid()) profile->run(rows, width, count, bpr);
        writer->addRows(rows, count, bpr);
    }
    // Each band converts with a profile transform of its own: one is not
    // safe on two threads at once.
    struct Band final : detail::JpegBandSink {
        imaging::TiledImage::RowWriter* writer;
        std::unique_ptr<detail::RgbProfileTransform> profile;
        int width;
        void rows(int firstRow, std::uint8_t* rows, int count, std::size_t bpr) override {
            if (profile && profile->valid()) profile->run(rows, width, count, bpr);
            writer->addRowsAt(firstRow, rows, count, bpr);
        }
    };
    std::unique_ptr<detail::JpegBandSink> band() override {
        auto b = std::make_unique<Band>();
        b->writer = writer.get();
        b->width = width;
        if (!icc.empty()) b->profile = std::make_unique<detail::RgbProfileTransform>(icc);
        return b;
    }
    std::vector<std::uint8_t> icc;
};

}  // namespace

TiledDecodeResult decodeImageTiled(const std::uint8_t* data, std::size_t size, const imaging::RenderContext& context,
                                   const DecodeOptions& options) {
    const ImageFormat format = sniffImageFormat(data, size);
    if (format != ImageFormat::JPEG) {
        DecodeResult d = decodeImage(data, size, options);
        if (!d.ok()) return failed(d.format, d.failure, d.message);
        TiledDecodeResult r;
        r.format = d.format;
        r.orientation = d.orientation;
        try {
            r.tiles = imaging::TiledImage::materialize(imaging::Image::fromPixels(std::move(d.pixels)), context);
        } catch (const std::bad_alloc&) {
            return failed(format, DecodeFailure::TooLarge, "not enough memory to decode the image");
        }
        return r;
    }
    try {
        TileSink sink(options);
        detail::decodeJpegRows(data, size, options, 0, sink);
        TiledDecodeResult r;
        r.format = format;
        r.orientation = sink.orientation;
        r.tiles = sink.writer->finish(context);
        if (r.tiles.isEmpty()) return failed(format, DecodeFailure::Corrupt, "no image data");
        return r;
    } catch (const detail::DecodeAbort& e) {
        return failed(format, e.failure, QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        return failed(format, DecodeFailure::TooLarge, "not enough memory to decode the image");
    } catch (const std::exception& e) {
        return failed(format, DecodeFailure::Corrupt, QString::fromUtf8(e.what()));
    }
}

TiledDecodeResult decodeImageFileTiled(const QString& path, const imaging::RenderContext& context,
                                       const DecodeOptions& options) {
    QByteArray bytes;
    if (!detail::readWholeFile(path, bytes))
        return failed(ImageFormat::Unknown, DecodeFailure::Unreadable, "the file cannot be read");
    return decodeImageTiled(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()),
                            context, options);
}

}  // namespace codecs
