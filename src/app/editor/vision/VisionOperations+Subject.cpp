// Selecting the main subject, and the magic eraser's dab.
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/vision/MagicEraseDabs.h"
#include "app/editor/vision/VisionBitmaps.h"
#include "platform/imaging/RenderContext.h"

#include <cmath>
#include "platform/imaging/Filters.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/brush/StudioBrushEngine.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/vision/VisionPart.h"

namespace {

// Records which detection request gave a usable mask: it picks the delivery's status text, and
// `none` leads to the centred ellipse fallback.
enum class SubjectFound { subject, person, none };

}  // namespace

namespace VisionOps {
// Refuses when there is no photo or a detection is already running, then hands the photo to a
// worker. The worker renders a bitmap and asks the instance source for a mask, trying the person
// source only if that fails. The delivery applies the outcome only if the work token still
// matches. It sets either a fallback ellipse or the mask stretched over the photo, feathered and
// with its bounds synced.
void selectSubjectObject(ImageEditorViewModel& editor) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) {
        editor.statusText = QStringLiteral("Object Selection \u2014 open a photo");
        return;
    }
    VisionPart& v = editor.vision();
    if (v.isSelectingSubject()) {
        editor.statusText = QStringLiteral("Object Selection is already running");
        return;
    }
    // Each run takes a new serial, so a delivery clears isSelectingSubject only if no later run
    // has started since.
    const quint64 serial = ++v.subjectJob;
    const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
    v.isSelectingSubject = true;
    editor.statusText = QStringLiteral("Object Selection \u2014 detecting") + QChar(0x2026);

    // Detection never holds up the main thread: the bitmap and both requests run on a worker.
    editor.startWork([ed = &editor, image = *source, processor = editor.processor, sources = v.cutOut.sources(), serial,
               token]() -> WorkExecutor::Delivery {
        // A null bitmap means neither request runs, and `rendered` tells the delivery to report
        // that no photo could be used.
        const QImage bitmap = processor.makeCGImage(image, 4096);
        std::optional<QImage> mask;
        SubjectFound found = SubjectFound::none;
        if (!bitmap.isNull()) {
            // A throwing or null-returning source counts as no mask, so the next source or the
            // fallback still gets its turn.
            try {
                if (sources.instance) mask = sources.instance(bitmap);
                if (mask && !mask->isNull()) found = SubjectFound::subject;
            } catch (const std::exception&) {
                mask.reset();
            }
            if (found == SubjectFound::none) {
                try {
                    if (sources.person) mask = sources.person(bitmap);
                    if (mask && !mask->isNull()) found = SubjectFound::person;
                } catch (const std::exception&) {
                    mask.reset();
                }
            }
        }
        const bool rendered = !bitmap.isNull();
        return [ed, mask = std::move(mask), found, rendered, serial, token] {
            ImageEditorViewModel& editor = *ed;
            VisionPart& v = editor.vision();
            // The running flag is cleared before the token check, so a dropped result still lets
            // the tool run again.
            if (serial == v.subjectJob) v.isSelectingSubject = false;
            if (!editor.isUnchanged(token)) {
                editor.statusText = QStringLiteral("Object Selection dropped \u2014 the photo changed meanwhile");
                return;
            }
            const std::optional<imaging::Image> source = editor.currentSourceImage();
            if (!rendered || !source) {
                editor.statusText = QStringLiteral("Object Selection \u2014 open a photo");
                return;
            }
            SelectionPart& s = editor.selection();
            if (found == SubjectFound::none) {
                // The fallback ellipse spans x 0.2–0.8 and y 0.15–0.85 of the photo. Clearing the
                // mask makes this marquee the whole selection.
                s.selectionNormalized = QRectF(0.2, 0.15, 0.6, 0.7);
                s.selectionShape = MarqueeSelectionShape::elliptical;
                s.selectionMaskCIImage = std::nullopt;
                editor.statusText = QStringLiteral("Object Selection \u2014 center ellipse fallback");
                return;
            }
            // The mask covers the photo exactly, wherever its extent starts.
            const imaging::Rect e = source->extent();
            imaging::Image m = VisionBitmaps::maskFromGrey(*mask);
            const imaging::Rect me = m.extent();
            // The mask's own size is mapped onto the photo's size and origin. For example, a
            // 1024×768 mask over a 4096×3072 photo scales by 4 on each axis. The max with 1 keeps
            // an empty mask extent from dividing by zero.
            m = m.transformed(imaging::AffineTransform::scale(e.width / std::max(1.0, me.width),
                                                              e.height / std::max(1.0, me.height))
                                  .concatenating(imaging::AffineTransform::translation(e.x, e.y)))
                    .cropped(e);
            // Feathers of 0.5 pixels or less are skipped. Clamping to the extent first stops the
            // blur from fading the mask along the photo's borders.
            if (s.selectionFeather() > 0.5)
                m = imaging::gaussianBlur(m.clampedToExtent(), s.selectionFeather()).cropped(e);
            s.selectionMaskCIImage = m;
            s.selectionNormalized = std::nullopt;
            // selectionNormalized is cleared so it is rebuilt from the new mask's bounds rather
            // than kept from the old selection.
            SelectionOps::syncSelectionBoundsFromMask(editor);
            s.selectionShape = MarqueeSelectionShape::rectangular;
            editor.statusText = found == SubjectFound::subject ? QStringLiteral("Object Selection \u2014 subject selected")
                                                        : QStringLiteral("Object Selection \u2014 person selected");
        };
    });
}
}  // namespace VisionOps

// Takes the undo step only after the point is checked. The eraser's tolerance and contiguous
// setting are the paint bucket's own.
void VisionOps::magicErase(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    const imaging::Rect e = source->extent();
    const QPointF p(at.x() + e.minX(), at.y() + e.minY());
    // A point off the photo erases nothing and takes no undo step.
    const imaging::Rect whole = e.integral();
    const auto [width, height] = imaging::RenderContext::renderSize(whole);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
    // The dab's pixel is rounded to the nearest one. On a 100-pixel-wide photo, x = 99.6 gives
    // column 100, which fails the bound check below and erases nothing.
    const double column = std::round(p.x()) - whole.minX(), row = std::round(p.y()) - whole.minY();
    if (column < 0 || row < 0 || column >= width || row >= height) return;
    BrushPart& b = editor.brush();
    MagicEraseDabs::request(editor, MagicEraseDab{.at = p,
                                                  .tolerance = float(b.paintBucketTolerance()),
                                                  .contiguous = b.paintBucketContiguous(),
                                                  .pushUndo = BrushOps::takeStrokeUndoStep(editor),
                                                  .inStroke = b.isBrushStrokeActive()});
}
