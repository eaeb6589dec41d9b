#pragma once
#include "platform/imaging/Image.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class ImageEditorViewModel;
class ImageProcessingManager;

// A tile picture: the bitmap and the size it is shown at (its pixel size
// limited to 1…72 per side).
struct PanelThumb {
    QImage bitmap;
    QSize pointSize;
};

// The look thumbnails of the Film and Light panels: the photo scaled to a
// 72-pixel long edge, run through the one adjustment pipeline with a look's
// or a light's settings.
namespace PanelThumbFactory {

constexpr double sourceLongEdge = 72;

// The shared renderer, made once on first use and kept for the process.
const ImageProcessingManager& processor();

// The working image, else the document's, else the preview bitmap; none without any.
std::optional<imaging::Image> sourceCIImage(const ImageEditorViewModel& editor);
// The image scaled by min(72 / long edge, 1) and cropped to its whole-pixel
// extent (the unit square when that is unusable); none for none or an
// unusable extent.
std::optional<imaging::Image> scaledSource(const std::optional<imaging::Image>& image);
// The rendered bitmap; none when nothing renders.
std::optional<PanelThumb> nsImage(const imaging::Image& image);
QSize pointSize(QSize pixels);

// The photo in the named look of `tab` at full strength.
std::optional<PanelThumb> filmLookThumb(const std::optional<imaging::Image>& source, const QString& lookName, int tab);
// The photo under the light of `hue` and `style` (amount 0.75, scale 1.1).
std::optional<PanelThumb> lightOverlayThumb(const std::optional<imaging::Image>& source, double hue,
                                            std::int64_t style);

}  // namespace PanelThumbFactory

// Tiles by key ("film/<tab>/<look>", "light/<hue>/<style>") for one working
// image: the 72-pixel source is made once per image and kept in memory,
// and each tile is rendered once. A new working image (another photo, an
// edit, undo) starts afresh; adjustment changes render nothing again.
class PanelThumbCache {
public:
    static PanelThumbCache& shared();

    // The scaled source of the editor's current image, made when first asked for.
    std::optional<imaging::Image> source(const ImageEditorViewModel& editor);
    // The tile of `key`, rendered from the source by `make` when not cached.
    std::optional<PanelThumb> thumb(
        const ImageEditorViewModel& editor, const QString& key,
        const std::function<std::optional<PanelThumb>(const std::optional<imaging::Image>&)>& make);
    // Renders made since the cache was created (for tests and benchmarks).
    std::uint64_t renderCount() const { return renders_; }
    void clear();

private:
    bool follow(const ImageEditorViewModel& editor);

    const void* sourceIdentity_ = nullptr;
    std::shared_ptr<const void> sourceHold_;
    bool hasSource_ = false;
    std::optional<imaging::Image> scaled_;
    std::map<QString, std::optional<PanelThumb>> tiles_;
    std::uint64_t renders_ = 0;
};
