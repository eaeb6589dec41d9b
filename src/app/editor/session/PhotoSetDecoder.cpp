/*
 * Reads every file of a photo set into memory on the worker pool and records, for each readable
 * non-RAW file, the upright size from its header. Each file gets one Source, filled once by the
 * constructor; decode() only reads Sources, so the same photo can be decoded again at another
 * scale. A decode first tries a cheaper reduced path: the RAW embedded preview, or JPEG scaling
 * sized from the header. If that path fails or gives too little, it falls back to the full
 * RAWImportManager::decodeData decode.
 */
#include "app/editor/session/PhotoSetDecoder.h"

#include "app/editor/session/RAWImportManager.h"
#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageFileProperties.h"
#include "platform/system/SafeFileRead.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <numeric>

// Bytes stay empty and readable stays false when the read fails; headerSize is set only for a
// readable non-RAW file whose header gives positive dimensions.
struct PhotoSetDecoder::Source {
    QString path;
    QByteArray bytes;
    bool readable = false;
    bool raw = false;
    std::optional<imaging::Rect> headerSize;
};

namespace {

imaging::Rect sizeRect(double w, double h) { return {0, 0, w, h}; }

// Half a pixel of slack: DCT scaling rounds the sides up.
bool bigEnough(const PixelBuffer& pixels, const imaging::Rect& full, double scale) {
    // Example: a 4000x3000 full size at scale 0.25 needs 1000x750, so a 1000x750 buffer passes and
    // a 999x750 one fails (999.5 < 1000).
    return pixels.width + 0.5 >= scale * full.width && pixels.height + 0.5 >= scale * full.height;
}

// JPEG and RAW results count as opaque without a scan; only RGBA8 and RGBA16 buffers are scanned,
// and any other pixel format counts as not opaque.
bool isOpaque(const PixelBuffer& p, codecs::ImageFormat format) {
    if (format == codecs::ImageFormat::JPEG || format == codecs::ImageFormat::RAW) return true;
    if (p.format == PixelBuffer::Format::RGBA8) {
        // Alpha is the fourth byte of each 4-byte pixel.
        for (std::size_t i = 3; i < p.data.size(); i += 4)
            if (p.data[i] != 0xFF) return false;
        return true;
    }
    if (p.format == PixelBuffer::Format::RGBA16) {
        // Alpha is the last two bytes of each 8-byte pixel, and both must be 0xFF; the i + 1 bound
        // skips a trailing partial pixel.
        for (std::size_t i = 6; i + 1 < p.data.size(); i += 8)
            if (p.data[i] != 0xFF || p.data[i + 1] != 0xFF) return false;
        return true;
    }
    return false;
}

}  // namespace

bool PhotoSetDecoder::Photo::covers(double scale) const {
    const imaging::Rect e = image.extent();
    // Scales above 1 are capped, so a full decode covers any scale: scale 2 on a 4000-wide photo
    // asks only for 4000.
    const double f = std::min(scale, 1.0);
    return e.width + 0.5 >= f * fullSize.width && e.height + 0.5 >= f * fullSize.height;
}

void PhotoSetDecoder::forEach(int count, const std::function<void(int)>& fn) {
    // Zero or a negative count returns at once without touching the pool.
    if (count <= 0) return;
    std::vector<int> items(static_cast<std::size_t>(count));
    std::iota(items.begin(), items.end(), 0);
    // The caller works through the items too, so a worker calling this never waits on the pool it occupies.
    // An item that throws (out of memory) leaves its result empty instead of ending the others.
    QtConcurrent::blockingMap(QThreadPool::globalInstance(), items, [&fn](int i) {
        try {
            fn(i);
        } catch (...) {
        }
    });
}

PhotoSetDecoder::PhotoSetDecoder(const QList<QUrl>& files) {
    for (const QUrl& u : files) {
        // All Sources exist before the parallel read, so each item writes only its own Source
        // while the vector stays unchanged.
        auto s = std::make_unique<Source>();
        s->path = u.toLocalFile();
        // RAW is decided by the file-name suffix, case-insensitively, not by the content.
        s->raw = RAWImportManager::rawExtensions().contains(QFileInfo(s->path).suffix().toLower());
        sources_.push_back(std::move(s));
    }
    forEach(count(), [this](int i) {
        Source& s = *sources_[std::size_t(i)];
        SafeFileRead::Result read = SafeFileRead::readFile(s.path, codecs::kMaxImageFileBytes);
        // A failed or over-limit read leaves readable false, and decode() then skips the file.
        if (!read.ok()) return;
        s.bytes = std::move(read.bytes);
        s.readable = true;
        if (s.raw) return;  // a RAW file's header names its preview or its sensor, not the developed size
        const std::optional<codecs::ImageFileProperties> p = codecs::readImageFileProperties(
            reinterpret_cast<const std::uint8_t*>(s.bytes.constData()), std::size_t(s.bytes.size()));
        // A missing or non-positive dimension leaves headerSize empty, which turns off the reduced
        // JPEG path for this file.
        if (!p || !p->pixelWidth || !p->pixelHeight || *p->pixelWidth <= 0 || *p->pixelHeight <= 0) return;
        // EXIF orientations 5 to 8 turn the picture a quarter turn, so a 4000x3000 header with
        // orientation 6 becomes 3000x4000; no orientation counts as 1.
        const bool turned = p->orientation.value_or(1) >= 5;
        s.headerSize = turned ? sizeRect(*p->pixelHeight, *p->pixelWidth) : sizeRect(*p->pixelWidth, *p->pixelHeight);
    });
}

PhotoSetDecoder::~PhotoSetDecoder() = default;

int PhotoSetDecoder::count() const { return int(sources_.size()); }

// at() throws std::out_of_range for an index outside 0..count()-1.
bool PhotoSetDecoder::readable(int index) const { return sources_.at(std::size_t(index))->readable; }

std::optional<imaging::Rect> PhotoSetDecoder::headerSize(int index) const {
    return sources_.at(std::size_t(index))->headerSize;
}

std::vector<std::optional<PhotoSetDecoder::Photo>> PhotoSetDecoder::decode(const std::vector<int>& indices,
                                                                         const ScaleFor& scaleFor) const {
    // out[k] belongs to indices[k], not to file k; a repeated index is decoded once for each time
    // it appears.
    std::vector<std::optional<Photo>> out(indices.size());
    forEach(int(indices.size()), [&](int k) {
        const int index = indices[std::size_t(k)];
        const Source& s = *sources_.at(std::size_t(index));
        if (!s.readable) return;
        const auto* data = reinterpret_cast<const std::uint8_t*>(s.bytes.constData());
        const std::size_t size = std::size_t(s.bytes.size());
        // Each item writes only its own slot k, so parallel items never touch the same element.
        auto take = [&](codecs::DecodeResult&& r, const imaging::Rect& full) {
            const bool opaque = isOpaque(r.pixels, r.format);
            out[std::size_t(k)] = Photo{imaging::Image::fromPixels(std::move(r.pixels)), full, opaque};
        };
        if (s.raw) {
            // The embedded preview, when it is as large as the place needs, saves developing the sensor data.
            codecs::ReducedDecodeResult preview = codecs::decodeRawReduced(data, size, codecs::kMaxImageSide);
            if (preview.ok()) {
                const imaging::Rect full = sizeRect(preview.fullWidth, preview.fullHeight);
                // Example: a 6000x4000 RAW at scale 0.3 needs a preview of at least 1800x1200,
                // give or take half a pixel; a scale of 1 or more always develops the sensor data
                // in full.
                if (const double f = scaleFor(index, full); f < 1 && bigEnough(preview.pixels, full, f))
                    return take(std::move(preview), full);
            }
        } else if (s.headerSize && codecs::sniffImageFormat(data, size) == codecs::ImageFormat::JPEG) {
            const imaging::Rect full = *s.headerSize;
            if (const double f = scaleFor(index, full); f < 1) {
                // Example: 4000x3000 at scale 0.3 asks for a long edge of ceil(1200) = 1200, and
                // never less than 1.
                const int longEdge = int(std::ceil(f * std::max(full.width, full.height)));
                codecs::ReducedDecodeResult r = codecs::decodeReduced(data, size, std::max(longEdge, 1));
                // The check and the Photo use the decoder's own full size rather than the
                // header's.
                const imaging::Rect actual = sizeRect(r.fullWidth, r.fullHeight);
                if (r.ok() && bigEnough(r.pixels, actual, f)) return take(std::move(r), actual);
            }
        }
        // This is reached by unreadable-preview or too-small RAWs, by JPEGs without a usable
        // reduction, and by every other format.
        codecs::DecodeResult d = RAWImportManager::decodeData(s.path, s.bytes);
        if (!d.ok()) return;
        // The full decode's own size is its fullSize, so covers() holds at every scale.
        const imaging::Rect full = sizeRect(d.pixels.width, d.pixels.height);
        take(std::move(d), full);
    });
    return out;
}
