// One-step looks on the live adjustments: film looks, quick tones, reset and bake.

#include "app/editor/looks/FilterPreset.h"
#include "app/editor/looks/LookOperations.h"
#include "app/editor/looks/LooksPart.h"

#include "app/editor/looks/FilmLooks.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"

void LookOps::applyFilmLook(ImageEditorViewModel& editor, int tab, const QString& name) {
    if (!editor.hasImage()) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    editor.pushAdjustmentHistory();
    const ColorAdjustments& current = editor.adjustments.get();
    ColorAdjustments next = FilmLookCatalog::adjustments(name, tab);
    // The colour panel's own values and the film strength stay the user's.
    next.brighten = current.brighten;
    next.darken = current.darken;
    next.negative = current.negative;
    next.colorProfile = current.colorProfile;
    next.filmAmount = current.filmAmount > 0 ? current.filmAmount : 100;
    editor.adjustments = next;
    const bool cleared = name == QStringLiteral("None");
    if (cleared) editor.looks().selectedFilter = FilterPreset::original;
    editor.statusText = cleared ? QStringLiteral("Film look cleared") : QStringLiteral("Film: ") + name;
}

void LookOps::applyFilterPreset(ImageEditorViewModel& editor, FilterPreset preset) {
    if (!editor.hasImage()) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    editor.looks().selectedFilter = preset;
    editor.pushAdjustmentHistory();
    editor.adjustments = FilterPresets::adjustments(preset);
    editor.statusText = QStringLiteral("Filter: ") + title(preset);
}

void LookOps::resetAdjustments(ImageEditorViewModel& editor) {
    if (!editor.hasImage()) return;
    editor.pushAdjustmentHistory();
    editor.adjustments = ColorAdjustments::defaultValue();
}

void LookOps::bakeLiveAdjustments(ImageEditorViewModel& editor) {
    if (!editor.renderedCIImageWithoutFigures()) return;
    CommitJob job;
    job.name = QStringLiteral("Apply adjustments");
    // The adjustments as they are when the commit's turn comes.
    job.recipe = [&editor](const imaging::Image&) { return editor.renderedCIImageWithoutFigures(); };
    job.committed = [&editor] {
        // The look is in the pixels now; undo brings back the unbaked pixels and the look.
        editor.resetAdjustmentsAfterCommit();
        editor.statusText = QStringLiteral("Adjustments applied to photo");
    };
    CommitJobs::start(editor, std::move(job));
}
