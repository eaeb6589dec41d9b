// The pixel edits of the five tone and colour dialogs: one filter chain on the
// source, committed as one undo step; the live adjustments stay as they are.

#include "app/editor/adjustments/ToneOperations.h"

#include "app/editor/adjustments/ToneRecipes.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersTone.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/effects/MacroOperations.h"

#include <algorithm>

namespace {

void commitDialogEdit(ImageEditorViewModel& editor, const imaging::Image& result, const imaging::Image& source,
                      const QString& step, const QString& status) {
    editor.replaceWorkingImage(imaging::crop(result, source.extent()), true);
    if (!step.isEmpty()) MacroOps::recordMacroStep(editor, step);
    editor.statusText = status;
}

}  // namespace

void ToneOps::applyLevels(ImageEditorViewModel& editor, double black, double gamma, double white) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    commitDialogEdit(editor, ToneRecipes::applyLevelsStretch(*source, black, gamma, white), *source,
                     QStringLiteral("Levels"),
                     QString::asprintf("Levels B %.2f · γ %.2f · W %.2f", black, gamma, white));
}

void ToneOps::applyColorBalance(ImageEditorViewModel& editor, double cyanRed, double magentaGreen, double yellowBlue) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    // The status shows the shifts as passed, before their limits.
    commitDialogEdit(
        editor, ToneRecipes::colorBalanceImage(*source, cyanRed, magentaGreen, yellowBlue), *source, QString(),
        QString::asprintf("Color Balance · R%+.0f G%+.0f B%+.0f", cyanRed * 100, magentaGreen * 100, yellowBlue * 100));
}

void ToneOps::applyToneCurve(ImageEditorViewModel& editor, const std::vector<double>& yValues) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    commitDialogEdit(editor, imaging::toneCurve(*source, ToneRecipes::curvePoints(yValues)), *source,
                     QStringLiteral("Curves"), QStringLiteral("Curves applied"));
}

void ToneOps::applyChannelMixer(ImageEditorViewModel& editor, double redFromR, double redFromG, double redFromB,
                                double greenFromR, double greenFromG, double greenFromB, double blueFromR,
                                double blueFromG, double blueFromB) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    const ToneRecipes::ChannelMix mix{redFromR,   redFromG,  redFromB,  greenFromR, greenFromG,
                                      greenFromB, blueFromR, blueFromG, blueFromB};
    commitDialogEdit(editor, ToneRecipes::channelMixerImage(*source, mix), *source, QStringLiteral("Channel Mixer"),
                     QStringLiteral("Channel Mixer applied"));
}

void ToneOps::applySelectiveColor(ImageEditorViewModel& editor, double hueCenter, double hueWidth, double satDelta,
                                  double lightDelta) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    // The recipe itself has no lower limit; the dialog's operation keeps a sliver of width.
    const double width = std::max(hueWidth, 0.05);
    commitDialogEdit(editor, ToneRecipes::selectiveColorImage(*source, hueCenter, width, satDelta, lightDelta), *source,
                     QStringLiteral("Selective Color"), QStringLiteral("Selective Color applied"));
}
