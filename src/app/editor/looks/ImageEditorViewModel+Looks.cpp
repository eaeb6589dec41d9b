// One-step looks on the live adjustments: film looks, quick tones, reset and bake.

#include "app/editor/looks/FilmLooks.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/looks/FilterPreset.h"
#include "app/editor/looks/LooksPart.h"

void ImageEditorViewModel::applyFilmLook(int tab, const QString& name) {
    if (!hasImage()) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    pushAdjustmentHistory();
    const ColorAdjustments& current = adjustments.get();
    ColorAdjustments next = FilmLookCatalog::adjustments(name, tab);
    // The colour panel's own values and the film strength stay the user's.
    next.brighten = current.brighten;
    next.darken = current.darken;
    next.negative = current.negative;
    next.colorProfile = current.colorProfile;
    next.filmAmount = current.filmAmount > 0 ? current.filmAmount : 100;
    adjustments = next;
    const bool cleared = name == QStringLiteral("None");
    if (cleared) looks().selectedFilter = FilterPreset::original;
    statusText = cleared ? QStringLiteral("Film look cleared") : QStringLiteral("Film: ") + name;
}

void ImageEditorViewModel::applyFilterPreset(FilterPreset preset) {
    if (!hasImage()) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    looks().selectedFilter = preset;
    pushAdjustmentHistory();
    adjustments = FilterPresets::adjustments(preset);
    statusText = QStringLiteral("Filter: ") + title(preset);
}

void ImageEditorViewModel::resetAdjustments() {
    if (!hasImage()) return;
    pushAdjustmentHistory();
    adjustments = ColorAdjustments::defaultValue();
}

void ImageEditorViewModel::bakeLiveAdjustments() {
    const std::optional<imaging::Image> composed = renderedCIImageWithoutFigures();
    if (!composed) return;
    replaceWorkingImage(*composed, true);
    // The look is in the pixels now; undo brings back the unbaked pixels and the look.
    resetAdjustmentsAfterCommit();
    statusText = QStringLiteral("Adjustments applied to photo");
}
