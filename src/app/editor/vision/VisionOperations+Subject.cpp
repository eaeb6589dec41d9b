// Selecting the main subject, and the magic eraser's dab.
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/vision/VisionBitmaps.h"
#include "platform/imaging/Filters.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/brush/StudioBrushEngine.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/vision/VisionPart.h"

namespace {

enum class SubjectFound { subject, person, none };

}  // namespace

void ImageEditorViewModel::selectSubjectObject() {
    const std::optional<imaging::Image> source = currentSourceImage();
    if (!source) {
        statusText = QStringLiteral("Object Selection \u2014 open a photo");
        return;
    }
    VisionPart& v = vision();
    if (v.isSelectingSubject()) {
        statusText = QStringLiteral("Object Selection is already running");
        return;
    }
    const quint64 serial = ++v.subjectJob;
    const WorkToken token = currentWorkToken();
    v.isSelectingSubject = true;
    statusText = QStringLiteral("Object Selection \u2014 detecting") + QChar(0x2026);

    // Detection never holds up the main thread: the bitmap and both requests run on a worker.
    startWork([this, image = *source, processor = processor, sources = v.cutOut.sources(), serial,
               token]() -> WorkExecutor::Delivery {
        const QImage bitmap = processor.makeCGImage(image, 4096);
        std::optional<QImage> mask;
        SubjectFound found = SubjectFound::none;
        if (!bitmap.isNull()) {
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
        return [this, mask = std::move(mask), found, rendered, serial, token] {
            VisionPart& v = vision();
            if (serial == v.subjectJob) v.isSelectingSubject = false;
            if (!isUnchanged(token)) {
                statusText = QStringLiteral("Object Selection dropped \u2014 the photo changed meanwhile");
                return;
            }
            const std::optional<imaging::Image> source = currentSourceImage();
            if (!rendered || !source) {
                statusText = QStringLiteral("Object Selection \u2014 open a photo");
                return;
            }
            SelectionPart& s = selection();
            if (found == SubjectFound::none) {
                s.selectionNormalized = QRectF(0.2, 0.15, 0.6, 0.7);
                s.selectionShape = MarqueeSelectionShape::elliptical;
                s.selectionMaskCIImage = std::nullopt;
                statusText = QStringLiteral("Object Selection \u2014 center ellipse fallback");
                return;
            }
            // The mask covers the photo exactly, wherever its extent starts.
            const imaging::Rect e = source->extent();
            imaging::Image m = VisionBitmaps::maskFromGrey(*mask);
            const imaging::Rect me = m.extent();
            m = m.transformed(imaging::AffineTransform::scale(e.width / std::max(1.0, me.width),
                                                              e.height / std::max(1.0, me.height))
                                  .concatenating(imaging::AffineTransform::translation(e.x, e.y)))
                    .cropped(e);
            if (s.selectionFeather() > 0.5)
                m = imaging::gaussianBlur(m.clampedToExtent(), s.selectionFeather()).cropped(e);
            s.selectionMaskCIImage = m;
            s.selectionNormalized = std::nullopt;
            SelectionOps::syncSelectionBoundsFromMask(*this);
            s.selectionShape = MarqueeSelectionShape::rectangular;
            statusText = found == SubjectFound::subject ? QStringLiteral("Object Selection \u2014 subject selected")
                                                        : QStringLiteral("Object Selection \u2014 person selected");
        };
    });
}

void VisionOps::magicErase(ImageEditorViewModel& editor, QPointF at) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    const imaging::Rect e = source->extent();
    const std::optional<FloodMask> flood = editor.brush().brushEngine.buildFloodMask(
        *source, QPointF(at.x() + e.minX(), at.y() + e.minY()), float(editor.brush().paintBucketTolerance()),
        editor.brush().paintBucketContiguous(), true);
    if (!flood) return;
    const imaging::Image white = imaging::Image::constantColor(imaging::Color::white()).cropped(e);
    editor.replaceWorkingImage(imaging::blendWithMask(white, *source, flood->mask).cropped(e), editor.takeStrokeUndoStep());
    editor.statusText = QStringLiteral("Magic Eraser");
}
