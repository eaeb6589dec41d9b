/*
 * Lights the window while a drag hovers and opens a dropped local file. dropEntered and dropExited
 * raise and lower the bound flag; performDrop lowers it, restores the cursor, takes only the first
 * dropped URL and has the registries' file intake turn it into a local file before handing that to
 * openImage.
 */
#include "app/shell/ImageDropDelegate.h"

#include "app/core/registry/AppRegistries.h"
#include "app/shell/AppViewModel.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QVariant>

namespace {
const char* const kImageTypes[] = {"image/png", "image/jpeg", "image/tiff", "image/heic"};
}

ImageDropDelegate::ImageDropDelegate(AppViewModel& appModel, Binding<bool> isTargeted)
    : app_(appModel), isTargeted_(std::move(isTargeted)) {}

bool ImageDropDelegate::offersAcceptedType(const QMimeData* mime) {
    if (!mime) return false;
    if (mime->hasUrls() || mime->hasImage()) return true;
    for (const char* t : kImageTypes)
        if (mime->hasFormat(QString::fromLatin1(t))) return true;
    return false;
}

void ImageDropDelegate::dropEntered() {
    isTargeted_.set(true);
}

void ImageDropDelegate::dropExited() {
    isTargeted_.set(false);
}

bool ImageDropDelegate::performDrop(const QMimeData* mime) {
    // Lowered before any check, so the highlight goes off on every path, a refused drop included.
    isTargeted_.set(false);
    QGuiApplication::restoreOverrideCursor();
    if (!mime || !mime->hasUrls()) return false;  // image data without a file: nothing to open
    const QList<QUrl> urls = mime->urls();
    if (urls.isEmpty()) return false;
    // Only files on this machine are opened; web links and other schemes are ignored.
    const auto& localFile = app_.registries().modules.fileIntake().localFile;
    // Without a registered converter, nothing is opened.
    const std::optional<QUrl> url = localFile ? localFile(QVariant(urls.first())) : std::nullopt;
    if (!url) return false;
    app_.openImage(*url);
    return true;
}
