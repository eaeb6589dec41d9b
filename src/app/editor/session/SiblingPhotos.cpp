/*
 * Lists the image files directly inside a folder, ordered the way a file browser shows them, and
 * steps the editor to the photo a given number of places from the open one. navigateSiblingPhoto
 * reads the folder and file name the view model records, rescans that folder through imageFiles on
 * every call, finds the current name in the list and hands the neighbour to openImage. Every
 * refusal sets the status text and returns false without calling whenDone.
 */
#include "app/editor/session/SiblingPhotos.h"

#include "app/editor/session/ImageEditorViewModel.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// File-browser order: case-insensitive, runs of digits compared as numbers
// ("c9" before "c10"). Returns <0, 0 or >0.
int compareFileNames(const QString& a, const QString& b) {
    // Each name gets its own cursor because a digit run can be a different length in each, as in
    // "a007b" against "a7c".
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Compare the numbers without their leading zeros: longer is larger, then digit by digit.
            qsizetype si = i, sj = j;
            while (si < ei - 1 && a[si] == u'0') ++si;
            while (sj < ej - 1 && b[sj] == u'0') ++sj;
            // Stripping stops one digit short of the run's end, so a lone "0" stays one digit.
            // After that, the shorter number is the smaller: for "c9" against "c10" the lengths
            // are 1 and 2, giving -1.
            if (ei - si != ej - sj) return (ei - si) < (ej - sj) ? -1 : 1;
            for (qsizetype k = 0; k < ei - si; ++k)
                if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
            // Equal numbers with different padding, such as "a01" and "a1", compare equal here,
            // and the scan carries on past both runs.
            i = ei;
            j = ej;
            continue;
        }
        // Folding makes "A" and "a" equal; other characters order by their folded code unit.
        const char32_t ca = a[i].toCaseFolded().unicode();
        const char32_t cb = b[j].toCaseFolded().unicode();
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // A name that is a prefix of the other sorts first, so "img" comes before "img2".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

namespace SiblingPhotos {

// Built once on first use; callers must look it up with lower-cased suffixes.
const QSet<QString>& imageExtensions() {
    static const QSet<QString> extensions{"jpg",  "jpeg", "png", "heic", "heif", "tif", "tiff", "gif", "webp",
                                          "bmp",  "raw",  "dng", "cr2",  "cr3",  "nef", "arw",  "orf", "rw2"};
    return extensions;
}

QList<QUrl> imageFiles(const QUrl& folder) {
    QDir dir(folder.toLocalFile());
    // QUrl::toLocalFile gives an empty path for a non-file URL, so such a folder yields no files.
    if (folder.toLocalFile().isEmpty() || !dir.exists()) return {};
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                                    QDir::Unsorted);
    QList<QFileInfo> kept;
    for (const QFileInfo& info : entries)
        if (imageExtensions().contains(info.suffix().toLower())) kept.append(info);
    // A stable sort keeps names that compare equal, such as "IMG.jpg" and "img.JPG", in the order
    // the directory listing gave them.
    std::stable_sort(kept.begin(), kept.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return compareFileNames(a.fileName(), b.fileName()) < 0;
    });
    QList<QUrl> urls;
    urls.reserve(kept.size());
    for (const QFileInfo& info : kept) urls.append(QUrl::fromLocalFile(info.absoluteFilePath()));
    return urls;
}

bool navigateSiblingPhoto(ImageEditorViewModel& editor, int delta, std::function<void(bool opened)> whenDone) {
    if (!editor.folderBrowseDirectory.get() || !editor.folderBrowseFileName.get()) {
        editor.statusText = QStringLiteral("Open a photo from a folder to browse siblings");
        return false;
    }
    const QList<QUrl> files = imageFiles(*editor.folderBrowseDirectory.get());
    if (files.isEmpty()) {
        editor.statusText = QStringLiteral("No sibling photos in folder");
        return false;
    }
    const QString current = *editor.folderBrowseFileName.get();
    qsizetype index = -1;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The match is on the exact, case-sensitive file name only.
        if (files[i].fileName() == current) {
            index = i;
            break;
        }
    }
    // If the open file is no longer listed (renamed, deleted, or of an unlisted extension), a step
    // back opens the last photo and a step forward opens the first.
    if (index < 0) return editor.openImage(delta < 0 ? files.last() : files.first(), std::move(whenDone));
    const qsizetype target = index + delta;
    // There is no wrapping: a step of 1 from the last photo only sets the status text.
    if (target < 0 || target >= files.size()) {
        editor.statusText = delta < 0 ? QStringLiteral("Already at first photo") : QStringLiteral("Already at last photo");
        return false;
    }
    return editor.openImage(files[target], std::move(whenDone));
}

}  // namespace SiblingPhotos
