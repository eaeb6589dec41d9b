#pragma once
// The editor checks of the demonstration after the upscale: the live image
// layers, the COLOR, FILM and LIGHT menus, curves and miniature, the
// interactive crop, favourites, the FRAME and INSERT menus, the figure
// check, text recognition, background removal, the system fonts and the
// design grid.

#include "app/automation/delivery/DeliveryRun.h"

#include <QString>

namespace DeliveryDemoRunner {

// The upscale's note from the widths before and after it; true when the
// width grew to at least 3800 pixels.
bool noteUpscale(DeliveryRun& run, double widthBefore, double widthAfter);
bool upscalePasses(double widthBefore, double widthAfter);
QString upscaleNote(double widthBefore, double widthAfter);
// The live image-layer checks on the painting (sets layersOK), ending with
// the snap "07c-upscale-layers": the rest of the upscale step.
void liveImageLayerChecks(DeliveryRun& run, DeliveryRun::Next next);
// Step 7b whole: the upscale, its note from the kept widths, then the
// live image-layer checks.
void upscaleAndLiveLayersStep(DeliveryRun& run, DeliveryRun::Next next);
// "8. COLOR · FILM · LIGHT · FRAME · INSERT · TOOLS menus".
void menusStep(DeliveryRun& run, DeliveryRun::Next next);
// "8b. Curves · Miniature · Text long-shadow" and every check after it up
// to the design grid.
void curvesAndPhotoChecksStep(DeliveryRun& run, DeliveryRun::Next next);

// The pure verdicts of these checks, for their notes.
bool layerTransformPasses(bool exists, double rotationDegrees, bool flipH, bool flipV, double scaleX, double s0);
// The stretch of a layer: scaleX at most 1.2, scaleY at least 0.08.
double stretchedScaleX(double scaleX);
double stretchedScaleY(double scaleY);
QString fontsNote(int families);
// The FILM step's second look: the first of the sixth tab (else the last
// tab), past a leading "None"; "Grainy" when that tab has none.
QString filmDirtLook();

}  // namespace DeliveryDemoRunner
