// Single colour sliders, Magic Color, HDR, the film looks and the light
// settings, each on a fresh copy of the sample.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"

#include "app/editor/adjustments/AdjustmentEffectOperations.h"
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/looks/FilterPreset.h"
#include "app/editor/looks/LookOperations.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"

namespace UIAuditRunner {

namespace {

// Pads to two digits (7 gives "07") so the shot names sort in order.
QString twoDigits(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

// One slider probe holds the row's id and title, a pointer to the ColorAdjustments member to set,
// and the value put in it on an otherwise default record.
struct AdjCase {
    const char* id;
    const char* name;
    double ColorAdjustments::* field;
    double value;
};

const AdjCase adjCases[] = {
    {"exposure", "Exposure", &ColorAdjustments::exposure, 1.25},
    {"contrast", "Contrast", &ColorAdjustments::contrast, 1.4},
    {"saturation", "Saturation", &ColorAdjustments::saturation, 1.6},
    {"temperature", "Temperature", &ColorAdjustments::temperature, 8500},
    {"tint", "Tint", &ColorAdjustments::tint, 80},
    {"highlights", "Highlights", &ColorAdjustments::highlights, 0.55},
    {"shadows", "Shadows", &ColorAdjustments::shadows, 0.45},
    {"sharpness", "Sharpness", &ColorAdjustments::sharpness, 1.2},
    {"vignette", "Vignette", &ColorAdjustments::vignette, 1.5},
    {"blur", "Blur", &ColorAdjustments::blur, 8},
};

// A film look is the title shown in its row and the preset applied; "None" is the original preset,
// which passes without a change.
struct FilmLook {
    const char* name;
    FilterPreset preset;
};

const FilmLook filmLooks[] = {
    {"None", FilterPreset::original}, {"Cinema", FilterPreset::drama}, {"Cross Process", FilterPreset::chrome},
    {"Velvia", FilterPreset::vivid},  {"Provia", FilterPreset::cool},  {"Portra", FilterPreset::warm},
    {"Agfa", FilterPreset::film},     {"Mono", FilterPreset::mono},    {"Noir", FilterPreset::noir},
    {"Fade", FilterPreset::fade},
};

// Reopens the sample and applies `apply`. After 300 ms it judges the editor's adjustments record
// with `passes`, not the pixels. It records a ColorSliders row with a shot, then calls `next`.
void oneStep(AuditRun& run, void (*apply)(ImageEditorViewModel&), bool (*passes)(const ColorAdjustments&),
             const char* id, const char* name, const char* shotName, AuditRun::Next next) {
    run.reopenClean([&run, apply, passes, id, name, shotName, next] {
        apply(*run.app.editorScreen.editor);
        run.settle(300, [&run, passes, id, name, shotName, next] {
            const ImageEditorViewModel& editor = *run.app.editorScreen.editor;
            const bool pass = passes(editor.adjustments.get());
            const auto shot = run.snap(QString::fromLatin1(shotName));
            run.record({QString::fromLatin1(id), QStringLiteral("ColorSliders"), QString::fromLatin1(name),
                        pass ? QStringLiteral("pass") : QStringLiteral("fail"), editor.statusText.get(), shot});
            next();
        });
    });
}

// Runs twelve light settings, each on a freshly reopened sample. Each setting passes only when the
// preview fingerprint changed.
void lightProbes(AuditRun& run, AuditRun::Next next) {
    run.forEach(
        12,
        [&run](int i, AuditRun::Next step) {
            run.reopenClean([&run, i, step] {
                EditorScreen& screen = run.app.editorScreen;
                ImageEditorViewModel& editor = *screen.editor;
                screen.editorCategory = EditorCategory::light;
                const QString before = editorPreviewPrint(editor);
                const LightSetting light = lightSetting(i);
                // Three separate changes, as three slider moves would make.
                editor.adjustments.mutate([&](ColorAdjustments& a) { a.exposure = light.exposure; });
                editor.adjustments.mutate([&](ColorAdjustments& a) { a.highlights = light.highlights; });
                editor.adjustments.mutate([&](ColorAdjustments& a) { a.temperature = light.temperature; });
                // The index is padded to three digits, so i = 0 gives "Light Leak 001".
                const QString name = QStringLiteral("Light Leak %1").arg(i + 1, 3, 10, QLatin1Char('0'));
                editor.statusText = name;
                run.settle(300, [&run, i, step, before, name] {
                    const bool changed = editorPreviewPrint(*run.app.editorScreen.editor) != before;
                    std::optional<QString> shot;
                    // Only the first four settings (i = 0 … 3) take a screenshot.
                    if (i < 4) shot = run.snap(QStringLiteral("44-light-") + twoDigits(i));
                    run.record({QStringLiteral("light.") + QString::number(i + 1), QStringLiteral("Light"), name,
                                changed ? QStringLiteral("pass") : QStringLiteral("fail"),
                                QStringLiteral("pixelsChanged=") + truth(changed), shot});
                    step();
                });
            });
        },
        next);
}

// Applies each film look on a freshly reopened sample and compares preview fingerprints after 300
// ms. Then the light probes run, then one more reopen, then `next`.
void filmProbes(AuditRun& run, AuditRun::Next next) {
    run.forEach(
        int(std::size(filmLooks)),
        [&run](int i, AuditRun::Next step) {
            run.reopenClean([&run, i, step] {
                EditorScreen& screen = run.app.editorScreen;
                ImageEditorViewModel& editor = *screen.editor;
                screen.editorCategory = EditorCategory::film;
                const QString before = editorPreviewPrint(editor);
                const FilmLook look = filmLooks[i];
                LookOps::applyFilterPreset(editor, look.preset);
                run.settle(300, [&run, i, step, before, look] {
                    const bool changed = editorPreviewPrint(*run.app.editorScreen.editor) != before;
                    // The original preset changes nothing, so it passes whether or not the pixels
                    // moved.
                    const bool pass = look.preset == FilterPreset::original || changed;
                    const auto shot = run.snap(QStringLiteral("43-film-") + twoDigits(i));
                    run.record({QStringLiteral("film.") + rawValue(look.preset), QStringLiteral("Film"),
                                QString::fromLatin1(look.name), pass ? QStringLiteral("pass") : QStringLiteral("fail"),
                                QStringLiteral("pixelsChanged=") + truth(changed), shot});
                    step();
                });
            });
        },
        // The edits that follow start from the sample as opened.
        [&run, next] { lightProbes(run, [&run, next] { run.reopenClean(next); }); });
}

}  // namespace

// Exposure cycles with period 4, highlights with period 5, and temperature rises by 120 per index.
// For example, i = 6 gives exposure 0.26, highlights 0.3 and temperature 6220.
LightSetting lightSetting(int i) {
    return {0.1 + 0.08 * (i % 4), 0.2 + 0.1 * (i % 5), 5500 + 120.0 * i};
}

// Chains the colour checks in this order: every single slider, then Magic Color, then HDR, then
// the film looks and the light settings, then `next`. Magic Color passes when the adjustments
// differ from the defaults. HDR passes when its clarity flag is set.
void colourFilmAndLightProbes(AuditRun& run, AuditRun::Next next) {
    auto afterSliders = [&run, next] {
        oneStep(run, &AdjustmentEffectOps::applyMagicColor, [](const ColorAdjustments& a) { return a.hasChanges(); },
                "color.magic", "Magic Color", "42-magic", [&run, next] {
                    oneStep(run, &AdjustmentEffectOps::applyHDRLook,
                            [](const ColorAdjustments& a) { return a.clarityFeel; }, "color.hdr", "HDR", "42-hdr",
                            [&run, next] { filmProbes(run, next); });
                });
    };
    run.forEach(
        int(std::size(adjCases)),
        [&run](int i, AuditRun::Next step) {
            run.reopenClean([&run, i, step] {
                EditorScreen& screen = run.app.editorScreen;
                ImageEditorViewModel& editor = *screen.editor;
                screen.editorCategory = EditorCategory::color;
                const QString before = editorPreviewPrint(editor);
                // From the defaults, not from what the editor holds.
                ColorAdjustments record;
                // Because the whole record is assigned, only this one member differs from a
                // default record. For example, the temperature case sets 8500 and leaves exposure
                // at its default.
                record.*(adjCases[i].field) = adjCases[i].value;
                editor.adjustments = record;
                // The preview is read only after both waits, 620 ms in all.
                run.settle(500, [&run, i, step, before] {
                    run.settle(120, [&run, i, step, before] {
                        const QString after = editorPreviewPrint(*run.app.editorScreen.editor);
                        // A missing preview gives an empty fingerprint, which fails even though it
                        // differs from a non-empty one before.
                        const bool changed = after != before && !after.isEmpty();
                        const QString detail = changed ? QStringLiteral("preview updated fp ") + before.left(6) +
                                                             QStringLiteral("\u2192") + after.left(6)
                                                       : QStringLiteral("no preview change fp=") + after.left(8);
                        const AdjCase& c = adjCases[i];
                        const auto shot =
                            run.snap(QStringLiteral("42-adj-") + twoDigits(i) + QLatin1Char('-') + QLatin1String(c.id));
                        run.record({QStringLiteral("color.") + QLatin1String(c.id), QStringLiteral("ColorSliders"),
                                    QString::fromLatin1(c.name), changed ? QStringLiteral("pass") : QStringLiteral("fail"),
                                    detail, shot});
                        step();
                    });
                });
            });
        },
        afterSliders);
}

}  // namespace UIAuditRunner
