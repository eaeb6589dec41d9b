#pragma once
#include <QImage>
#include <QSize>
#include <QUrl>

#include <optional>

// Reading frame pictures: only regular files, never a pipe, device or folder,
// upright and 8-bit. Safe on any thread.
namespace GIFFrameImages {
QImage load(const QUrl& url);
// The upright size from the file's header, without decoding the pixels.
std::optional<QSize> size(const QUrl& url);
// Encodes PNG into memory; empty on failure.
QByteArray png(const QImage& image);
}  // namespace GIFFrameImages
