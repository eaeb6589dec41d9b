// The module tour, the grab fixture and the retouch checks. The tour only
// shows; the library, the grab and the six retouch checks are judged.
#include "app/automation/delivery/DeliveryTourSteps.h"

#include "app/automation/art/DemoArtFactory.h"
#include "app/automation/audit/AuditCapture.h"
#include "app/automation/delivery/DeliveryEditorKit.h"
#include "app/automation/delivery/DeliveryWaits.h"
#include "app/core/EnumTable.h"
#include "app/core/ShellRequests.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/adjustments/ToneOperations.h"
#include "app/editor/brush/BrushOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/effects/EffectOperations.h"
#include "app/editor/effects/MacroOperations.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/layers/PlacementOperations.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/grabber/ops/WebGalleryGrabber.h"
#include "platform/system/FileOps.h"
#include "platform/tasks/WorkExecutor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QUrl>

#include <cmath>
#include <exception>

namespace DeliveryDemoRunner {

// Joins six strings with line feeds, so the page has no trailing line feed. It holds two 640×480
// pictures (the second also offered through srcset), a 48×48 image named and classed as a logo,
// and a link back to large1.png. A pass needs exactly two saved files (GrabOutcome::passed), so
// that link must not add a third and the logo must not be kept.
QString grabFixturePage() {
    return QStringList{
        QStringLiteral("<!DOCTYPE html><html><body>"),
        QStringLiteral("<img src=\"large1.png\" width=\"640\" height=\"480\" alt=\"Scene one\" />"),
        QStringLiteral("<img srcset=\"large2.png 640w\" src=\"large2.png\" width=\"640\" height=\"480\" alt=\"Scene two\" />"),
        QStringLiteral("<img src=\"site-logo.png\" width=\"48\" height=\"48\" alt=\"Logo\" class=\"nav-logo\" />"),
        QStringLiteral("<a href=\"large1.png\">Full res 1</a>"),
        QStringLiteral("</body></html>"),
    }
        .join(QLatin1Char('\n'));
}

// The passing text is fixed; only a failure reports the three counts, so a failed run shows which
// of discovery, the logo filter or the save went wrong.
QString GrabOutcome::line() const {
    if (passed()) return QStringLiteral("   Grab Photos OK \u2014 filtered logo, saved 2");
    return QStringLiteral("   GRAB FAIL \u2014 discovered=%1 logoHits=%2 saved=%3").arg(discovered).arg(logoHits).arg(saved);
}

// A case-insensitive substring count over the candidates' addresses, e.g. {"…/large1.png",
// "…/site-LOGO.png"} gives 1. An empty list gives 0, which on its own would pass the logo test.
int logoHits(const std::vector<QString>& addresses) {
    int n = 0;
    for (const QString& a : addresses)
        if (a.contains(QLatin1String("logo"), Qt::CaseInsensitive)) ++n;
    return n;
}

namespace {

using Next = DeliveryRun::Next;

// ===== Module tour =====

struct TourRow {
    // Screenshot name taken before `then` runs, so each shot shows what the previous row's action
    // left on screen; null takes no shot.
    const char* shot;
    // Action run right after the shot; it sets up what the next row's shot captures.
    void (*then)(DeliveryRun& run);
    // Pause after the action before the next row, giving the window time to draw.
    qint64 sleepMs;
};

// The library's own view is on screen and lists its packs.
bool libraryShownWithPacks() {
    // Returns from the first visible top-level window that holds a visible LibraryModuleView,
    // without looking at later windows.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        auto* view = top->findChild<QWidget*>(QStringLiteral("LibraryModuleView"));
        if (!view || !view->isVisible()) continue;
        auto* packs = view->findChild<QAbstractItemView*>(QStringLiteral("library.packs"));
        // More than two rows, so at least three packs must be listed, and the list itself must be
        // visible.
        return packs && packs->isVisible() && packs->model() && packs->model()->rowCount() > 2;
    }
    return false;
}

// Judges both the module enum and the screen: library must be a case, "store" must be no raw
// value, "Library" must be a title and "Store" must not be, the shell's current module must be
// library, and its view must be showing packs. It relies on the previous tour row having shown the
// library and waited 150 ms.
bool libraryCheck(DeliveryRun& run) {
    const std::vector<AppModule>& cases = allCases<AppModule>();
    QStringList raws, titles;
    for (AppModule m : cases) {
        raws << rawValue(m);
        titles << title(m);
    }
    return std::find(cases.begin(), cases.end(), AppModule::library) != cases.end() &&
           !raws.contains(QStringLiteral("store")) && titles.contains(QStringLiteral("Library")) &&
           !titles.contains(QStringLiteral("Store")) && run.app.shell.currentModule() == AppModule::library &&
           title(AppModule::library) == QLatin1String("Library") && libraryShownWithPacks();
}

const std::vector<TourRow>& tourRows() {
    // A function-local static, built once on first use. Row i's action pairs with row i+1's shot,
    // e.g. the magnifier placed in row 0 is what "12d-magnifier" captures.
    static const std::vector<TourRow> rows = {
        // The circuit and 3D layers were shot where they were made; the tour starts with the magnifier.
        {nullptr,
         [](DeliveryRun& run) {
             run.app.shell.showModule(AppModule::editor);
             run.app.editorScreen.editorCategory = EditorCategory::magnifier;
             // The point is given as a fraction of the image, here about a third of the way in on
             // both axes.
             placeMagnifier(editorOf(run), QPointF(0.35, 0.35));
         },
         120},
        {"12d-magnifier",
         [](DeliveryRun& run) {
             ImageEditorViewModel& e = editorOf(run);
             run.app.editorScreen.editorCategory = EditorCategory::edit;
             // Transform and macro edits pile up on the open painting until the
             // "14-compare-original" row reverts it.
             GeometryOps::rotate180(e);
             GeometryOps::straighten(e, 2);
             MacroOps::recordMacroStep(e, QStringLiteral("Sharpen"));
             EffectOps::saveMacro(e, QStringLiteral("DeliveryMacro"), {QStringLiteral("Sharpen"), QStringLiteral("Vignette")});
             EffectOps::runMacro(e, QStringLiteral("DeliveryMacro"));
         },
         120},
        {"12e-edit-macros-transform",
         [](DeliveryRun& run) {
             EditorScreen& screen = run.app.editorScreen;
             ImageEditorViewModel& e = editorOf(run);
             screen.editorCategory = EditorCategory::tools;
             screen.selectTool(StudioTool::draw);
             // Picks the second draw-tip texture, so at least two cases must exist.
             e.brush().drawTipTexture = allCases<DrawTipTexture>()[1];
             screen.selectTool(StudioTool::scatter);
             e.brush().scatterStamp = ScatterStampShape::star;
             e.masks().showBrushMask = true;
             e.brush().brushSubtractMode = false;
         },
         150},
        {"13-tools-mask-ui", [](DeliveryRun& run) { run.app.editorScreen.compareOriginal = true; }, 150},
        {"14-compare-original",
         [](DeliveryRun& run) {
             run.app.editorScreen.compareOriginal = false;
             // Undoes the tour's edits before the "15-revert" shot, so that shot shows the
             // pristine painting.
             editorOf(run).revertToPristine();
         },
         150},
        {"15-revert", [](DeliveryRun& run) { run.app.shell.showModule(AppModule::printLab); }, 200},
        {"16-print-lab", [](DeliveryRun& run) { run.app.shell.showModule(AppModule::batch); }, 150},
        {"20-batch", [](DeliveryRun& run) { run.app.shell.showModule(AppModule::collage); }, 150},
        {"21-collage", [](DeliveryRun& run) { run.app.shell.showModule(AppModule::combine); }, 150},
        {"22-combine", [](DeliveryRun& run) { run.app.shell.showModule(AppModule::formats); }, 150},
        {"23-formats", [](DeliveryRun& run) { run.app.shell.showModule(AppModule::library); }, 150},
        {"24-library",
         [](DeliveryRun& run) {
             // Runs after the "24-library" shot, while the library is still showing; only then
             // does the action move on to the viewer.
             const bool ok = libraryCheck(run);
             run.set(Area::library, ok);
             run.note(ok ? QStringLiteral("   Library module OK (no Store)") : QStringLiteral("   LIBRARY/STORE FAIL"));
             run.app.shell.showModule(AppModule::viewer);
         },
         150},
        {"25-viewer",
         [](DeliveryRun& run) {
             run.note(QStringLiteral("Grab Photos fixture"));
             // Leaves the Grab Photos module on screen for grabFixture's "26-grab-photos" shot.
             run.app.shell.showModule(AppModule::grabPhotos);
         },
         120},
    };
    return rows;
}

// Walks the rows one per callback. `run` is captured by reference, so it must outlive every
// pending pause. `next` is copied into each continuation.
void tourRow(DeliveryRun& run, std::size_t index, Next next) {
    const std::vector<TourRow>& rows = tourRows();
    // Past the last row, control passes to the step's own continuation.
    if (index >= rows.size()) return next();
    const TourRow& row = rows[index];
    if (row.shot) run.snap(QString::fromLatin1(row.shot));
    row.then(run);
    run.pause(row.sleepMs, [&run, index, next] { tourRow(run, index + 1, next); });
}

// ===== Grab fixture =====

WebGalleryGrabOptions fixtureOptions() {
    // Options used for both discovery and the grab, so both see the same logo filter and size
    // floor.
    WebGalleryGrabOptions o;
    o.outputFormat = GrabOutputFormat::png;
    o.maxLongEdge = 0;
    o.jpegQuality = 0.92;
    o.skipExisting = false;
    // This is the switch the logo test depends on; with it off, site-logo.png would be expected
    // among the candidates.
    o.ignoreLogosAdsNav = true;
    o.minFileBytes = 512;
    return o;
}

struct FixtureResult {
    GrabOutcome outcome;
    std::optional<QString> error;
};

// On a worker: the fixture written, discovered and grabbed, file addresses only.
FixtureResult runFixture(const QString& fixture, const QString& destination) {
    // Both directories are wiped first, so files from an earlier run can neither be discovered nor
    // counted as saved. Any std::exception ends the work early: its text lands in `error`, and
    // counts already set stay in `outcome`.
    FixtureResult result;
    QDir(fixture).removeRecursively();
    QDir(destination).removeRecursively();
    QDir().mkpath(fixture);
    QDir().mkpath(destination);
    try {
        // Two full-size swatches in different shades, then a 48×48 one for the logo.
        DemoArtFactory::savePNG(DemoArtFactory::solidSwatch(QSizeF(640, 480), 0.55), QDir(fixture).filePath("large1.png"));
        DemoArtFactory::savePNG(DemoArtFactory::solidSwatch(QSizeF(640, 480), 0.12), QDir(fixture).filePath("large2.png"));
        DemoArtFactory::savePNG(DemoArtFactory::solidSwatch(QSizeF(48, 48), 0.0), QDir(fixture).filePath("site-logo.png"));
        QString error;
        // A failed write is turned into an exception, so it reaches `result.error` like every
        // other failure here.
        if (!FileOps::writeFileAtomically(QDir(fixture).filePath(QStringLiteral("index.html")), grabFixturePage().toUtf8(),
                                          &error))
            throw std::runtime_error(error.toStdString());
        const QUrl page = QUrl::fromLocalFile(QDir(fixture).filePath(QStringLiteral("index.html")));
        WebGalleryGrabber grabber;
        const std::vector<WebGalleryCandidate> candidates = grabber.discover(page, fixtureOptions());
        std::vector<QString> addresses;
        for (const WebGalleryCandidate& c : candidates) addresses.push_back(c.url.toString());
        // Both numbers come from discovery, before anything is saved; logo hits are read from the
        // candidates' address strings.
        result.outcome.discovered = int(candidates.size());
        result.outcome.logoHits = logoHits(addresses);
        const std::vector<QUrl> saved =
            grabber.grabAll(page, QUrl::fromLocalFile(destination + QLatin1Char('/')), fixtureOptions());
        result.outcome.saved = int(saved.size());
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

// ===== Retouch checks =====

struct Check {
    // Runs before the "before" fingerprint, so tool and option changes never count as a pixel
    // change.
    void (*setUp)(DeliveryRun& run);
    // Returns false when the operation found nothing to work on (the quick mask's selection).
    bool (*operate)(DeliveryRun& run);
    const char* ok;
    const char* fail;
};

// Samples `count` points along t from 0 to 1 inclusive, e.g. count 14 gives t = 0, 1/13, …, 1, all
// inside one begin/end stroke.
void stroke(ImageEditorViewModel& e, int count, const std::function<QPointF(double t)>& at) {
    BrushOps::beginBrushStroke(e);
    for (int i = 0; i < count; ++i) BrushOps::applyBrush(e, at(double(i) / double(count - 1)));
    BrushOps::endBrushStroke(e);
}

const std::vector<Check>& checks() {
    static const std::vector<Check> list = {
        {[](DeliveryRun& run) {
             // Check 1: a feathered rectangle covering 0.4–0.62 of the width and 0.4–0.58 of the
             // height.
             ImageEditorViewModel& e = editorOf(run);
             run.app.editorScreen.selectTool(StudioTool::marquee);
             // Clears any mask image so the rectangle, not an old mask, is the selection.
             e.selection().selectionMaskCIImage = std::nullopt;
             e.selection().selectionShape = MarqueeSelectionShape::rectangular;
             e.selection().selectionFeather = 6.0;
             e.selection().selectionNormalized = QRectF(0.4, 0.4, 0.22, 0.18);
         },
         [](DeliveryRun& run) {
             SelectionOps::contentAwareFillSelection(editorOf(run));
             return true;
         },
         "   marquee fill changed pixels OK", "   MARQUEE FILL FAIL"},
        {[](DeliveryRun& run) {
             run.app.editorScreen.selectTool(StudioTool::dodge);
             editorOf(run).brush().brushRadius = 56.0;
             editorOf(run).brush().brushStrength = 95.0;
         },
         [](DeliveryRun& run) {
             ImageEditorViewModel& e = editorOf(run);
             const QSizeF size = e.imagePixelSize();
             // x runs from 45% to 57% of the width while y wobbles around 48% of the height, e.g.
             // on a 1000×800 image from (450, 384) to about (570, 354).
             stroke(e, 14, [size](double t) {
                 return QPointF(size.width() * (0.45 + 0.12 * t), size.height() * (0.48 + 0.05 * std::sin(4 * t)));
             });
             // The dodge only reaches the image through this commit, before the fingerprint is
             // taken again.
             e.commitToolApply(QStringLiteral("Dodge"));
             return true;
         },
         "   dodge stroke changed pixels OK", "   DODGE FAIL"},
        {[](DeliveryRun& run) {
             run.app.editorScreen.selectTool(StudioTool::quickMask);
             editorOf(run).brush().brushRadius = 48.0;
         },
         [](DeliveryRun& run) {
             ImageEditorViewModel& e = editorOf(run);
             const QSizeF size = e.imagePixelSize();
             stroke(e, 12, [size](double t) {
                 return QPointF(size.width() * (0.4 + 0.12 * t), size.height() * (0.42 + 0.05 * std::sin(3 * t)));
             });
             // Leaving the quick mask turns the painted strokes into a selection. If neither a
             // mask image nor a pixel selection results, the check reports failure without
             // filling.
             SelectionOps::exitQuickMask(e);
             if (!e.selection().selectionMaskCIImage.get().has_value() && !SelectionOps::hasPixelSelection(e)) return false;
             SelectionOps::contentAwareFillSelection(e);
             return true;
         },
         "   Quick Mask \u2192 fill changed pixels OK", "   QUICK MASK FAIL"},
        {[](DeliveryRun& run) {
             BrushPart& b = editorOf(run).brush();
             run.app.editorScreen.selectTool(StudioTool::paint);
             // Mirroring on X only, with a green at full strength: the stroke near 28–32% of the
             // width also lands on the mirrored side.
             b.symmetryPaintX = true;
             b.symmetryPaintY = false;
             b.brushRadius = 56.0;
             b.brushStrength = 100.0;
             b.paintColor = RGBAColor{0.1, 0.9, 0.3, 1};
         },
         [](DeliveryRun& run) {
             ImageEditorViewModel& e = editorOf(run);
             const QSizeF size = e.imagePixelSize();
             stroke(e, 8, [size](double t) {
                 return QPointF(size.width() * (0.28 + 0.04 * t), size.height() * (0.42 + 0.03 * t));
             });
             // Switched back off after the stroke, so the mirror setting does not carry into later
             // painting.
             e.brush().symmetryPaintX = false;
             return true;
         },
         "   Symmetry paint OK", "   SYMMETRY PAINT FAIL"},
        {[](DeliveryRun&) {},
         [](DeliveryRun& run) {
             ToneOps::applyLevels(editorOf(run), 0.08, 1.15, 0.92);
             return true;
         },
         "   Levels stretch OK", "   LEVELS FAIL"},
        {[](DeliveryRun&) {},
         [](DeliveryRun& run) {
             ToneOps::applyColorBalance(editorOf(run), 0.35, -0.15, 0.25);
             return true;
         },
         "   Color Balance OK", "   COLOR BALANCE FAIL"},
    };
    return list;
}

// Re-opens the painting, then waits 40 ms and for the editor's render.
void reopenPainting(DeliveryRun& run, Next then) {
    UIAuditRunner::openThen(editorOf(run), paintingUrl(run), [&run, then] {
        run.pause(40, [&run, then] { waitForEditor(run, then); });
    });
}

// Fingerprints the preview, runs the operation, waits 40 ms and for the editor to go idle, then
// fingerprints again. A check passes only if the operation ran, the new print is non-empty and it
// differs from the old one. Each check is looked up again by index inside the callbacks; only
// plain values are captured.
void runCheck(DeliveryRun& run, std::size_t index, Next next) {
    const std::vector<Check>& list = checks();
    if (index >= list.size()) return next();
    const Check& check = list[index];
    check.setUp(run);
    const QString before = previewPrint(editorOf(run));
    const bool operated = check.operate(run);
    run.pause(40, [&run, index, next, before, operated] {
        waitForEditor(run, [&run, index, next, before, operated] {
            const Check& check = checks()[index];
            const QString after = previewPrint(editorOf(run));
            const bool ok = operated && !after.isEmpty() && after != before;
            // Counts passes only; a failure just writes the check's fail text.
            if (ok) ++run.pixelmundChecksPassed;
            run.note(QString::fromUtf8(ok ? check.ok : check.fail));
            // Moves on to the next check only once the painting has been reopened and rendered.
            reopenPainting(run, [&run, index, next] { runCheck(run, index + 1, next); });
        });
    });
}

}  // namespace

// The tour starts at the row that places the magnifier, which takes no shot.
void moduleTour(DeliveryRun& run, Next next) { tourRow(run, 0, next); }

// The fixture's file work runs through WorkExecutor. The closure it returns carries the result to
// `after`, which judges it, writes the notes and reopens the painting before `next`.
void grabFixture(DeliveryRun& run, Next next) {
    run.snap(QStringLiteral("26-grab-photos"));
    const QString fixture = run.path(QStringLiteral("grab-fixture"));
    const QString destination = run.path(QStringLiteral("grab-fixture-out"));
    auto after = [&run, next](const FixtureResult& result) {
        // A thrown failure sets the grab flag false whatever counts were gathered.
        if (result.error) {
            run.note(QStringLiteral("   GRAB FAIL \u2014 ") + *result.error);
            run.set(Area::grab, false);
        } else {
            run.set(Area::grab, result.outcome.passed());
            run.note(result.outcome.line());
        }
        // Heading for the retouch checks that follow. Reopening the painting now means
        // pixelmundChecks starts on a rendered, unedited image.
        run.note(QStringLiteral("Pixelmund-class: marquee fill + dodge stroke"));
        reopenPainting(run, next);
    };
    WorkExecutor::standard().run(&run, [fixture, destination, after]() -> WorkExecutor::Delivery {
        const FixtureResult result = runFixture(fixture, destination);
        return [after, result] { after(result); };
    });
}

void pixelmundChecks(DeliveryRun& run, Next next) {
    // Reset here, so the count covers only this pass through the six checks.
    run.pixelmundChecksPassed = 0;
    runCheck(run, 0, next);
}

}  // namespace DeliveryDemoRunner
