/*
 * Keeps at most one offer in a process-wide slot: offer() overwrites it, and take() empties it on
 * every call. Tiles are returned only when they are non-empty and the image has the same recipe.
 * The slot has no lock, so both calls stay on the main thread.
 */
#include "app/editor/session/PreparedDocumentTiles.h"

#include <utility>

namespace {

struct Offer {
    imaging::Image image;
    imaging::TiledImage tiles;
};

std::optional<Offer>& pending() {
    static std::optional<Offer> offer;
    return offer;
}

}  // namespace

void PreparedDocumentTiles::offer(const imaging::Image& image, const imaging::TiledImage& tiles) {
    pending() = Offer{image, tiles};
}

std::optional<imaging::TiledImage> PreparedDocumentTiles::take(const imaging::Image& image) {
    std::optional<Offer> offer = std::exchange(pending(), std::nullopt);
    if (!offer || offer->tiles.isEmpty() || !offer->image.isSameRecipe(image)) return std::nullopt;
    return offer->tiles;
}
