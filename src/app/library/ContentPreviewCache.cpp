// The run's cache of drawn content pictures, shared by every grid that shows them.
#include "app/library/ContentLibrary.h"

#include <deque>
#include <map>
#include <tuple>

namespace ContentAssetFactory {

namespace {

using Key = std::tuple<QString, quint64, qint64, int>;  // pack, seed, item, size

struct Cache {
    std::map<Key, QImage> images;
    std::deque<Key> order;
    qint64 bytes = 0;
    qint64 drawn = 0;
};

Cache& cache() {
    static Cache c;
    return c;
}

// The limit is 48 MiB of pixel bytes across all cached pictures.
constexpr qint64 kByteLimit = 48LL << 20;

}  // namespace

const QImage& cachedPreviewImage(const ContentItem& item, const ContentPack& pack, int size) {
    Cache& c = cache();
    // Seed and size are both part of the key, so one item drawn at two sizes makes two entries.
    const Key key{pack.id, pack.seed, item.index, size};
    if (const auto it = c.images.find(key); it != c.images.end()) return it->second;
    QImage picture = previewImage(item, pack, size);
    ++c.drawn;
    // Entries are evicted in insertion order, because a hit never moves its key. A single picture
    // larger than the limit is still kept once the cache is empty.
    while (!c.order.empty() && c.bytes + picture.sizeInBytes() > kByteLimit) {
        const auto old = c.images.find(c.order.front());
        c.bytes -= old->second.sizeInBytes();
        c.images.erase(old);
        c.order.pop_front();
    }
    c.bytes += picture.sizeInBytes();
    c.order.push_back(key);
    // std::map nodes do not move on insertion, so the returned reference stays valid until a later
    // call evicts this key.
    return c.images.emplace(key, std::move(picture)).first->second;
}

qint64 cachedPreviewsDrawn() { return cache().drawn; }

}  // namespace ContentAssetFactory
