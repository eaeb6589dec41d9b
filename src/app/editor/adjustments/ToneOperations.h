#pragma once
// The tone and colour dialogs' pixel edits. Each filters the source once and
// commits it as one undo step, leaving the live adjustments to apply on top;
// the values arrive as the dialogs hold them and every limit is applied here.
// Without a photo only Curves says so ("Open a photo first"); the others
// return quietly.

#include <vector>

class ImageEditorViewModel;

namespace ToneOps {

void applyLevels(ImageEditorViewModel& editor, double black, double gamma, double white);
void applyColorBalance(ImageEditorViewModel& editor, double cyanRed, double magentaGreen, double yellowBlue);
// Output levels at 0, 0.25, 0.5, 0.75 and 1; missing ones follow the diagonal.
void applyToneCurve(ImageEditorViewModel& editor, const std::vector<double>& yValues);
void applyChannelMixer(ImageEditorViewModel& editor, double redFromR, double redFromG, double redFromB,
                       double greenFromR, double greenFromG, double greenFromB, double blueFromR, double blueFromG,
                       double blueFromB);
void applySelectiveColor(ImageEditorViewModel& editor, double hueCenter, double hueWidth, double satDelta,
                         double lightDelta);

}  // namespace ToneOps
