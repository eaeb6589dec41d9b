/*
 * Caches decoded photo pictures by local file path. Eviction is least recently used, and the cache
 * holds kMaxEntries entries. picture() returns whatever image is held and, if it is smaller than
 * the size bucket asked for, hands a reduced decode to the executor. The worker returns a closure
 * that calls install() only while the cache still exists. install() clears the pending bucket,
 * keeps the larger picture and emits pictureReady so views can ask again.
 */
#include "app/design/view/DesignPhotoCache.h"

#include "platform/codecs/ImageDecoder.h"
#include "platform/codecs/ImageEncoder.h"
#include "platform/tasks/WorkExecutor.h"

#include <QPointer>

#include <algorithm>

namespace {

constexpr int kMaxEntries = 48;

QImage toQImage(const PixelBuffer& decoded) {
    // The decoded pixels are wrapped without a copy; converting to another format makes a new
    // image, so the result does not point into rgba after it goes out of scope.
    const PixelBuffer rgba = codecs::toRGBA8(decoded);
    if (rgba.isNull()) return {};
    const QImage view(rgba.data.data(), rgba.width, rgba.height, qsizetype(rgba.bytesPerRow()),
                      QImage::Format_RGBA8888);
    return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

DesignPhotoCache::DesignPhotoCache(WorkExecutor& executor, QObject* parent) : QObject(parent), executor_(executor) {}

int DesignPhotoCache::bucketFor(int longEdge) {
    int b = 256;
    while (b < longEdge && b < 4096) b *= 2;
    return b;
}

bool DesignPhotoCache::failed(const QUrl& url) const {
    auto it = entries_.constFind(url.toLocalFile());
    return it != entries_.constEnd() && it->failed;
}

// Moves the key to the front, then evicts from the back, removing both the list entry and the
// cache entry.
void DesignPhotoCache::touch(const QString& key) {
    recent_.remove(key);
    recent_.push_front(key);
    while (int(recent_.size()) > kMaxEntries) {
        entries_.remove(recent_.back());
        recent_.pop_back();
    }
}

QImage DesignPhotoCache::picture(const QUrl& url, int longEdge) {
    // Non-local URLs get a null image and create no entry.
    if (!url.isLocalFile()) return {};
    const QString key = url.toLocalFile();
    const int bucket = bucketFor(std::max(longEdge, 1));
    // A first request creates an empty entry with bucket 0, which forces a decode.
    Entry& e = entries_[key];
    touch(key);
    if (e.failed) return {};
    // A complete picture never needs a larger decode. Otherwise the held bucket must reach the
    // requested one.
    const bool enough = e.complete || e.bucket >= bucket;
    // A larger decode already pending suppresses a smaller one. For example, with 1024 pending, a
    // request for 512 starts nothing.
    if (!enough && e.pending < bucket) {
        e.pending = bucket;
        ++decodes_;
        // The QPointer makes a delivery that arrives after the cache is destroyed do nothing.
        QPointer<DesignPhotoCache> self(this);
        executor_.run(this, [key, bucket, self]() -> WorkExecutor::Delivery {
            const codecs::ReducedDecodeResult r = codecs::decodeReducedFile(key, bucket);
            QImage image = r.ok() ? toQImage(r.pixels) : QImage();
            bool complete = false;
            if (!image.isNull()) {
                const int edge = std::max(image.width(), image.height());
                const int full = std::max(r.fullWidth, r.fullHeight);
                // Complete when the whole file fits the bucket. For example, a 300×200 file
                // decoded at 512 never needs a further decode.
                complete = full <= bucket;
                // Reduced decodes land between the bucket and twice it: keep the bucket.
                if (edge > bucket) image = image.scaled(bucket, bucket, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
            return [self, key, bucket, image, complete] {
                if (self) self->install(key, bucket, image, complete);
            };
        });
    }
    // Returns the current image, which is null until the first decode is installed.
    return entries_[key].image;
}

void DesignPhotoCache::install(const QString& key, int bucket, QImage image, bool complete) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;  // dropped from the cache meanwhile
    Entry& e = *it;
    // Pending is cleared only for this bucket, so a larger decode still in flight remains
    // recorded.
    if (e.pending == bucket) e.pending = 0;
    if (image.isNull()) {
        // Keep a smaller picture that did decode; otherwise stop asking.
        if (e.image.isNull()) e.failed = true;
    } else if (bucket >= e.bucket) {
        e.image = std::move(image);
        e.bucket = bucket;
        e.complete = complete;
    }
    // Emitted whenever the entry still exists, including on failure, so views re-query.
    emit pictureReady();
}
