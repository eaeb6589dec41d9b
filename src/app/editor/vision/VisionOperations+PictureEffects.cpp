// The effects that combine the photo with something else: the text mask and
// the picture laid over the middle of the photo.
#include "app/editor/vision/VisionOperations.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/RAWImportManager.h"
#include "platform/imaging/Filters.h"
#include "app/editor/text/TextPart.h"

#include <QFileInfo>

#include <algorithm>

using namespace imaging;

Image VisionOps::applyTextMask(const ImageEditorViewModel& editor, const Image& image) {
    const Rect e = image.extent();
    TextOverlaySettings letters = editor.text().textOverlay();
    if (letters.text.trimmed().isEmpty()) letters.text = QStringLiteral("MASK");
    letters.fontSize = std::max(letters.fontSize, 128.0);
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

void VisionOps::replaceCenterWithImageFile(ImageEditorViewModel& editor, const QUrl& file) {
    const std::optional<Image> source = editor.currentSourceImage();
    if (!source) return;
    const std::optional<Image> picture = RAWImportManager().loadImage(file);
    if (!picture || picture->isEmpty()) {
        editor.statusText = QStringLiteral("Replace Image cancelled");
        return;
    }
    CommitJob job;
    job.name = QStringLiteral("Replace Image");
    job.recipe = [&editor, picture = *picture](const Image& source) -> std::optional<Image> {
        const Rect e = source.extent();
        const Rect pe = picture.extent();
        const double s = 0.55 * e.width / std::max(pe.width, 1.0);
        const Image scaled = picture.transformed(AffineTransform::scale(s, s));
        const Rect se = scaled.extent();
        const Image placed =
            scaled.transformed(AffineTransform::translation(e.midX() - se.midX(), e.midY() - se.midY()));
        // Not cropped: a tall picture widens the photo upwards and downwards.
        const Image result = placed.composited(source);
        const Rect re = result.extent();
        if (!re.isFinite() || std::round(re.width) > ImageProcessingManager::maxSide ||
            std::round(re.height) > ImageProcessingManager::maxSide) {
            editor.statusText =
                QStringLiteral("Replace Image not applied \u2014 the photo would be over 30000 pixels on a side");
            return std::nullopt;
        }
        return result;
    };
    job.committed = [&editor, name = QFileInfo(file.toLocalFile()).fileName()] {
        editor.statusText = QStringLiteral("Replaced center with ") + name;
    };
    CommitJobs::start(editor, std::move(job));
}
