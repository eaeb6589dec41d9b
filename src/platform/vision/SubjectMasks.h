#pragma once
// Classical subject analysis over OpenCV: where a learned segmentation model
// would run, colour statistics, cascades and saliency give the masks. Each
// works on a copy of the photo scaled to a long edge of kWorkingEdge and
// returns a grey mask (Format_Grayscale8, 255 = subject) of that size; the
// caller scales it onto the photo. Weaker than a learned model on cluttered
// scenes: tuned for a subject standing out from its surroundings.
#include <QImage>

#include <optional>

namespace vision {

constexpr int kWorkingEdge = 512;

// The photo scaled to the working edge as 8-bit RGB (premultiplied colour, as the bitmap holds it).
QImage workingCopy(const QImage& photo);

// Everything that differs from the colours found on three or more sides of
// the border: the border colours are clustered in Lab, each pixel's distance
// to the nearest background cluster is split by Otsu's threshold and refined
// by GrabCut. No value when the evidence is flat or the subject would cover
// under 1 % or over 95 % of the photo.
std::optional<QImage> foregroundInstanceMask(const QImage& photo);

// People found by their faces (Haar cascade) or whole figures (HOG people
// detector), each box grown to a body and refined by GrabCut. No value when
// nobody is found.
std::optional<QImage> personMask(const QImage& photo);

// Saliency heat maps (0 = plain, 255 = most salient): the spectral residual
// (attention) and the fine-grained centre-surround map (objectness). No
// value where a map cannot be computed.
std::optional<QImage> attentionSaliency(const QImage& photo);
std::optional<QImage> objectnessSaliency(const QImage& photo);

// Where the face cascades are looked for (Debian's opencv-data).
QString cascadeFolder();

}  // namespace vision
