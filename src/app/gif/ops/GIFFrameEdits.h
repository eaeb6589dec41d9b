#pragma once
#include <QImage>
#include <QString>

#include <functional>

class GIFCreatorViewModel;
enum class FilterPreset;
struct ColorAdjustments;

// The frame menu's picture transforms; each gives a new picture or a null one.
namespace GIFFrameEdits {
QImage rotated(const QImage& image, double degrees);  // a quarter turn; the sign picks the direction
QImage withFilter(const QImage& image, FilterPreset preset);  // long edge at most 4096
QImage inverted(const QImage& image);
QImage brightened(const QImage& image, double exposure);  // long edge at most 4096
// Through the adjustment pipeline; long edge at most 4096.
QImage adjusted(const QImage& image, const ColorAdjustments& adjustments);

// The menu's items on frame `index` of the model; each does nothing when
// the index no longer exists.
QString infoLine(const GIFCreatorViewModel& model, int index);
void showInfo(GIFCreatorViewModel& model, int index);
void remove(GIFCreatorViewModel& model, int index);
void duplicate(GIFCreatorViewModel& model, int index);
void copyToClipboard(GIFCreatorViewModel& model, int index);
void restore(GIFCreatorViewModel& model, int index);
// Loads, transforms and writes the frame's picture on a worker, then points the frame at the new file.
void edit(GIFCreatorViewModel& model, int index, std::function<QImage(const QImage&)> transform);
}  // namespace GIFFrameEdits
