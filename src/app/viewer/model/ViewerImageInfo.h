#pragma once
// The text of the viewer's "Image Info" sheet and the small pictures of
// its grid, both made from the file on a worker.

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace ViewerImageInfo {

// "<name>\n<w>×<h> px\nColor space: <space>", or, when the file does not
// decode, "<name>\n(unreadable)\nColor space: —". Decodes a reduced copy only.
QString makeInfo(const QString& path);
// The same text from what was read (none: unreadable).
QString infoText(const QString& name, std::optional<QSize> pixelSize, const QString& colorSpace);

// The picture scaled to cover `box` (device pixels) and cut to it, decoded
// at about that size (a JPEG by DCT scaling, a RAW file by its embedded
// preview); null when the file does not decode.
QImage decodeThumbnail(const QString& path, QSize box);

}  // namespace ViewerImageInfo
