#pragma once
#include <QByteArray>
#include <QImage>

// The general clipboard, as the program writes pictures to it.
namespace Pasteboard {

// Replaces the clipboard's contents with one item holding `image` as a
// picture and, when `tiff` is not empty, the same picture as "image/tiff"
// bytes. False (clipboard untouched) without a clipboard or a picture.
bool writeImage(const QImage& image, const QByteArray& tiff = {});

// Replaces the clipboard's contents with `text` as plain text. False without a clipboard.
bool writeText(const QString& text);

}  // namespace Pasteboard
