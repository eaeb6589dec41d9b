#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

// Reading frame pictures: only regular files, never a pipe, device or folder,
// upright and 8-bit. Safe on any thread.
namespace GIFFrameImages {
// The whole picture, once the memory budget holds it; `failure` says which
// limit refused it (a damaged file says nothing there).
QImage load(const QUrl& url, QString* failure = nullptr);
// The picture for the screen, at most `longEdge` on its long side, reduced
// as it decodes (the budget asked for what that takes); `full` is its upright size.
QImage display(const QUrl& url, int longEdge, QSize* full, QString* failure = nullptr);
// The upright size from the file's header, without decoding the pixels.
std::optional<QSize> size(const QUrl& url);
// Encodes PNG into memory; empty on failure.
QByteArray png(const QImage& image);
}  // namespace GIFFrameImages
