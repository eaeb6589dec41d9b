/*
 * Checks what choosing a tool on the editor screen does to the shared AppViewModel: the module,
 * category and palette flags, the brush kind and its radius, strength and hardness, the status
 * line, quick mask and subtract mode. A table of expected outcomes, one row per tool, drives the
 * main test. Each row runs twice, once from low and once from high brush values, each time on a
 * fresh AppViewModel, so no row inherits another's state. Smaller tests cover status lines that
 * depend on a selection or arrive only after the event loop runs, the pinned tool panel's rules
 * for closing, and the help sheet.
 */
#include "app/core/AppModule.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/brush/BrushModes.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <string>

namespace {

// Appended to title(tool) for rows whose status is null. The paint test below expects the
// resulting line to begin "Brush ready —".
const QString kReady = QStringLiteral(" ready \u2014 drag on the photo \u00B7 set size/hardness on the right");

// Brush values after selecting a tool, from a low start and from a high start.
struct Brush {
    // Compared with exact equality against the brush after selectTool, so the table's numbers must
    // match to the last bit.
    double radius, strength, hardness;
};
// Start values for the "from low" run. A row whose fromLow is kLow expects selection to leave them
// alone, as for paint. Draw expects {10, 10, 100}, with only hardness raised; patch expects {40,
// 85, 30}, with radius and strength raised.
constexpr Brush kLow{10, 10, 30};
// Start values for the "from high" run. Most rows expect these kept; patch expects hardness 55,
// smudge expects hardness 40 and redEye expects radius 40.
constexpr Brush kHigh{100, 100, 100};

// One expected outcome per StudioTool. Rows must follow the order of allCases<StudioTool>(), which
// the main test checks first.
struct ToolCase {
    StudioTool tool;
    // Several tools share one brush kind, e.g. magicEraser expects eraser, cloneStamp and patch
    // expect clone, and most expect paint.
    EditorBrushTool brush;
    Brush fromLow;
    Brush fromHigh;
    const char* status;  // null: "<title> ready — …"
};

using T = StudioTool;
using B = EditorBrushTool;

// Written from the tool table itself, not from the code: every one of the 42 tools.
const ToolCase kCases[] = {
    {T::draw, B::draw, {10, 10, 100}, kHigh, nullptr},
    {T::paint, B::paint, kLow, kHigh, nullptr},
    {T::eraser, B::eraser, kLow, kHigh, nullptr},
    {T::magicEraser, B::eraser, {28, 10, 30}, kHigh, "Magic Eraser \u2014 click to erase similar colors"},
    {T::scatter, B::scatter, kLow, kHigh, nullptr},
    {T::paintBucket, B::paint, {24, 10, 30}, kHigh, nullptr},
    {T::adjustColor, B::paint, kLow, kHigh, nullptr},
    {T::colorReplacement, B::paint, {32, 85, 30}, kHigh, "Color Replacement \u2014 paint with current color"},
    {T::eyedropper, B::paint, kLow, kHigh, "Eyedropper \u2014 click the photo to sample paint color"},
    {T::sharpen, B::paint, {32, 10, 30}, kHigh, nullptr},
    {T::softenSkin, B::paint, {32, 10, 30}, kHigh, nullptr},
    {T::blur, B::paint, {32, 10, 30}, kHigh, nullptr},
    {T::bloom, B::paint, {32, 10, 30}, kHigh, nullptr},
    {T::mosaic, B::mosaic, kLow, kHigh, nullptr},
    {T::removeStain, B::healingAI, kLow, kHigh, nullptr},
    {T::spotHealing, B::healingAI, kLow, kHigh, nullptr},
    {T::healingBrush, B::healingAI, {28, 10, 30}, kHigh, "Healing Brush \u2014 paint to blend / remove"},
    {T::cloneStamp, B::clone, kLow, kHigh, nullptr},
    {T::patch, B::clone, {40, 85, 30}, {100, 100, 55},
     "Patch \u2014 drag to sample a source region into the tip (or marquee first)"},
    {T::contentAwareMove, B::paint, kLow, kHigh, "Content-Aware Move \u2014 make a selection first, then drag"},
    {T::redEye, B::healingAI, kLow, {40, 100, 100}, nullptr},
    {T::mixerBrush, B::paint, kLow, kHigh, nullptr},
    {T::liquify, B::paint, {48, 40, 30}, kHigh, nullptr},
    {T::removeTool, B::healingAI, {32, 10, 30}, kHigh, "Remove \u2014 brush over distractions to blend out"},
    {T::marquee, B::paint, kLow, kHigh, "Marquee \u2014 drag on photo \u00B7 Feather / Fill / Delete on the right"},
    {T::lasso, B::paint, kLow, kHigh,
     "Lasso \u2014 freehand drag a selection path \u00B7 Feather / Fill / Delete on the right"},
    {T::polygonalLasso, B::paint, kLow, kHigh,
     "Polygonal Lasso \u2014 drag a polyline selection \u00B7 Feather / Fill on the right"},
    {T::magneticLasso, B::paint, kLow, kHigh, "Magnetic Lasso \u2014 drag along edges \u00B7 snaps to contrast"},
    {T::magicWand, B::paint, kLow, kHigh,
     "Magic Wand \u2014 click to select by color \u00B7 Tolerance / Fill / Delete on the right"},
    {T::quickSelection, B::paint, {40, 10, 30}, kHigh, "Quick Selection \u2014 brush to grow a selection"},
    {T::objectSelect, B::paint, kLow, kHigh, "Object Selection \u2014 detecting subject\u2026"},
    {T::quickMask, B::paint, {36, 10, 30}, kHigh, "Open a photo first"},  // enterQuickMask's own line
    {T::dodge, B::paint, {36, 50, 30}, kHigh, nullptr},
    {T::burn, B::paint, {36, 50, 30}, kHigh, nullptr},
    {T::gradientFill, B::paint, kLow, kHigh, "Gradient Fill \u2014 drag on photo (selection or full image)"},
    {T::smudge, B::paint, {28, 55, 30}, {100, 100, 40}, nullptr},
    {T::sponge, B::paint, {32, 60, 30}, kHigh, nullptr},
    {T::history, B::paint, {36, 70, 30}, kHigh, "History Brush \u2014 paint from last undo snapshot (or original)"},
    {T::artHistory, B::paint, {36, 70, 30}, kHigh, "Art History Brush \u2014 paint stylized history/original"},
    {T::perspectiveCrop, B::paint, kLow, kHigh, "Perspective Crop \u2014 correcting\u2026"},
    {T::handTool, B::paint, kLow, kHigh, "Hand \u2014 drag to pan the canvas"},
    {T::zoomTool, B::paint, kLow, kHigh, "Zoom \u2014 click to zoom in \u00B7 drag pinch / scroll also works"},
};

// Writes straight into the brush properties, bypassing selectTool, so each run starts from a known
// point.
void setBrush(ImageEditorViewModel& e, const Brush& b) {
    e.brush().brushRadius = b.radius;
    e.brush().brushStrength = b.strength;
    e.brush().brushHardness = b.hardness;
}

TEST(ToolSelection, EveryToolPreparesTheEditorAsItsRowSays) {
    // Count and order are checked first, so a tool added to or moved in allCases fails here
    // instead of going untested or being paired with the wrong row.
    ASSERT_EQ(std::size(kCases), allCases<StudioTool>().size());
    for (size_t i = 0; i < std::size(kCases); ++i) ASSERT_EQ(kCases[i].tool, allCases<StudioTool>()[i]);

    for (const ToolCase& c : kCases) {
        for (const bool low : {true, false}) {
            // Tags every failure below with the tool's raw value and which start it came from.
            SCOPED_TRACE(rawValue(c.tool).toStdString() + (low ? " from low" : " from high"));
            // A new view model per run, so no brush value, mode or status survives from the
            // previous tool.
            AppViewModel app;
            ImageEditorViewModel& e = *app.editor;
            // Module, category and palette start opposite to what selectTool is expected to leave:
            // editor module, tools category, palette hidden.
            app.selectedModule = AppModule::design;
            app.editorScreen().editorCategory = EditorCategory::color;
            app.editorScreen().showToolsPalette = true;
            setBrush(e, low ? kLow : kHigh);
            // The starting brush always differs from the row's expected one (scatter, or draw when
            // the row expects scatter), so the check below proves selectTool set it.
            e.brush().selectedBrush = EditorBrushTool::scatter == c.brush ? EditorBrushTool::draw : EditorBrushTool::scatter;
            // Quick mask and subtract mode start on, so the checks at the end can see whether
            // selection turns them off.
            e.selection().isQuickMaskMode = true;
            e.brush().brushSubtractMode = true;

            app.editorScreen().selectTool(c.tool);

            EXPECT_EQ(app.editorScreen().activeStudioTool.get(), c.tool);
            EXPECT_EQ(app.selectedModule.get(), AppModule::editor);
            EXPECT_EQ(app.editorScreen().editorCategory.get(), EditorCategory::tools);
            EXPECT_FALSE(app.editorScreen().showToolsPalette.get());
            EXPECT_EQ(e.brush().selectedBrush.get(), c.brush);
            // The brush part is expected to remember the chosen tool itself as its active effect.
            EXPECT_EQ(e.brush().activeStudioEffect.get(), c.tool);
            const Brush want = low ? c.fromLow : c.fromHigh;
            EXPECT_EQ(e.brush().brushRadius.get(), want.radius);
            EXPECT_EQ(e.brush().brushStrength.get(), want.strength);
            EXPECT_EQ(e.brush().brushHardness.get(), want.hardness);
            // E.g. the eraser row has no status, so it expects title(T::eraser) followed by
            // kReady; magicEraser expects its own line exactly.
            const QString status = c.status ? QString::fromUtf8(c.status) : title(c.tool) + kReady;
            EXPECT_EQ(e.statusText.get(), status);
            // Quick mask stays on only for its own tool (and only with a photo to mask).
            if (c.tool != T::quickMask) {
                EXPECT_FALSE(e.selection().isQuickMaskMode.get());
            }
            // Only sponge turns subtract mode off; every other tool leaves the true set above, in
            // both runs.
            EXPECT_EQ(e.brush().brushSubtractMode.get(), c.tool != T::sponge);
        }
    }
}

// Object Selection reports in two steps, one during selectTool and one after queued events are
// processed.
TEST(ToolSelection, PaintReadyLineBeginsWithBrushAndObjectSelectionReportsLater) {
    AppViewModel app;
    // No photo is opened in this test; paint's ready line does not depend on one.
    app.editorScreen().selectTool(StudioTool::paint);
    EXPECT_TRUE(app.editor->statusText.get().startsWith(QStringLiteral("Brush ready \u2014")));
    app.editorScreen().selectTool(StudioTool::objectSelect);
    EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Object Selection \u2014 detecting subject\u2026"));
    QCoreApplication::processEvents();  // the detection runs after selectTool has returned
    // With no photo open, the later step replaces "detecting subject…" with this line.
    EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Object Selection \u2014 open a photo"));
    // The failed detection leaves the tool selected.
    EXPECT_EQ(app.editorScreen().activeStudioTool.get(), StudioTool::objectSelect);
}

TEST(ToolSelection, ModeSwitchesAndSelectionDependentLines) {
    AppViewModel app;
    ImageEditorViewModel& e = *app.editor;
    // A source point set beforehand must not carry over into a new clone stamp session.
    e.brush().cloneSourcePoint = QPointF(3, 4);
    app.editorScreen().selectTool(StudioTool::cloneStamp);
    EXPECT_FALSE(e.brush().cloneSourcePoint.get().has_value());

    // Dodge and burn both expect the paint brush in the table and differ only in adjustColorMode.
    app.editorScreen().selectTool(StudioTool::dodge);
    EXPECT_EQ(e.brush().adjustColorMode.get(), AdjustColorBrushMode::dodge);
    app.editorScreen().selectTool(StudioTool::burn);
    EXPECT_EQ(e.brush().adjustColorMode.get(), AdjustColorBrushMode::burn);
    app.editorScreen().selectTool(StudioTool::paint);
    EXPECT_EQ(e.brush().adjustColorMode.get(), AdjustColorBrushMode::burn);  // only dodge and burn set it

    e.selection().selectionNormalized = QRectF(0.1, 0.1, 0.001, 0.5);  // too thin to count
    // With a selection this thin, Patch shows the same line as with no selection, the one in the
    // table.
    app.editorScreen().selectTool(StudioTool::patch);
    EXPECT_EQ(e.statusText.get(),
              QStringLiteral("Patch \u2014 drag to sample a source region into the tip (or marquee first)"));
    // A 0.3 by 0.3 normalized selection is large enough to switch Patch to its apply line.
    e.selection().selectionNormalized = QRectF(0.1, 0.1, 0.3, 0.3);
    app.editorScreen().selectTool(StudioTool::patch);
    EXPECT_EQ(e.statusText.get(), QStringLiteral("Patch \u2014 Apply Patch Selection, or drag to sample/blend"));
    // Content-Aware Move also reads the selection: with one present its line changes from the
    // table's "make a selection first".
    app.editorScreen().selectTool(StudioTool::contentAwareMove);
    EXPECT_EQ(e.statusText.get(), QStringLiteral("Content-Aware Move \u2014 drag selection to relocate"));
}

TEST(ToolSelection, QuickMaskStaysOnUntilAnotherToolIsChosen) {
    AppViewModel app;
    ImageEditorViewModel& e = *app.editor;
    // A 64 by 48 blank canvas gives quick mask a photo to work on; with none, the table row
    // expects only "Open a photo first".
    e.createBlankCanvas(64, 48, true);
    app.editorScreen().selectTool(StudioTool::quickMask);
    EXPECT_TRUE(e.selection().isQuickMaskMode.get());
    // Entering the mode creates a selection mask image.
    EXPECT_TRUE(e.selection().selectionMaskCIImage.get().has_value());
    EXPECT_EQ(e.statusText.get(), QStringLiteral("Quick Mask \u2014 paint white to select \u00B7 Brush\u2212 erases mask"));
    // Choosing quick mask again keeps the mode on instead of toggling it off.
    app.editorScreen().selectTool(StudioTool::quickMask);
    EXPECT_TRUE(e.selection().isQuickMaskMode.get());
    app.editorScreen().selectTool(StudioTool::lasso);
    EXPECT_FALSE(e.selection().isQuickMaskMode.get());
    EXPECT_TRUE(e.selection().selectionMaskCIImage.get().has_value()) << "leaving the mode keeps the mask";
    EXPECT_TRUE(e.statusText.get().startsWith(QStringLiteral("Lasso \u2014")));
}

// While pinned, neither close nor a category change drops the active tool; once unpinned, both
// can.
TEST(ToolPanel, PinnedPanelSurvivesCloseAndCategoryChanges) {
    AppViewModel app;
    app.editorScreen().selectTool(StudioTool::blur);

    app.editorScreen().togglePinnedToolPanel();
    EXPECT_TRUE(app.editorScreen().pinnedToolPanel.get());
    EXPECT_EQ(app.editor->statusText.get(),
              QStringLiteral("Tool panel pinned \u2014 stays open when switching categories or tapping close"));
    // Pinned: close keeps blur active and reports why instead.
    app.editorScreen().closeActiveStudioToolIfAllowed();
    EXPECT_EQ(app.editorScreen().activeStudioTool.get(), StudioTool::blur);
    EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Tool panel pinned \u2014 unpin to close"));
    // Pinned: a change to the color category keeps the tool.
    app.editorScreen().clearStudioToolOnCategoryChange(EditorCategory::color);
    EXPECT_EQ(app.editorScreen().activeStudioTool.get(), StudioTool::blur);
    app.editorScreen().selectTool(StudioTool::smudge);
    EXPECT_TRUE(app.editorScreen().pinnedToolPanel.get()) << "tool changes keep the pin";

    app.editorScreen().togglePinnedToolPanel();
    EXPECT_FALSE(app.editorScreen().pinnedToolPanel.get());
    EXPECT_EQ(app.editor->statusText.get(),
              QStringLiteral("Tool panel unpinned \u2014 close and category switch can dismiss the tool"));
    const QString before = app.editor->statusText.get();
    // Unpinned, a change to the tools category still keeps the tool; the text category below
    // clears it.
    app.editorScreen().clearStudioToolOnCategoryChange(EditorCategory::tools);
    EXPECT_EQ(app.editorScreen().activeStudioTool.get(), StudioTool::smudge);
    app.editorScreen().clearStudioToolOnCategoryChange(EditorCategory::text);
    EXPECT_FALSE(app.editorScreen().activeStudioTool.get().has_value());
    EXPECT_EQ(app.editor->statusText.get(), before) << "category changes write no status";

    // Unpinned, close clears the active tool.
    app.editorScreen().selectTool(StudioTool::blur);
    app.editorScreen().closeActiveStudioToolIfAllowed();
    EXPECT_FALSE(app.editorScreen().activeStudioTool.get().has_value());
}

TEST(ToolPanel, TogglingThePinTwiceNotifiesTwice) {
    AppViewModel app;
    // Counts the editor screen's changed signal across the two toggles.
    QSignalSpy spy(&app.editorScreen(), &ObservableObject::changed);
    app.editorScreen().togglePinnedToolPanel();
    app.editorScreen().togglePinnedToolPanel();
    // Exactly two signals for two toggles, so toggling back to the starting value still notifies
    // observers.
    EXPECT_EQ(spy.count(), 2);
}

// A known tool name gets its catalogue text; an unknown name gets a general body that begins with
// that name.
TEST(ToolPanel, HelpSheetTakesTitleAndCatalogueText) {
    AppViewModel app;
    app.editorScreen().presentToolHelp(QStringLiteral("Clone Stamp"));
    EXPECT_TRUE(app.editorScreen().showToolHelp.get());
    EXPECT_EQ(app.editorScreen().toolHelpTitle.get(), QStringLiteral("Clone Stamp"));
    EXPECT_TRUE(app.editorScreen().toolHelpBody.get().startsWith(QStringLiteral("Clone Stamp copies")));
    app.editorScreen().presentToolHelp(QStringLiteral("Gizmo"));
    EXPECT_TRUE(app.editorScreen().toolHelpBody.get().startsWith(QStringLiteral("Gizmo: use the controls in this panel")));
}

}  // namespace
