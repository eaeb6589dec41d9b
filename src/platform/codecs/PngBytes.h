#pragma once
// A picture as PNG file bytes in memory, for clipboards, fingerprints and
// files written in one atomic step.

#include <QByteArray>
#include <QImage>

namespace codecs {

// Empty when the picture is null or cannot be encoded.
QByteArray pngBytes(const QImage& image);

}  // namespace codecs
