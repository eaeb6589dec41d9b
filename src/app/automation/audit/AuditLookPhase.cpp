// The one-click filter presets and every photo frame, each on a fresh copy
// of the sample, judged by the preview (and, for frames, the canvas size).
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"

#include "app/editor/frames/FrameOperations.h"
#include "app/editor/frames/PhotoFrameStyle.h"
#include "app/editor/looks/FilterPreset.h"
#include "app/editor/looks/LookOperations.h"
#include "app/editor/looks/LooksPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <cmath>

namespace UIAuditRunner {

namespace {

// Truncates toward zero rather than rounding: 1199.7 by 800.2 reads 1199x800.
QString wholeSize(QSizeF s) {
    return QString::number(qint64(std::trunc(s.width()))) + QLatin1Char('x') + QString::number(qint64(std::trunc(s.height())));
}

// Pads the index to two digits: prefix "41-frame-", index 3 and raw "abc" give 41-frame-03-abc,
// while an index of 100 stays 100.
QString indexedName(const char* prefix, int index, const QString& raw) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1-").arg(index, 2, 10, QLatin1Char('0')) + raw;
}

// Takes every frame style except none, since each walked frame must make a visible change to pass.
std::vector<PhotoFrameStyle> walkedFrames() {
    std::vector<PhotoFrameStyle> list;
    for (PhotoFrameStyle s : allCases<PhotoFrameStyle>())
        if (s != PhotoFrameStyle::none) list.push_back(s);
    return list;
}

// Applies each walked frame to a clean reopen of the sample, waits 400 ms, and passes when the
// canvas grew in either dimension or the preview print differs. A 1000x800 canvas becoming
// 1080x880 passes on size; a frame drawn inside the picture passes on pixels. A snapshot is taken
// for every frame, pass or fail, and next runs after the last one.
void frameProbes(AuditRun& run, AuditRun::Next next) {
    const std::vector<PhotoFrameStyle> frames = walkedFrames();
    run.forEach(
        int(frames.size()),
        [&run, frames](int n, AuditRun::Next step) {
            const PhotoFrameStyle style = frames[std::size_t(n)];
            run.reopenClean([&run, style, n, step] {
                EditorScreen& screen = run.app.editorScreen;
                ImageEditorViewModel& editor = *screen.editor;
                const QString before = editorPreviewPrint(editor);
                screen.editorCategory = EditorCategory::frame;
                const QSizeF sizeBefore = editor.imagePixelSize();
                // selectedFrame is set before applySelectedFrame runs.
                editor.looks().selectedFrame = style;
                FrameOps::applySelectedFrame(editor);
                run.settle(400, [&run, style, n, step, before, sizeBefore] {
                    // The editor is looked up again from the screen after the settle rather than
                    // taken from the earlier callback's reference.
                    ImageEditorViewModel& editor = *run.app.editorScreen.editor;
                    const bool pixels = editorPreviewPrint(editor) != before;
                    const QSizeF after = editor.imagePixelSize();
                    // A smaller canvas alone does not count.
                    const bool changed =
                        after.width() > sizeBefore.width() || after.height() > sizeBefore.height() || pixels;
                    const QString detail = changed ? QStringLiteral("pixelsChanged=") + truth(pixels) +
                                                         QStringLiteral(" size ") + wholeSize(sizeBefore) +
                                                         QStringLiteral("\u2192") + wholeSize(after)
                                                   : QStringLiteral("frame apply produced no visible change");
                    const auto shot = run.snap(indexedName("41-frame-", n, rawValue(style)));
                    run.record({QStringLiteral("frame.") + rawValue(style), QStringLiteral("Frames"), title(style),
                                changed ? QStringLiteral("pass") : QStringLiteral("fail"), detail, shot});
                    step();
                });
            });
        },
        next);
}

}  // namespace

// A row passes only when the preset asked for is the one selected. The original preset then passes
// unchanged, and any other preset needs changed pixels. So original selected as original with no
// change passes, another preset selected but unchanged fails, and a mismatch fails whatever the
// pixels.
bool filterRowPasses(FilterPreset preset, FilterPreset selected, bool pixelsChanged) {
    if (selected != preset) return false;
    return preset == FilterPreset::original || pixelsChanged;
}

// Applies each filter preset to its own clean reopen of the sample in the edit category and waits
// 350 ms. It then reads back the selected filter and the preview print, snapshots 40-filter-NN-raw
// and records the row. After the last preset, frameProbes runs with next.
void filterAndFrameProbes(AuditRun& run, AuditRun::Next next) {
    const std::vector<FilterPreset>& presets = allCases<FilterPreset>();
    run.forEach(
        int(presets.size()),
        [&run, presets](int i, AuditRun::Next step) {
            const FilterPreset preset = presets[std::size_t(i)];
            run.reopenClean([&run, preset, i, step] {
                EditorScreen& screen = run.app.editorScreen;
                ImageEditorViewModel& editor = *screen.editor;
                const QString before = editorPreviewPrint(editor);
                screen.editorCategory = EditorCategory::edit;
                LookOps::applyFilterPreset(editor, preset);
                run.settle(350, [&run, preset, i, step, before] {
                    ImageEditorViewModel& editor = *run.app.editorScreen.editor;
                    const bool changed = editorPreviewPrint(editor) != before;
                    const FilterPreset selected = editor.looks().selectedFilter.get();
                    const bool pass = filterRowPasses(preset, selected, changed);
                    const QString detail = QStringLiteral("selected=") + title(selected) +
                                           QStringLiteral(" pixelsChanged=") + truth(changed);
                    const auto shot = run.snap(indexedName("40-filter-", i, rawValue(preset)));
                    run.record({QStringLiteral("filter.") + rawValue(preset), QStringLiteral("Filters"), title(preset),
                                pass ? QStringLiteral("pass") : QStringLiteral("fail"), detail, shot});
                    step();
                });
            });
        },
        [&run, next] { frameProbes(run, next); });
}

}  // namespace UIAuditRunner
