// Writing new text over a recognised line, at the photo's full size.
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/vision/OCRTextPatch.h"
#include "platform/imaging/RenderContext.h"
#include "app/editor/vision/VisionPart.h"

#include <algorithm>
#include <cmath>

namespace {

// The patch drawn over the photo as it is shown now; a status when it cannot be.
std::optional<CommitJob::Made> replacedLine(ImageEditorViewModel& editor, const OCRLineResult& line, const QString& text) {
    std::optional<imaging::Image> composed = editor.renderedCIImage();
    if (!composed) composed = editor.currentSourceImage();
    const QString prepareFailed = QStringLiteral("Could not prepare image for text replace");
    if (!composed) {
        editor.statusText = prepareFailed;
        return std::nullopt;
    }
    const imaging::Image base = ImageProcessingManager::boundedImage(*composed);
    const imaging::Rect e = base.extent();
    if (!(e.width >= 1) || !(e.height >= 1)) {
        editor.statusText = prepareFailed;
        return std::nullopt;
    }
    // The line was measured on a bitmap of at most 4096 pixels on its long
    // edge; the patch is drawn on the photo itself, scaled up by 1 / k.
    const double longEdge = std::max(e.width, e.height);
    const double k = longEdge > 4096 ? 4096 / longEdge : 1.0;
    const auto [bw, bh] = imaging::RenderContext::renderSize(imaging::Rect(0, 0, e.width * k, e.height * k));
    const double W = bw, H = bh;
    const QRectF r = line.imagePixelRect ? *line.imagePixelRect
                                         : QRectF(line.normalizedBBox.x() * W, line.normalizedBBox.y() * H,
                                                  line.normalizedBBox.width() * W, line.normalizedBBox.height() * H);
    if (!(r.width() > 1) || !(r.height() > 1)) {
        editor.statusText = QStringLiteral("No bounding box for that text line");
        return std::nullopt;
    }
    const QRectF padded = OCRTextPatch::paddedBox(r, 2, QRectF(0, 0, W, H));
    const double toFull = e.width / W;
    const QString trimmed = text.trimmed();
    OCRTextPatch::Drawing drawing;
    drawing.box = QRectF(padded.x() * toFull, padded.y() * (e.height / H), padded.width() * toFull,
                         padded.height() * (e.height / H));
    drawing.blurRadius = std::max(0.35 * padded.height(), 4.0) * toFull;
    drawing.fontPixels = std::max(0.82 * padded.height(), 8.0) * toFull;
    drawing.text = trimmed;
    const imaging::Image patch = OCRTextPatch::patch(base, drawing, *editor.processor.context());
    if (patch.isEmpty()) {
        editor.statusText = QStringLiteral("Failed to composite replaced text");
        return std::nullopt;
    }
    // Only the patch differs from the working image, unless live adjustments are baked in too.
    const bool plain = editor.adjustments.get() == ColorAdjustments::defaultValue();
    return CommitJob::Made{patch.composited(base).cropped(e),
                           plain ? std::optional<imaging::Rect>(patch.extent()) : std::nullopt};
}

void lineReplaced(ImageEditorViewModel& editor, const OCRLineResult& line, const QString& text) {
    // The committed pixels carry the live adjustments.
    editor.resetAdjustmentsAfterCommit();

    const QString trimmed = text.trimmed();
    VisionPart& v = editor.vision();
    v.selectedOCRLine = std::nullopt;
    v.ocrReplacementText = text;
    v.ocrLines.mutate([&](std::vector<OCRLineResult>& lines) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const OCRLineResult& l) { return l.id == line.id; });
        if (it != lines.end() && !trimmed.isEmpty()) it->text = trimmed;
    });
    editor.statusText = trimmed.isEmpty() ? QStringLiteral("Cleared text in photo") : QStringLiteral("Replaced text in photo");
}

}  // namespace

void VisionOps::replaceOCRLine(ImageEditorViewModel& editor, const OCRLineResult& line, const QString& text) {
    // Drawn over the photo as it is shown when the job's turn comes.
    CommitJob job;
    job.name = QStringLiteral("Replace Text");
    job.regionRecipe = [&editor, line, text](const imaging::Image&) { return replacedLine(editor, line, text); };
    job.committed = [&editor, line, text] { lineReplaced(editor, line, text); };
    if (!editor.currentSourceImage()) {
        editor.statusText = QStringLiteral("Could not prepare image for text replace");
        return;
    }
    CommitJobs::start(editor, std::move(job));
}
