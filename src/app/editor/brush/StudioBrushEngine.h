#pragma once
// The per-dab brush engine, its kernels and the modes its option panels choose.

#include "app/core/AppModule.h"
#include "app/core/RGBAColor.h"
#include "app/editor/brush/BlendModeSupport.h"
#include "app/editor/brush/BrushDab.h"
#include "app/editor/brush/BrushModes.h"
#include "app/editor/brush/HealingBrushManager.h"
#include "app/editor/brush/PaintToolModels.h"
#include "platform/imaging/Image.h"

#include <QPointF>
#include <QRect>

#include <memory>
#include <optional>

class QPainter;
class QPainterPath;
class QRectF;

namespace imaging {
class RenderContext;
}

// Matched pixels of a colour flood as a mask over the image, with their
// bounding box in whole pixels from the top-left corner of the image's
// integral extent.
struct FloodMask {
    imaging::Image mask;
    QRect boundingPixelRectTopLeft;
};

// A value holding the render context of the kernels that read pixels back
// (the colour probes, the flood) and the retouch dabs over the same context.
// Points, radii and rectangles are in pixels of the image being painted:
// origin at its bottom left, y up, angles counter-clockwise. `apply` takes
// hardness and strength in percent; the kernels take them as fractions.
// Every dab is a lazy recipe: nothing is rendered but the probes, the floods
// and the scatter stamps' small bitmaps.
class StudioBrushEngine {
public:
    // Colour-managed, without kept intermediates: the engine renders only
    // probes and floods, each once.
    static std::shared_ptr<imaging::RenderContext> makeDefaultContext();

    explicit StudioBrushEngine(std::shared_ptr<imaging::RenderContext> context = makeDefaultContext());

    const std::shared_ptr<imaging::RenderContext>& context() const { return context_; }
    // The heal, patch, clone, mosaic and red-eye dabs, over the same context.
    const HealingBrushManager& healer() const { return healer_; }

    // ---- One dab of any studio tool ----

    // The image after one dab of `tool` at `at`, with the rectangle the dab
    // may have changed. The radius counts as at least 2 pixels (a radius that
    // is not a number as 2); hardness and strength are percentages, used as
    // fractions held to 0.05…1 (not a number: 0.05), except by patch and
    // clone, which take them in percent. Selection, picking and navigation
    // tools return the image unchanged, as does a point that is not finite.
    // The result always has the input's extent (the bucket's, made whole).
    BrushDabResult apply(StudioTool tool, const imaging::Image& image, QPointF at, double radius, double hardness,
                         double strength, const BrushDabSettings& settings = {}) const;

    // ---- Local adjustment brushes ----
    // Radius in pixels (at least 2), hardness and strength as fractions
    // (0.05…1). The first three filter the image and let it through a round
    // mask of coverage `strength` inside r × hardness, none beyond r.

    BrushDabResult adjustColor(const imaging::Image& image, QPointF at, double radius, double hardness,
                               double strength, AdjustColorBrushMode mode) const;
    BrushDabResult localSoften(const imaging::Image& image, QPointF at, double radius, double hardness,
                               double strength) const;
    BrushDabResult localBlur(const imaging::Image& image, QPointF at, double radius, double hardness, double strength,
                             BlurBrushMode mode) const;
    // Distorts around the point without a mask; pixels beyond the warp's
    // radius stay as they are. `strokeDelta` is the movement since the
    // stroke's previous dab (forward warp pushes once it is half a pixel).
    BrushDabResult liquify(const imaging::Image& image, QPointF at, double radius, double strength,
                           LiquifyBrushMode mode, QPointF strokeDelta) const;

    // ---- Tips and blending ----

    // The coverage mask of one dab (white on transparent), cropped to
    // `extent` and to the area the tip can reach. `rotate` in degrees turns
    // the square and tall rectangle; the ellipse always lies at 45°.
    static imaging::Image tipMask(QPointF at, double radius, double hardness, PaintTipShape shape, double rotate,
                                  const imaging::Rect& extent);

    // `fill` blended onto `background` with the mode, cropped to the
    // background; for normal the fill itself (the dab's mask makes it a cover).
    static imaging::Image applyBlend(const imaging::Image& fill, const imaging::Image& background, PaintBlendMode mode);

    // `over` with one draw-tool dab of the texture painted in. `aspect` is
    // kept for the settings but shapes no texture; `angle` (degrees) turns
    // the soft square only.
    static imaging::Image paintDrawTip(const imaging::Image& over, QPointF at, double radius, double hardness,
                                       const RGBAColor& color, double strength, DrawTipTexture texture, double aspect,
                                       double angle);

    // Mean colour of the square of half-side `radius` around the point, as
    // 8-bit sRGB fractions with alpha 1; mid grey when the square covers at
    // most one pixel of the image in either direction.
    RGBAColor sampleAverageRGBA(const imaging::Image& image, QPointF at, double radius) const;

    // ---- Scatter stamps ----

    // The outline of one stamp fitted to `rect`, in y-up coordinates (the
    // painter is expected to be flipped so). Line and snowflake enclose no
    // area: they are stroked at once with the painter's pen colour and flat
    // caps. The caller sets the stamp colour as pen and brush, then fills the
    // path with the winding rule.
    static QPainterPath drawScatterPath(ScatterStampShape shape, const QRectF& rect, QPainter& painter);

    // ---- Colour floods ----

    // The pixels whose red, green and blue lie within the tolerance (0…100,
    // 100 matches everything) of the pixel under `at`: the 4-connected region
    // around it, or every such pixel. No value when the point is off the
    // image, the image is one pixel wide or high, it cannot be rendered, or
    // memory for the flood cannot be had. With antiAlias the mask's edge is
    // softened by about one pixel.
    std::optional<FloodMask> buildFloodMask(const imaging::Image& image, QPointF at, float tolerance, bool contiguous,
                                            bool antiAlias) const;
    // The same flood, named for the selection tools.
    std::optional<FloodMask> floodSelectionMask(const imaging::Image& image, QPointF at, float tolerance,
                                                bool contiguous, bool antiAlias) const {
        return buildFloodMask(image, at, tolerance, contiguous, antiAlias);
    }

private:
    std::shared_ptr<imaging::RenderContext> context_;
    HealingBrushManager healer_;
};
