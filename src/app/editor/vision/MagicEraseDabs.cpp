#include "app/editor/vision/MagicEraseDabs.h"

#include "app/editor/adjustments/ImageProcessingManager.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/brush/FloodRaster.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/vision/VisionPart.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <algorithm>
#include <utility>

using namespace imaging;

std::optional<MagicEraseCanvas> MagicEraseCanvas::make(const Image& photo, const TiledImage& tiles,
                                                       const RenderContext& context) {
    std::optional<vision::FloodBitmap> bitmap = FloodRaster::render(photo, context);
    if (!bitmap) return std::nullopt;
    MagicEraseCanvas canvas;
    canvas.image_ = photo;
    canvas.tiles_ = tiles;
    canvas.bitmap_ = std::make_shared<vision::FloodBitmap>(std::move(*bitmap));
    return canvas;
}

bool MagicEraseCanvas::erase(const MagicEraseDab& dab, const RenderContext& context,
                             const RenderContext& wholeContext) {
    const Rect e = image_.extent();
    const std::optional<FloodMask> flood =
        FloodRaster::flood(*bitmap_, e, dab.at, dab.tolerance, dab.contiguous, true);
    if (!flood) return false;
    const Image white = Image::constantColor(Color::white()).cropped(e);
    const Image erased = ImageProcessingManager::boundedImage(blendWithMask(white, image_, flood->mask).cropped(e));
    const Rect changed = FloodRaster::changedArea(*flood, e, true);
    // Only the flood's box is stored anew; the other tiles are shared with the photo before.
    if (!tiles_.isEmpty() && tiles_.extent() == erased.extent())
        tiles_ = tiles_.replacingRegion(erased, changed, context);
    else
        tiles_ = TiledImage::materialize(erased, wholeContext);
    image_ = tiles_.image();
    // The next flood sees this one's white: only its rows are rendered again.
    if (!FloodRaster::renderRows(*bitmap_, image_, changed, context)) {
        std::optional<vision::FloodBitmap> whole = FloodRaster::render(image_, context);
        if (!whole) return true;  // the dab landed; a later dab renders the photo again
        *bitmap_ = std::move(*whole);
    }
    return true;
}

namespace MagicEraseDabs {

namespace {

constexpr std::size_t kBatchDabs = 4;

struct Landing {
    TiledImage tiles;
    bool pushUndo = false;
    bool inStroke = false;
};

void startBatch(ImageEditorViewModel& editor) {
    MagicEraseQueue& q = editor.vision().magicEraseQueue;
    if (q.running || q.pending.empty()) return;
    const std::optional<Image> source = editor.currentSourceImage();
    if (!source) {
        q.pending.clear();
        return;
    }
    // A few dabs at a time: the stores a batch holds until it lands stay bounded.
    const std::size_t take = std::min(q.pending.size(), kBatchDabs);
    std::vector<MagicEraseDab> dabs(q.pending.begin(), q.pending.begin() + std::ptrdiff_t(take));
    q.pending.erase(q.pending.begin(), q.pending.begin() + std::ptrdiff_t(take));
    const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
    // The canvas goes to the worker; it comes back with the batch's result.
    std::shared_ptr<MagicEraseCanvas> canvas = q.canvas && editor.isUnchanged(q.canvasToken) ? q.canvas : nullptr;
    q.canvas.reset();
    q.running = true;
    editor.startWork([ed = &editor, canvas = std::move(canvas), photo = *source, tiles = editor.workingTiles(),
                      dabs = std::move(dabs), context = editor.brush().brushEngine.context(),
                      whole = editor.processor.context(), token, batch = q.batch,
                      owed = q.owedUndo]() mutable -> WorkExecutor::Delivery {
        if (!canvas)
            if (std::optional<MagicEraseCanvas> made = MagicEraseCanvas::make(photo, tiles, *context))
                canvas = std::make_shared<MagicEraseCanvas>(std::move(*made));
        // The commits the dabs make in order. One taking no undo step only
        // replaces the commit before it when that took none either: the
        // photos between the steps are never kept.
        std::vector<Landing> landings;
        for (const MagicEraseDab& dab : dabs) {
            const bool push = dab.pushUndo || owed;
            if (!canvas || !canvas->erase(dab, *context, *whole)) {
                owed = push;  // a dab that changed nothing leaves its step to the next change
                continue;
            }
            owed = false;
            const Landing landing{canvas->tiles(), push, dab.inStroke};
            if (!push && !landings.empty() && !landings.back().pushUndo)
                landings.back() = landing;
            else
                landings.push_back(landing);
        }
        return [ed, canvas = std::move(canvas), landings = std::move(landings), owed, token, batch] {
            ImageEditorViewModel& editor = *ed;
            MagicEraseQueue& q = editor.vision().magicEraseQueue;
            if (batch != q.batch) return;  // another photo: its own queue
            q.running = false;
            if (!editor.isUnchanged(token)) {
                // Flooded on a photo that is gone: these dabs and the ones behind them.
                q.pending.clear();
                q.owedUndo = false;
                q.canvas.reset();
                // The stroke's next change takes an undo step of its own.
                if (editor.brush().isBrushStrokeActive()) editor.brush().strokeCommitted = false;
                editor.statusText = QStringLiteral("Magic Eraser dropped \u2014 the photo changed meanwhile");
                return;
            }
            for (const Landing& landing : landings) {
                editor.commitTiles(landing.tiles, landing.pushUndo);
                // A stroke that ended meanwhile keeps its own closing status.
                if (!landing.inStroke || editor.brush().isBrushStrokeActive())
                    editor.statusText = QStringLiteral("Magic Eraser");
            }
            q.owedUndo = owed;
            if (canvas) {
                q.canvas = canvas;
                q.canvasToken = editor.currentWorkToken();
            }
            startBatch(editor);
        };
    });
}

}  // namespace

void request(ImageEditorViewModel& editor, MagicEraseDab dab) {
    editor.vision().magicEraseQueue.pending.push_back(dab);
    startBatch(editor);
}

}  // namespace MagicEraseDabs
