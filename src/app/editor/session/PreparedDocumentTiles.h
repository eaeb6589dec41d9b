#pragma once
// Tiles a worker already made of a new document's image, handed to the next
// ImageEditorViewModel::replaceDocument() on the main thread so the install
// does not render the whole photo into tiles again there.

#include "platform/imaging/TiledImage.h"

#include <optional>

namespace PreparedDocumentTiles {

// Main thread, right before replaceDocument(): `image` is the document's
// image and must be tiles.image().
void offer(const imaging::Image& image, const imaging::TiledImage& tiles);
// Main thread: the offered tiles when `image` is the offered image itself.
// The offer ends with this call either way.
std::optional<imaging::TiledImage> take(const imaging::Image& image);

}  // namespace PreparedDocumentTiles
