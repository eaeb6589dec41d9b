#pragma once
// Browsing the photos beside the open one, in file-browser order.

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

class ImageEditorViewModel;

namespace SiblingPhotos {

// Opens the file `delta` places away in the folder of the current photo;
// `whenDone` as for ImageEditorViewModel::openImage once an open has started.
bool navigateSiblingPhoto(ImageEditorViewModel& editor, int delta, std::function<void(bool opened)> whenDone = {});
// The image files directly inside `folder`, in file-browser order.
QList<QUrl> imageFiles(const QUrl& folder);
// Lower-case file extensions that sibling browsing lists.
const QSet<QString>& imageExtensions();

}  // namespace SiblingPhotos
