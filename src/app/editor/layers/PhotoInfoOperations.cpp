// Photo details for the text tool, the image information line and the clipboard.

#include "app/editor/layers/PhotoInfoOperations.h"

#include "app/editor/layers/MetadataTokens.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"
#include "platform/system/Pasteboard.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/text/TextPart.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>

#include <cmath>

namespace {

// Non-finite sides print as 0; others are truncated, so 1919.6 prints 1919.
QString sideText(double v) { return QString::number(std::isfinite(v) ? qint64(v) : 0); }

// A picture on the clipboard, in whatever form it was put there.
QImage clipboardPicture() {
    // QGuiApplication::clipboard needs a GUI application object. Under a plain core application,
    // or with no picture on the clipboard, the result is a null QImage, which callers treat as
    // nothing to paste.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage()) return {};
    return qvariant_cast<QImage>(data->imageData());
}

}  // namespace

// Only a local file URL is read. Without one, file stays empty and the tokens fall back to the
// document name and editor size, or to the missing marker.
QString readExifValue(const ImageEditorViewModel& editor, ExifInsertField field) {
    MetadataTokenSource source;
    // Read afresh on every call: the file may have been retagged meanwhile.
    if (const std::optional<QUrl> url = OutputOps::metadataSourceURL(editor); url && url->isLocalFile())
        source.file = codecs::readImageFileProperties(url->toLocalFile());
    if (editor.hasImage()) source.documentName = editor.document.get()->fileName;
    source.imagePixelSize = editor.imagePixelSize();
    return metadataTokenValue(field, source);
}

namespace {

// With an active text layer, the fragment goes into the layer and the layer is written back
// through LayerOps. The overlay text is then set to the layer's whole text so the two stay equal.
// Without a layer, only the overlay text grows.
void appendTextFragment(ImageEditorViewModel& editor, const QString& fragment) {
    TextPart& text = editor.text();
    if (std::optional<CanvasTextLayer> layer = text.activeTextLayer.get()) {
        layer->text += fragment;
        LayerOps::updateActiveTextLayer(editor, *layer);
        text.textOverlay.mutate([&](TextOverlaySettings& s) { s.text = layer->text; });
        return;
    }
    text.textOverlay.mutate([&](TextOverlaySettings& s) { s.text += fragment; });
}

}  // namespace

void insertExifField(ImageEditorViewModel& editor, ExifInsertField field) {
    const QString value = readExifValue(editor, field);
    // The leading space separates the token from the existing text; insertMetadataToken adds none.
    appendTextFragment(editor, QLatin1Char(' ') + value);
    editor.statusText = QStringLiteral("Inserted ") + rawValue(field) + QStringLiteral(": ") + value;
}

void insertMetadataToken(ImageEditorViewModel& editor, const QString& token) {
    appendTextFragment(editor, token);
    editor.statusText = QStringLiteral("Inserted ") + token;
}

QString estimatedColorSpaceName(const ImageEditorViewModel& editor) {
    // Previews and outputs are always encoded to sRGB by the engine, so no
    // render is needed to learn the name.
    return editor.currentSourceImage() ? QStringLiteral("sRGB") : QStringLiteral("sRGB (estimate)");
}

QString imageInfoSummary(const ImageEditorViewModel& editor, const std::optional<QUrl>& file) {
    if (file && file->isLocalFile()) {
        const auto props = codecs::readImageFileProperties(file->toLocalFile());
        // Both sides must be known to use the file's line. Otherwise, or for a non-local or
        // unreadable file, the summary falls back to the editor's name and size.
        if (props && props->pixelWidth && props->pixelHeight) {
            // Decoded pictures are converted to sRGB.
            return file->fileName() + QLatin1Char('\n') + QString::number(*props->pixelWidth) + QStringLiteral("×") +
                   QString::number(*props->pixelHeight) + QStringLiteral(" px\nColor space: sRGB");
        }
    }
    const QSizeF size = editor.imagePixelSize();
    return editor.fileName() + QLatin1Char('\n') + sideText(size.width()) + QStringLiteral("×") +
           sideText(size.height()) + QStringLiteral(" px\nColor space: ") + estimatedColorSpaceName(editor);
}

void showImageInfo(ImageEditorViewModel& editor) {
    const QSizeF size = editor.imagePixelSize();
    editor.statusText = editor.fileName() + QStringLiteral(" · ") + sideText(size.width()) + QStringLiteral("×") +
                        sideText(size.height()) + QStringLiteral(" · ") + estimatedColorSpaceName(editor);
}

void copyImageToClipboard(ImageEditorViewModel& editor) {
    // A missing or null preview stops before the clipboard is touched.
    const OptionalBitmap& preview = editor.previewImage.get();
    if (!preview || preview->isNull()) {
        editor.statusText = QStringLiteral("Nothing to copy");
        return;
    }
    editor.statusText = Pasteboard::writeImage(*preview) ? QStringLiteral("Copied to clipboard")
                                                         : QStringLiteral("Could not copy to clipboard");
}

bool clipboardHasPicture() { return !clipboardPicture().isNull(); }

void pasteImageFromClipboard(ImageEditorViewModel& editor) {
    const QImage picture = clipboardPicture();
    if (picture.isNull()) {
        editor.statusText = QStringLiteral("Clipboard has no image");
        return;
    }
    // The picture is encoded as PNG in memory and written under a unique name in the temporary
    // root, so the normal open path can load it like any file. A failed encode reports the same
    // message as an empty clipboard.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG") || png.isEmpty()) {
        editor.statusText = QStringLiteral("Clipboard has no image");
        return;
    }
    const QString root = Folders::temporaryRoot();
    const QString name = QStringLiteral("paste-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         QStringLiteral(".png");
    const QString path = QDir(root).filePath(name);
    // Nothing is written when the temporary root is empty.
    if (root.isEmpty() || !FileOps::writeFileAtomically(path, png)) {
        editor.statusText = QStringLiteral("Paste failed");
        return;
    }
    // Opening finishes on a worker: only its outcome says whether the paste worked.
    const bool underway = editor.openImage(QUrl::fromLocalFile(path), [&editor](bool opened) {
        // The callback captures editor by reference, so the editor must outlive the open.
        editor.statusText = opened ? QStringLiteral("Pasted from clipboard") : QStringLiteral("Paste failed");
    });
    // A false return means opening never got under way, so the failure is reported here at once.
    if (!underway) editor.statusText = QStringLiteral("Paste failed");
}
