#pragma once
// The demonstration's 3D model step, its GIF creator step (A to Z: generated
// GIF, exports, movie to GIF, the editor round trip, scene frames) and the
// opening of the upscale step.

#include "app/automation/delivery/DeliveryRun.h"

#include <QImage>
#include <QSize>

namespace scene3d {
class Scene;
}

namespace DeliveryDemoRunner {

// "6. Taj Mahal exterior + interior 3D".
void tajMahalStep(DeliveryRun& run, DeliveryRun::Next next);
// "7. GIF Creator A–Z"; sets the gif flag.
void gifCreatorStep(DeliveryRun& run, DeliveryRun::Next next);
// "7b. Upscale 4K + live image layers", up to the upscale itself: keeps the
// width before it in run.upscaleWidthBefore and calls `next` 120 ms after
// "Enhance to 4K" has finished.
void upscaleStep(DeliveryRun& run, DeliveryRun::Next next);

// An offscreen render of the scene through the first camera among the root's
// children (none: the renderer's default view); null when no renderer is available.
QImage renderScene(const scene3d::Scene& scene, QSize size);

// The verdicts of the GIF step, for its notes.
bool loopExportBigEnough(qint64 bytes);    // more than 199 bytes
bool sceneExportBigEnough(qint64 bytes);   // at least 300 bytes
bool movieFramesEnough(std::size_t frames);  // more than 3
bool sceneCatalogueBigEnough(std::size_t kindsBesidesNone);  // at least 61
// The frame handed back from the editor is the original's size and shows the
// red dab painted at its centre (redder there than the original).
bool bridgedFrameShowsTheEdit(const QImage& original, const QImage& returned);

}  // namespace DeliveryDemoRunner
