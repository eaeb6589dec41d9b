#pragma once
// What the editor steps of the demonstration share: waits that also let the
// editor's background work and preview render finish, re-opening the
// painting, the preview's fingerprint and plain loops over callbacks.

#include "app/automation/delivery/DeliveryRun.h"

#include <QPointF>
#include <QUrl>
#include <QSizeF>

#include <functional>
#include <vector>

class ImageEditorViewModel;

namespace DeliveryDemoRunner {

inline constexpr char paintingFile[] = "boat-ocean-painting.png";
inline constexpr char subjectFile[] = "cutout-subject-source.png";
// Where step 1 saved its painting, which later steps open again.
inline QString paintingPath(const DeliveryRun& run) { return run.path(QString::fromLatin1(paintingFile)); }
inline QUrl paintingUrl(const DeliveryRun& run) { return QUrl::fromLocalFile(paintingPath(run)); }

ImageEditorViewModel& editorOf(DeliveryRun& run);
// True while the editor opens, renders its preview or runs a job.
bool editorBusy(const ImageEditorViewModel& editor);
// The pause, then as long as the editor is busy (at most 30 s more).
void settle(DeliveryRun& run, qint64 ms, DeliveryRun::Next then);
// Opens the step-1 painting again, then settles `ms`.
void reopenPainting(DeliveryRun& run, qint64 ms, DeliveryRun::Next then);
// Opens `path` in the editor, then settles `ms`.
void openAndSettle(DeliveryRun& run, const QString& path, qint64 ms, DeliveryRun::Next then);
// The fingerprint of the editor's preview; empty when there is none.
QString previewPrint(const ImageEditorViewModel& editor);
// A change of pixels: the after-fingerprint exists and differs.
inline bool changedPixels(const QString& before, const QString& after) { return !after.isEmpty() && after != before; }
// The preview as a PNG in the output folder; errors are ignored.
void savePreview(DeliveryRun& run, const QString& name);
// One stroke of the tool in force through the given image points.
void stroke(ImageEditorViewModel& editor, const std::vector<QPointF>& points);
// body(i, next) for i = 0 … count − 1, one after another, then done.
void forEachIndex(int count, std::function<void(int index, DeliveryRun::Next next)> body, DeliveryRun::Next done);
// The text "true" or "false".
QString truthText(bool value);

}  // namespace DeliveryDemoRunner
