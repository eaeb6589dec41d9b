#pragma once
// Separates a photo's subject from its background: a cascade of subject
// masks (foreground instances, people, saliency), two colour floods that
// erase background regions, masks applied as transparency and a solid
// background laid under a cut-out. Operations take the photo as an 8-bit
// bitmap (premultiplied RGBA) and return images over its pixel rectangle at
// (0, 0); the `…Mask` forms return the grey mask instead, so a caller can
// apply it to a larger copy of the same photo. Keeps no state between
// calls; usable from any thread.
#include "app/core/RGBAColor.h"
#include "platform/imaging/Image.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace imaging {
class RenderContext;
}

class CutOutManager {
public:
    enum class CutOutError { noSubject, renderFailed };
    static QString errorDescription(CutOutError error);

    // A thrown failure; what() is the error's description.
    class Failure : public std::runtime_error {
    public:
        explicit Failure(CutOutError e);
        CutOutError error;
    };

    // What takes the place of the removed background.
    struct BackgroundFill {
        std::optional<RGBAColor> solid;  // none: transparent
        static BackgroundFill transparent() { return {}; }
        static BackgroundFill solidColor(const RGBAColor& c) { return {c}; }
    };

    // The platform roles behind the stages, each returning a grey mask
    // (255 = subject) at any size, to be scaled onto the photo. Instance: no
    // value means nothing was found. Person: no value means no mask. The two
    // saliency maps: no value means that request gave no map. Any of them may
    // throw; a throwing stage hands over to the next one.
    struct MaskSources {
        std::function<std::optional<QImage>(const QImage&)> instance;
        std::function<std::optional<QImage>(const QImage&)> person;
        std::function<std::optional<QImage>(const QImage&)> attention;
        std::function<std::optional<QImage>(const QImage&)> objectness;
    };
    static MaskSources platformSources();

    explicit CutOutManager(MaskSources sources = platformSources());
    const MaskSources& sources() const { return sources_; }

    // The full cascade: instance, person, saliency, then the border flood with tolerance 42.
    imaging::Image cutOutSubject(const QImage& photo) const;
    imaging::Image removeBackground(const QImage& photo, const BackgroundFill& fill) const;
    // Instance, person, then the border flood with the tolerance held in 1…180.
    imaging::Image magicErase(const QImage& photo, int tolerance) const;
    // The colour region joined to the seed (fractions of width and height from
    // the top-left corner), tolerance held in 1…180.
    imaging::Image floodErase(const QImage& photo, QPointF seedNormalized, int tolerance) const;
    // The colour regions joined to the border, tolerance as given.
    imaging::Image edgeBackgroundRemoval(const QImage& photo, int tolerance) const;
    // applyMask with a caller's mask.
    imaging::Image applyUserMask(const imaging::Image& mask, const imaging::Image& image) const;

    // The masks behind the operations above (opaque grey over (0, 0, w, h)
    // of the mask's own size). They throw as the operations do.
    imaging::Image subjectMask(const QImage& photo) const;        // cutOutSubject's cascade
    imaging::Image magicEraseMask(const QImage& photo, int tolerance) const;
    imaging::Image floodEraseMask(const QImage& photo, QPointF seedNormalized, int tolerance) const;
    imaging::Image edgeRemovalMask(const QImage& photo, int tolerance) const;

    // The mask scaled onto the image's extent and applied as coverage:
    // white keeps a pixel, black makes it transparent.
    static imaging::Image applyMask(const imaging::Image& mask, const imaging::Image& image);
    // The fill laid under a cut-out (opaque colour) or nothing (transparent).
    static imaging::Image withBackground(const imaging::Image& cutOut, const BackgroundFill& fill);
    // Share of sampled pixels (a grid of about 64 across the shorter side)
    // whose alpha byte is above 16; 0 for images 1 pixel wide or high.
    double alphaCoverage(const imaging::Image& image) const;

    static constexpr int kCascadeTolerance = 42;
    static constexpr double kLeastCoverage = 0.02;

private:
    std::optional<imaging::Image> instanceStage(const QImage& photo) const;
    imaging::Image personStage(const QImage& photo) const;
    imaging::Image saliencyStage(const QImage& photo) const;
    // Coverage of `mask` (grey, any size) applied over the photo's alpha.
    static double maskedCoverage(const QImage& mask, const QImage& photo);

    MaskSources sources_;
    std::shared_ptr<imaging::RenderContext> context_;
};
