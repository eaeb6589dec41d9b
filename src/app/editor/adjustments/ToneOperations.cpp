// The pixel edits of the five tone and colour dialogs: one filter chain on the
// source, committed as one undo step; the live adjustments stay as they are.

#include "app/editor/adjustments/ToneOperations.h"

#include "app/editor/adjustments/ToneRecipes.h"
#include "platform/imaging/Filters.h"
#include "platform/imaging/FiltersTone.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/effects/MacroOperations.h"

#include <algorithm>
#include <functional>

namespace {

// The result of `make` over the photo as it is when the commit's turn comes,
// rendered on a worker; the macro step and the status once it landed.
void commitDialogEdit(ImageEditorViewModel& editor, const QString& name,
                      std::function<imaging::Image(const imaging::Image&)> make, const QString& step,
                      const QString& status) {
    CommitJob job;
    job.name = name;
    job.recipe = [make = std::move(make)](const imaging::Image& source) -> std::optional<imaging::Image> {
        return imaging::crop(make(source), source.extent());
    };
    job.committed = [&editor, step, status] {
        if (!step.isEmpty()) MacroOps::recordMacroStep(editor, step);
        editor.statusText = status;
    };
    CommitJobs::start(editor, std::move(job));
}

}  // namespace

void ToneOps::applyLevels(ImageEditorViewModel& editor, double black, double gamma, double white) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    commitDialogEdit(
        editor, QStringLiteral("Levels"),
        [=](const imaging::Image& s) { return ToneRecipes::applyLevelsStretch(s, black, gamma, white); },
        QStringLiteral("Levels"),
                     QString::asprintf("Levels B %.2f · γ %.2f · W %.2f", black, gamma, white));
}

void ToneOps::applyColorBalance(ImageEditorViewModel& editor, double cyanRed, double magentaGreen, double yellowBlue) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    // The status shows the shifts as passed, before their limits.
    commitDialogEdit(
        editor, QStringLiteral("Color Balance"),
        [=](const imaging::Image& s) { return ToneRecipes::colorBalanceImage(s, cyanRed, magentaGreen, yellowBlue); },
        QString(),
        QString::asprintf("Color Balance · R%+.0f G%+.0f B%+.0f", cyanRed * 100, magentaGreen * 100, yellowBlue * 100));
}

void ToneOps::applyToneCurve(ImageEditorViewModel& editor, const std::vector<double>& yValues) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    commitDialogEdit(
        editor, QStringLiteral("Curves"),
        [points = ToneRecipes::curvePoints(yValues)](const imaging::Image& s) { return imaging::toneCurve(s, points); },
        QStringLiteral("Curves"), QStringLiteral("Curves applied"));
}

void ToneOps::applyChannelMixer(ImageEditorViewModel& editor, double redFromR, double redFromG, double redFromB,
                                double greenFromR, double greenFromG, double greenFromB, double blueFromR,
                                double blueFromG, double blueFromB) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    const ToneRecipes::ChannelMix mix{redFromR,   redFromG,  redFromB,  greenFromR, greenFromG,
                                      greenFromB, blueFromR, blueFromG, blueFromB};
    commitDialogEdit(
        editor, QStringLiteral("Channel Mixer"),
        [mix](const imaging::Image& s) { return ToneRecipes::channelMixerImage(s, mix); },
        QStringLiteral("Channel Mixer"), QStringLiteral("Channel Mixer applied"));
}

void ToneOps::applySelectiveColor(ImageEditorViewModel& editor, double hueCenter, double hueWidth, double satDelta,
                                  double lightDelta) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    if (!source) return;
    // The recipe itself has no lower limit; the dialog's operation keeps a sliver of width.
    const double width = std::max(hueWidth, 0.05);
    commitDialogEdit(
        editor, QStringLiteral("Selective Color"),
        [=](const imaging::Image& s) {
            return ToneRecipes::selectiveColorImage(s, hueCenter, width, satDelta, lightDelta);
        },
        QStringLiteral("Selective Color"), QStringLiteral("Selective Color applied"));
}
