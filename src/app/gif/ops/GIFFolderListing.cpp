#include "app/gif/ops/GIFFolderListing.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace GIFFolderListing {

bool isImageName(const QString& fileName) {
    static const QStringList exts = {"jpg", "jpeg", "png", "gif", "tif", "tiff", "bmp", "webp", "heic", "heif"};
    return exts.contains(QFileInfo(fileName).suffix().toLower());
}

QList<QUrl> imagesIn(const QUrl& folder) {
    QList<QUrl> out;
    QDirIterator it(folder.toLocalFile(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext() && out.size() < maxEntries) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // A pipe, device or folder with a picture's name would hang or fail the decoder.
        if (!isImageName(info.fileName()) || !info.isFile()) continue;
        out.push_back(QUrl::fromLocalFile(info.filePath()));
    }
    return out;
}

}  // namespace GIFFolderListing
