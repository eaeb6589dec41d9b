/*
 * current() builds Inputs from the preview's cache key, the visible image and text layers, and the
 * live text overlay. With no visible layers it returns the plain preview. When made_ matches, it
 * returns the composed picture. Otherwise, for each new set of inputs, it starts one background
 * composition and shows the plain preview meanwhile. generation_ discards results of older
 * requests, and landed_ tells the owner to ask again.
 */
#include "app/print/view/LayeredPreview.h"

#include "app/editor/layers/LayersPart.h"
#include "app/editor/output/LayeredPhoto.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextPart.h"
#include "platform/tasks/WorkExecutor.h"

#include <QPointer>

#include <algorithm>

LayeredPreview::LayeredPreview(ImageEditorViewModel& editor, std::function<void()> landed, QObject* parent)
    : QObject(parent), editor_(editor), landed_(std::move(landed)) {}

LayeredPreview::Inputs LayeredPreview::inputsNow() const {
    Inputs in;
    const OptionalBitmap& preview = editor_.previewImage.get();
    in.preview = preview ? preview->cacheKey() : 0;
    for (const CanvasImageLayer& l : editor_.layers().imageLayers.get())
        if (l.isVisible) in.images.push_back(l);
    for (const CanvasTextLayer& t : editor_.text().textLayers.get())
        if (t.isVisible) in.texts.push_back(t);
    // The overlay only counts while visible text exists, so editing it with no text requests no
    // new picture.
    if (!in.texts.empty()) in.live = editor_.text().textOverlay.get();
    return in;
}

std::optional<QImage> LayeredPreview::current() {
    const OptionalBitmap& preview = editor_.previewImage.get();
    if (!preview) return std::nullopt;
    const Inputs now = inputsNow();
    if (now.images.empty() && now.texts.empty()) return *preview;
    if (made_ && *made_ == now) return picture_;
    if (!asked_ || !(*asked_ == now)) {
        asked_ = now;
        const std::optional<LayeredPhoto> layered = LayeredPhoto::of(editor_);
        const QSizeF full = editor_.imagePixelSize();
        // asked_ is already set here, so a failed attempt is not retried until the inputs change.
        if (layered && full.width() > 0) {
            const quint64 generation = ++generation_;
            // Drawn at the preview's size, the layers at that scale.
            const double scale = std::min(1.0, double(preview->width()) / full.width());
            QPointer<LayeredPreview> self(this);
            WorkExecutor::standard().run(
                this, [self, layered = *layered, scale, processor = editor_.processor, generation,
                       inputs = now]() -> WorkExecutor::Delivery {
                    const QImage picture = processor.makeCGImage(layered.composedAtScale(scale), 4096);
                    return [self, picture, generation, inputs] {
                        // Stale generations and null pictures are dropped, leaving made_ and
                        // picture_ as they were.
                        if (!self || generation != self->generation_ || picture.isNull()) return;
                        self->made_ = inputs;
                        self->picture_ = picture;
                        if (self->landed_) self->landed_();
                    };
                });
        }
    }
    return *preview;
}
