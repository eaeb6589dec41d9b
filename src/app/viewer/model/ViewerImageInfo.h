#pragma once
// The text of the viewer's "Image Info" sheet and the small pictures of
// its grid, both made from the file on a worker.

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace ViewerImageInfo {

// "<name>\n<w>×<h> px\nColor space: <space>", or, when the file does not
// decode, "<name>\n(unreadable)\nColor space: —", with the reason after
// "unreadable: " when a limit refused it. Decodes a reduced copy only.
QString makeInfo(const QString& path);
// The same text from what was read (none: unreadable).
QString infoText(const QString& name, std::optional<QSize> pixelSize, const QString& colorSpace,
                 const QString& refusal = {});

// A cell's picture and what the same read learnt for the info text.
struct Thumbnail {
    QImage image;                  // null: the file does not decode
    std::optional<QSize> fullSize;  // upright stored size
    QString colorModel;            // empty when the header does not say
    bool cancelled = false;        // stopped on the caller's word, not a failure of the file
    QString refusal;               // the limit that kept the file from being read, naming its figure
};

// The picture scaled to cover `box` (device pixels) and cut to it, from
// the file's cheapest source that is large enough (a JPEG's EXIF thumbnail
// or DCT scaling, a HEIF thumbnail, a RAW file's preview, other formats
// streamed into the small size); one read. `isCancelled` is asked between rows.
Thumbnail makeThumbnail(const QString& path, QSize box, const std::function<bool()>& isCancelled = {});
QImage decodeThumbnail(const QString& path, QSize box);
// The info text from what a thumbnail's read learnt.
QString infoFromThumbnail(const QString& name, const Thumbnail& thumbnail);

}  // namespace ViewerImageInfo
