/*
 * Caches a red-tinted bitmap of the quick mask, scaled so its long edge fits a limit. image()
 * returns the cached bitmap when the mask is the shown recipe. When noteChange has recorded that
 * the shown mask became exactly this one, it re-renders only the dirty region; otherwise it
 * renders everything. shown_, pending_ and dirty_ carry state between calls. noteChange must be
 * called with the image the overlay last showed or was told of, or the next image() redraws all.
 */
#include "app/editor/selection/QuickMaskOverlay.h"

#include "app/editor/selection/SelectionMasks.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/RenderContext.h"

#include <algorithm>
#include <cmath>

using namespace imaging;

imaging::Image QuickMaskOverlay::tinted(const Image& mask, const Rect& extent) {
    const Image tint = Image::constantColor(Color(kRed, kGreen, kBlue, 1)).cropped(extent);
    // The tint is multiplied by the mask's coverage as SelectionMasks::opaqueCoverage gives it,
    // then cropped back to the extent.
    return multiplyCompositing(tint, SelectionMasks::opaqueCoverage(mask, extent)).cropped(extent);
}

namespace {
Image scaledOverlay(const Image& mask, const Rect& extent, double scale) {
    const Image overlay = QuickMaskOverlay::tinted(mask, extent);
    // Skips the transform at scale 1 so the recipe stays unchanged.
    return scale == 1 ? overlay : overlay.transformed(AffineTransform::scale(scale, scale));
}
}  // namespace

QImage QuickMaskOverlay::image(const Image& mask, const Rect& extent, double maxLongEdge, const RenderContext& context) {
    // A change of extent or limit changes the bitmap's size and scale, so only a matching frame
    // can be reused or patched.
    const bool sameFrame = !bitmap_.isNull() && extent_ == extent && maxLongEdge_ == maxLongEdge;
    if (sameFrame && shown_ && shown_->isSameRecipe(mask)) return bitmap_;
    // If the partial render fails, control falls through to a full render.
    if (sameFrame && pending_ && pending_->isSameRecipe(mask) && renderRegion(mask, dirty_, context)) {
        shown_ = mask;
        pending_.reset();
        dirty_ = Rect::null();
        return bitmap_;
    }
    if (!renderAll(mask, extent, maxLongEdge, context)) {
        clear();
        return {};
    }
    return bitmap_;
}

void QuickMaskOverlay::noteChange(const Image& before, const Image& after, const Rect& region) {
    // Chained edits before the next image() union their regions. Example: dabs over A then B leave
    // dirty A ∪ B.
    if (pending_ && pending_->isSameRecipe(before)) {
        pending_ = after;
        dirty_ = dirty_.isNull() ? region : dirty_.united(region);
    } else if (!pending_ && shown_ && shown_->isSameRecipe(before)) {
        pending_ = after;
        dirty_ = region;
    }
}

void QuickMaskOverlay::clear() {
    shown_.reset();
    pending_.reset();
    dirty_ = Rect::null();
    bitmap_ = QImage();
}

bool QuickMaskOverlay::renderAll(const Image& mask, const Rect& extent, double maxLongEdge, const RenderContext& context) {
    const Rect e = extent.integral();
    if (e.isEmpty() || !e.isFinite()) return false;
    const double longEdge = std::max(e.width, e.height);
    // A non-finite or non-positive limit means no downscaling. Example: extent 4000 × 3000 with
    // limit 1000 gives scale 0.25 and a 1000 × 750 bitmap.
    const double limit = std::isfinite(maxLongEdge) && maxLongEdge > 0 ? maxLongEdge : longEdge;
    const double scale = limit < longEdge ? limit / longEdge : 1.0;
    const Rect r = AffineTransform::scale(scale, scale).apply(e).integral();
    const auto [w, h] = RenderContext::renderSize(r);
    if (w <= 0 || h <= 0) return false;
    QImage bitmap(w, h, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull()) return false;
    if (!context.renderInto(scaledOverlay(mask, e, scale), r, PixelBuffer::Format::RGBA8, true, bitmap.bits(), w, h,
                            std::size_t(bitmap.bytesPerLine())))
        return false;
    // The cache and its scale change only after a successful render, so a failure leaves the
    // previous state for image() to clear.
    bitmap_ = std::move(bitmap);
    shown_ = mask;
    pending_.reset();
    dirty_ = Rect::null();
    extent_ = extent;
    maxLongEdge_ = maxLongEdge;
    scale_ = scale;
    bitmapRect_ = r;
    return true;
}

bool QuickMaskOverlay::renderRegion(const Image& mask, const Rect& region, const RenderContext& context) {
    // A null region means nothing was marked, so the bitmap stands.
    if (region.isNull()) return true;
    // The changed area on the bitmap, with a pixel of margin for the resampling.
    const Rect part = AffineTransform::scale(scale_, scale_).apply(region).insetBy(-2, -2).integral().intersected(bitmapRect_);
    if (part.isEmpty()) return true;
    const auto [w, h] = RenderContext::renderSize(part);
    if (w <= 0 || h <= 0) return true;
    // Bitmap rows run top-down from the top of bitmapRect_.
    const int col = int(std::lround(part.minX() - bitmapRect_.minX()));
    const int row = int(std::lround(bitmapRect_.maxY() - part.maxY()));
    // Points into the cached bitmap at the part's corner; rendering with the bitmap's own stride
    // overwrites just that rectangle in place.
    uchar* dst = bitmap_.bits() + std::size_t(row) * bitmap_.bytesPerLine() + std::size_t(col) * 4;
    return context.renderInto(scaledOverlay(mask, extent_.integral(), scale_), part, PixelBuffer::Format::RGBA8, true,
                              dst, w, h, std::size_t(bitmap_.bytesPerLine()));
}
