// A live text layer placed, turned, flipped, duplicated, given photo
// details and merged into the photo.
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/audit/AuditPhases.h"

#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/PhotoInfoOperations.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextLayerActions.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/text/TextPart.h"

#include <algorithm>
#include <QTextBoundaryFinder>

#include <cmath>

namespace UIAuditRunner {

namespace {

// Reads the editor's active text layer afresh on each call, so every probe below sees the state
// after the last operation; an empty optional means no live text layer is active.
std::optional<CanvasTextLayer> active(AuditRun& run) { return editorOf(run).text().activeTextLayer.get(); }

// A row of the Insert category.
void insertRow(AuditRun& run, const char* id, const char* name, bool pass, const QString& detail,
         std::optional<QString> shot = std::nullopt) {
    // Every row is filed under the Insert category; passFail turns the flag into the recorded
    // verdict, and shot, when given, attaches a capture to the row.
    run.record({QString::fromLatin1(id), QStringLiteral("Insert"), QString::fromUtf8(name), passFail(pass), detail, shot});
}

// Each call applies one change through textOverlay.mutate; the probes make one call per field.
void overlay(AuditRun& run, const std::function<void(TextOverlaySettings&)>& change) {
    editorOf(run).text().textOverlay.mutate(change);
}

void layerOperations(AuditRun& run) {
    ImageEditorViewModel& editor = editorOf(run);
    overlay(run, [](TextOverlaySettings& t) { t.fontName = QStringLiteral("Arial Black"); });
    overlay(run, [](TextOverlaySettings& t) { t.color.red = 1.0; });
    overlay(run, [](TextOverlaySettings& t) { t.color.green = 0.2; });
    overlay(run, [](TextOverlaySettings& t) { t.color.blue = 0.1; });
    // The edits above only change the overlay settings; this sync copies them onto the live layer,
    // and the row then checks the layer's font, not the overlay's.
    TextLayerOps::syncLiveTextFromOverlay(editor);
    const QString font = active(run) ? active(run)->fontName : QStringLiteral("?");
    insertRow(run, "text.styleSync", "Font/color live sync", font == QLatin1String("Arial Black"), QStringLiteral("font=") + font);

    // A missing layer reads as -1, which never equals 90, so the rotate row fails without a layer.
    const auto rotation = [&run] { return active(run) ? active(run)->rotationDegrees : -1.0; };
    TextLayerOps::rotateTextLayer(editor, 90);
    insertRow(run, "text.rotate", "Rotate text 90\u00B0", rotation() == 90.0, QStringLiteral("rot=") + decimalText(rotation()));
    // The check expects turns to add up: 90 then 37 gives 127, accepted within half a degree.
    TextLayerOps::rotateTextLayer(editor, 37);
    const double turned = active(run) ? active(run)->rotationDegrees : 0.0;
    insertRow(run, "text.rotateAny", "Rotate text to arbitrary angle", std::abs(turned - 127) < 0.5,
        QStringLiteral("rot=") + decimalText(rotation()));

    const auto flipH = [&run] { return active(run) && active(run)->flipH; };
    // Each flip is judged by a change from the state before, so it passes whichever way the layer
    // started; a missing layer reads as unflipped both times and fails.
    const bool hBefore = flipH();
    LayerOps::flipSelectedLayersHorizontal(editor);
    insertRow(run, "text.flipH", "Flip text horizontal", flipH() != hBefore, QStringLiteral("flipH=") + truth(flipH()));
    const auto flipV = [&run] { return active(run) && active(run)->flipV; };
    const bool vBefore = flipV();
    LayerOps::flipSelectedLayersVertical(editor);
    insertRow(run, "text.flipV", "Flip text vertical", flipV() != vBefore, QStringLiteral("flipV=") + truth(flipV()));

    const auto& texts = editor.text().textLayers;
    const std::size_t countBefore = texts.get().size();
    const QString copied = active(run) ? active(run)->text : QString();
    // Passes only if exactly one layer was added and at least two layers carry the copied text; an
    // empty text fails, since its copy could not be told apart.
    TextLayerOps::duplicateTextLayer(editor);
    const bool copiedOnce = texts.get().size() == countBefore + 1 && !copied.isEmpty() &&
                            std::count_if(texts.get().begin(), texts.get().end(),
                                          [&copied](const CanvasTextLayer& l) { return l.text == copied; }) >= 2;
    insertRow(run, "text.duplicate", "Duplicate text", copiedOnce,
        QString::number(countBefore) + QStringLiteral("\u2192") + QString::number(texts.get().size()) +
            QStringLiteral(" text layers \u00B7 ") + editor.statusText.get());

    const auto text = [&run] { return active(run) ? active(run)->text : QString(); };
    // Counted in graphemes, so an emoji or an accented letter counts once; the row passes if the
    // six EXIF inserts grew the text at all, and shows its last 80 characters.
    const qsizetype before = characterCount(text());
    for (ExifInsertField f : {ExifInsertField::date, ExifInsertField::make, ExifInsertField::apertureF,
                              ExifInsertField::isoLabeled, ExifInsertField::focalMM, ExifInsertField::flash})
        insertExifField(editor, f);
    const QString after = text();
    insertRow(run, "text.metadataTokens", "Metadata EXIF inserts", characterCount(after) > before, lastCharacters(after, 80));
}

}  // namespace

// Each step to a grapheme boundary past position 0 is one character, e.g. "ab" gives boundaries 1
// and 2, so 2; an empty string gives 0 because the first step returns -1.
qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() > 0) ++n;
    return n;
}

// Walks back from the end over at most count boundaries; with fewer characters than count, start
// reaches 0, the next step returns -1 and the whole text is returned.
QString lastCharacters(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype start = text.size();
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype p = finder.toPreviousBoundary();
        if (p < 0) break;
        start = p;
    }
    return text.mid(start);
}

// Places a styled live text layer and checks it after settling; on failure it skips the rest,
// otherwise it runs layerOperations, merges the layer and checks the merge. Both paths end in
// reopenClean with next.
void textLayerProbes(AuditRun& run, AuditRun::Next next) {
    run.app.editorScreen.editorCategory = EditorCategory::text;
    overlay(run, [](TextOverlaySettings& t) { t.text = QStringLiteral("Text"); });
    overlay(run, [](TextOverlaySettings& t) { t.fontName = QStringLiteral("Impact"); });
    overlay(run, [](TextOverlaySettings& t) { t.fontSize = 128; });
    overlay(run, [](TextOverlaySettings& t) { t.shadow = true; });
    overlay(run, [](TextOverlaySettings& t) { t.useGradient = true; });
    // The layer takes its text, font, size and effects from the overlay settings made just above.
    TextLayerOps::placeLiveTextLayer(editorOf(run));
    run.settle(400, [&run, next] {
        const auto layer = active(run);
        // Placement counts only if the active layer took the Impact font and has outline set.
        const bool placed = layer && layer->fontName == QLatin1String("Impact") && layer->outline;
        const QString status = editorOf(run).statusText.get();
        insertRow(run, "text.place", "Place Text Layer", placed, status, run.snap(QStringLiteral("55-text")));
        if (!placed) {
            run.reopenClean(next);
            return;
        }
        layerOperations(run);
        LayerOps::burnTextLayerIntoImage(editorOf(run));
        run.settle(300, [&run, next] {
            // A merge counts when no active text layer remains afterwards.
            const bool merged = !active(run).has_value();
            const QString status = editorOf(run).statusText.get();
            insertRow(run, "text.burn", "Merge text into photo", merged, status, run.snap(QStringLiteral("55-burn")));
            run.reopenClean(next);
        });
    });
}

}  // namespace UIAuditRunner
