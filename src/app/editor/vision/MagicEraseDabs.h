#pragma once
// The magic eraser's dabs run on a worker. A run of dabs keeps an 8-bit copy
// of the photo for its floods: the photo is rendered whole once, and after
// each dab only the rows that dab changed are rendered again. Each dab turns
// its flood white and commits just the box the flood can have changed.
#include "app/editor/session/EditorWorkState.h"
#include "platform/imaging/Image.h"
#include "platform/imaging/TiledImage.h"
#include "platform/vision/ColorRegion.h"

#include <QPointF>

#include <memory>
#include <optional>
#include <vector>

class ImageEditorViewModel;

namespace imaging {
class RenderContext;
}

struct MagicEraseDab {
    QPointF at;  // in the photo's coordinates (its extent's, y up)
    float tolerance = 50;  // 0…100
    bool contiguous = true;
    bool pushUndo = true;  // takes an undo step when it lands
    bool inStroke = false;  // asked for inside a brush stroke
};

// The photo a run of dabs works on. Worker-side: one thread at a time.
class MagicEraseCanvas {
public:
    // No value when the photo cannot be rendered or the memory cannot be had.
    // `tiles` is the photo's tile storage (empty, or of another extent: the
    // first dab then stores the whole result).
    static std::optional<MagicEraseCanvas> make(const imaging::Image& photo, const imaging::TiledImage& tiles,
                                                const imaging::RenderContext& context);

    // One dab; false when it changed nothing (its point is off the photo, or
    // the flood failed). `context` renders the floods and the changed box,
    // `wholeContext` a whole-photo store.
    bool erase(const MagicEraseDab& dab, const imaging::RenderContext& context,
               const imaging::RenderContext& wholeContext);

    const imaging::Image& image() const { return image_; }
    const imaging::TiledImage& tiles() const { return tiles_; }

private:
    imaging::Image image_;
    imaging::TiledImage tiles_;
    std::shared_ptr<vision::FloodBitmap> bitmap_;
};

// What the editor keeps between dabs: the dabs waiting for the running
// batch, and the canvas of the photo as the last batch left it.
struct MagicEraseQueue {
    std::vector<MagicEraseDab> pending;
    bool running = false;
    // An undo step a dab that changed nothing still owes to the stroke's next change.
    bool owedUndo = false;
    std::shared_ptr<MagicEraseCanvas> canvas;
    EditorWorkToken canvasToken;  // the photo the canvas is of
    quint64 batch = 0;  // a new photo moves it on, so a running batch is dropped
};

namespace MagicEraseDabs {

// Queues a dab at `at` (photo coordinates, y up) and starts the worker when
// it is idle. Dabs land in order, one undo step per stroke; a batch whose
// photo changed meanwhile is dropped with the dabs waiting behind it.
void request(ImageEditorViewModel& editor, MagicEraseDab dab);

}  // namespace MagicEraseDabs
