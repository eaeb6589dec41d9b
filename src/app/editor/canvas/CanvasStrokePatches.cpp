/*
 * Shows freshly painted brush dabs before the next preview bitmap arrives. Each dab box of the
 * source image is rendered at the bitmap's scale, and the resulting patches are drawn over the
 * photo. afterDabs takes the view model's unshown dab boxes, stores a patch for each in the
 * canvas's shared Patches, and repaints those areas. The overlay draws the patches only over the
 * bitmap they were made for, so a new bitmap hides them and the next dabs start a fresh list.
 */
#include "app/editor/canvas/CanvasStrokePatches.h"

#include "app/editor/canvas/CanvasEditorBridge.h"
#include "app/editor/canvas/CanvasOverlay.h"
#include "app/editor/canvas/CanvasRegistrations.h"
#include "app/editor/canvas/CanvasSharedState.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/imaging/RenderContext.h"
#include "app/editor/brush/BrushPart.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace CanvasStrokePatches {
namespace {

struct Patch {
    QRectF normalized;  // top-left origin
    QImage pixels;
};

// The patches lying over one displayed bitmap; a new bitmap shows them all.
struct Patches {
    qint64 shownOver = 0;
    std::vector<Patch> list;
};

// This caps the list, so a long stroke over one bitmap stops adding patches once there are 4096.
constexpr std::size_t kMostPatches = 4096;

QRectF canvasRect(const CanvasGeometry& g, const QRectF& n) {
    // normalized() keeps the sides positive whichever way canvasPoint orders the two corners.
    return QRectF(g.canvasPoint(n.topLeft()), g.canvasPoint(n.bottomRight())).normalized();
}

class PatchesOverlay final : public CanvasOverlay {
public:
    bool isPresent(const CanvasContext& ctx) const override {
        if (!ctx.shared || ctx.displayImage.isNull()) return false;
        const Patches& p = ctx.shared->get<Patches>();
        return !p.list.empty() && p.shownOver == ctx.displayImage.cacheKey();
    }
    void paint(QPainter& p, const CanvasContext& ctx) override {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        for (const Patch& patch : ctx.shared->get<Patches>().list)
            p.drawImage(canvasRect(ctx.geometry, patch.normalized), patch.pixels);
    }
};

}  // namespace

void registerOverlays(CanvasRegistrar& registrar) {
    registrar.overlay(CanvasLayerRow::photo, [](ImageCanvasView&) { return std::make_unique<PatchesOverlay>(); });
}

namespace {

// One painted box, rendered at the displayed bitmap's scale.
void addPatch(const CanvasContext& ctx, ImageEditorViewModel& vm, const imaging::Image& source, Patches& patches,
              const imaging::Rect& box) {
    const QImage& shown = ctx.displayImage;
    const imaging::Rect e = source.extent();
    const imaging::Rect area = box.intersected(e);
    if (area.isEmpty() || !(e.width > 0) || !(e.height > 0)) return;
    // The preview's own pixel grid: the photo scaled to the bitmap's size.
    const double sx = shown.width() / e.width, sy = shown.height() / e.height;
    const imaging::Image scaled = source.transformed(
        imaging::AffineTransform::translation(-e.minX(), -e.minY()).concatenating(imaging::AffineTransform::scale(sx, sy)));
    // The box moves into the scaled grid, grows by one pixel on each side, rounds out to whole
    // pixels and is clipped to the bitmap. For example, x from 10 to 20 at sx 0.5 becomes 5 to 10,
    // then 4 to 11.
    const imaging::Rect cell = imaging::Rect((area.minX() - e.minX()) * sx, (area.minY() - e.minY()) * sy,
                                             area.width * sx, area.height * sy)
                                   .insetBy(-1, -1)
                                   .integral()
                                   .intersected(imaging::Rect(0, 0, shown.width(), shown.height()));
    if (cell.isEmpty()) return;
    QImage pixels;
    if (!vm.processor.context()->renderToARGB32(scaled, cell, pixels) || pixels.isNull()) return;
    // The cell counts y from the bottom and the patch from the top, so y is flipped. A cell
    // reaching y 300 on a bitmap 1000 high starts at 0.7.
    const QRectF normalized(cell.minX() / shown.width(), 1.0 - cell.maxY() / shown.height(),
                            cell.width / shown.width(), cell.height / shown.height());
    patches.list.push_back({normalized, pixels});
    // Only the patch's own canvas area is repainted, widened by 2 on each side.
    ctx.canvas->update(canvasRect(ctx.geometry, normalized).toAlignedRect().adjusted(-2, -2, 2, 2));
}

}  // namespace

void afterDabs(const CanvasContext& ctx) {
    ImageEditorViewModel* vm = ctx.editor ? ctx.editor->editor() : nullptr;
    if (!vm || !ctx.shared || !ctx.canvas) return;
    std::vector<imaging::Rect> boxes;
    // Swapping empties the model's list before any early return, so each box is taken only once.
    boxes.swap(vm->brush().unshownDabBoxes);
    const std::optional<imaging::Image> source = vm->currentSourceImage();
    const QImage& shown = ctx.displayImage;
    if (boxes.empty() || !source || shown.isNull()) return;
    // Only while the live adjustments are neutral do the photo's pixels look as the preview does.
    if (vm->adjustments() != ColorAdjustments::defaultValue()) return;

    Patches& patches = ctx.shared->get<Patches>();
    // Patches made over an earlier bitmap are dropped, and the list is tied to the bitmap shown
    // now.
    if (patches.shownOver != shown.cacheKey()) {
        patches.list.clear();
        patches.shownOver = shown.cacheKey();
    }
    for (const imaging::Rect& box : boxes)
        if (patches.list.size() < kMostPatches) addPatch(ctx, *vm, *source, patches, box);
}

}  // namespace CanvasStrokePatches
