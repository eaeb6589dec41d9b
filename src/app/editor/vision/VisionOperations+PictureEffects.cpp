// The effects that combine the photo with something else: the text mask and
// the picture laid over the middle of the photo.
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/RAWImportManager.h"
#include "app/core/MemoryBudget.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/JobQueue.h"
#include "app/editor/text/TextPart.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace imaging;

// Renders the current text overlay, or "MASK" when it is blank, as opaque white letters on a black
// card the size of the image. It then uses the letters as the mask to blend the image with
// transparency. An empty blend returns the image unchanged.
Image VisionOps::applyTextMask(const ImageEditorViewModel& editor, const Image& image) {
    const Rect e = image.extent();
    TextOverlaySettings letters = editor.text().textOverlay();
    if (letters.text.trimmed().isEmpty()) letters.text = QStringLiteral("MASK");
    // Letters are at least 128 in size.
    letters.fontSize = std::max(letters.fontSize, 128.0);
    // White at full opacity with every effect off, so the mask holds only the letters' coverage.
    letters.color.red = letters.color.green = letters.color.blue = 1;
    letters.opacity = 1;
    letters.shadow = false;
    letters.outline = false;
    letters.dropShadow = false;
    const Image card = Image::constantColor(Color::black()).cropped(e);
    const Image mask = editor.frameText.applyText(letters, card);
    const Image clear = Image::constantColor(Color::clear()).cropped(e);
    const Image out = blendWithMask(image, clear, mask).cropped(e);
    return out.isEmpty() ? image : out;
}

void VisionOps::replaceCenterWithPickedImage(ImageEditorViewModel& editor) {
    if (!editor.currentSourceImage()) return;
    const QList<QUrl> picked = FileHandlingManager::presentOpenPanel(false);
    if (picked.isEmpty()) {
        editor.statusText = QStringLiteral("Replace Image cancelled");
        return;
    }
    replaceCenterWithImageFile(editor, picked.front());
}

namespace {

// The picture at 55 % of the photo's width over its middle; not cropped, so a
// tall picture widens the photo upwards and downwards. None past the side limit.
std::optional<Image> pictureOverTheMiddle(const Image& picture, const Image& source) {
    const Rect e = source.extent();
    const Rect pe = picture.extent();
    // Dividing by at least 1 avoids a zero width. For a 2000 px photo and a 1000 px picture, s =
    // 1.1 and the picture is drawn 1100 wide.
    const double s = 0.55 * e.width / std::max(pe.width, 1.0);
    const Image scaled = picture.transformed(AffineTransform::scale(s, s));
    const Rect se = scaled.extent();
    // The scaled picture's midpoint is moved onto the photo's midpoint.
    const Image placed = scaled.transformed(AffineTransform::translation(e.midX() - se.midX(), e.midY() - se.midY()));
    const Image result = placed.composited(source);
    const Rect re = result.extent();
    // Sides are rounded before the comparison with maxSide.
    if (!re.isFinite() || std::round(re.width) > ImageProcessingManager::maxSide ||
        std::round(re.height) > ImageProcessingManager::maxSide)
        return std::nullopt;
    return result;
}

}  // namespace

// A queued job. begin takes the photo and a work token when the job starts and reports no photo as
// not started. The work loads the file, composes, bounds, checks the memory budget and renders
// tiles. It returns an install that either commits or only sets the status. isCurrent ties
// installation to the unchanged photo.
void VisionOps::replaceCenterWithImageFile(ImageEditorViewModel& editor, const QUrl& file) {
    if (!editor.currentSourceImage()) return;
    const QString name = QStringLiteral("Replace Image");
    // The picked file is read on the worker too, so the job's Cancel also stops the read.
    JobQueue::Job job;
    job.name = name;
    job.text = QStringLiteral("Applying ") + name + QChar(0x2026);
    job.begin = [&editor, file, name]() -> std::optional<JobQueue::Started> {
        const std::optional<Image> source = editor.currentSourceImage();
        if (!source || source->isEmpty()) return std::nullopt;
        const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
        JobQueue::Started started;
        started.work = [&editor, source = *source, file, name, context = editor.processor.context(),
                        budget = MemoryBudget::bytes()](JobProgress& progress) -> JobQueue::Install {
            const std::optional<Image> picture = RAWImportManager().loadImage(file);
            // Checked right after the load, which is the part a cancel can cut short.
            progress.checkCancelled();
            // An install that only sets the status text.
            auto say = [&editor](QString text) -> JobQueue::Install {
                return [&editor, text] { editor.statusText = text; };
            };
            // An unreadable or empty file is reported as cancelled.
            if (!picture || picture->isEmpty()) return say(QStringLiteral("Replace Image cancelled"));
            const std::optional<Image> result = pictureOverTheMiddle(*picture, source);
            if (!result)
                return say(QStringLiteral("Replace Image not applied \u2014 the photo would be over 30000 pixels on a side"));
            const Image bounded = ImageProcessingManager::boundedImage(*result);
            // A result too large for the memory budget is refused before any tiles are rendered.
            if (const std::optional<QString> refusal = CommitJobs::refusalOverBudget(name, bounded.extent(), budget))
                return say(*refusal);
            const TiledImage tiles = CommitJobs::renderCommitTiles(bounded, *context, progress);
            // Only the file name, without its folder, goes into the status.
            return [&editor, tiles, picked = QFileInfo(file.toLocalFile()).fileName()] {
                editor.commitTiles(tiles, true);
                editor.statusText = QStringLiteral("Replaced center with ") + picked;
            };
        };
        started.isCurrent = [&editor, token] { return editor.isUnchanged(token); };
        return started;
    };
    editor.jobs().enqueue(std::move(job));
}
