// The option panels of the retouch, tone, hint-only, navigation and other
// chrome tools: which chrome rows each shows, their hints, and what each
// panel writes when it is shown.
#include "ToolPanelRig.h"

#include "app/core/widgets/NumberRow.h"
#include "app/core/widgets/PanelHeaderBar.h"
#include "app/editor/tools/ActiveToolPanel.h"
#include "app/editor/tools/BrushChrome.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/brush/BrushModes.h"
#include "app/editor/brush/BrushPart.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns the router's current option panel as a BrushChrome, or null when it is some other widget
// or there is none.
BrushChrome* shownChrome(ActiveToolPanel& router) { return qobject_cast<BrushChrome*>(router.optionPanel()); }

// Text of the descendant label named "hint", or an empty string when the panel has no such label.
QString hintText(QWidget* panel) {
    auto* l = panel->findChild<QLabel*>(QStringLiteral("hint"));
    return l ? l->text() : QString();
}

}  // namespace

// Every panel of this issue: reached by choosing its tool, its name and
// title, the four chrome switches (mask, hardness, strength, plus/minus) and,
// where it has one fixed hint, that hint.
TEST(ToolPanelFamilies, EveryToolShowsItsChromeWithItsRowsAndHint) {
    // The expected chrome for one tool. The three lasso tools share the object name LassoToolPanel
    // and differ only in title and hint.
    struct Case {
        StudioTool tool;
        const char* name;
        const char* title;
        bool mask, hardness, strength, plusMinus;
        const char* hint;  // null: the panel's hint changes or it has several
    };
    using T = StudioTool;
    const Case cases[] = {
        {T::eraser, "EraserToolPanel", "Eraser", 1, 1, 0, 1, "Brush\u2212 erases toward white / background. Drag on the photo."},
        {T::sharpen, "SharpenToolPanel", "Sharpen", 1, 1, 1, 1, "Paint to sharpen edges locally."},
        {T::softenSkin, "SoftenSkinToolPanel", "Soften Skin", 1, 1, 1, 1, "Paint over skin to soften while keeping edges."},
        {T::mosaic, "MosaicToolPanel", "Mosaic", 1, 1, 1, 1, "Paint to pixelate. Strength controls block size."},
        {T::removeStain, "RemoveStainToolPanel", "Remove Stain (Mole)", 1, 1, 1, 1,
         "Click/drag small blemishes \u2014 healing fill samples nearby skin."},
        {T::spotHealing, "SpotHealingToolPanel", "Spot Healing Brush", 1, 1, 1, 1,
         "Paint over spots \u2014 content-aware heal."},
        {T::redEye, "RedEyeToolPanel", "Fix Red Eye", 1, 0, 0, 1,
         "Click each red pupil. Brush Size controls the correction area."},
        {T::adjustColor, "AdjustColorToolPanel", "Adjust Color", 1, 1, 0, 1, nullptr},
        {T::blur, "BlurToolPanel", "Blur", 1, 1, 1, 1, nullptr},
        {T::liquify, "LiquifyToolPanel", "Liquify", 0, 0, 1, 0, "Brush\u2212 switches to Reconstruct."},
        {T::bloom, "BloomToolPanel", "Bloom", 1, 1, 0, 1, nullptr},
        {T::cloneStamp, "CloneStampToolPanel", "Clone Stamp", 0, 1, 1, 0, nullptr},
        {T::patch, "PatchToolPanel", "Patch", 0, 1, 1, 0, nullptr},
        {T::marquee, "MarqueeToolPanel", "Marquee", 0, 0, 0, 0,
         "Drag on the photo to create a rectangular or elliptical selection."},
        {T::lasso, "LassoToolPanel", "Lasso", 0, 0, 0, 0,
         "Freehand drag a closed path on the photo (Pixelmund-style lasso)."},
        {T::polygonalLasso, "LassoToolPanel", "Polygonal Lasso", 0, 0, 0, 0,
         "Drag a polyline path to define a selection."},
        {T::magneticLasso, "LassoToolPanel", "Magnetic Lasso", 0, 0, 0, 0,
         "Drag along edges \u2014 path snaps to contrast."},
        {T::magicWand, "MagicWandToolPanel", "Magic Wand", 0, 0, 0, 0,
         "Click on the photo to grow a selection from matching colors (same tolerance idea as Paint Bucket). Then "
         "Delete or Content-Aware Fill."},
        {T::quickMask, "QuickMaskToolPanel", "Quick Mask", 0, 1, 1, 1,
         "Paint to mark a selection (like Pixelmund Q). Brush\u2212 erases the mask. Exit converts mask \u2192 "
         "selection for Fill / Delete."},
        {T::mixerBrush, "MixerBrushToolPanel", "Mixer Brush", 1, 1, 1, 1,
         "Wet softens. Mix pulls canvas color into the brush. Load is paint amount. Drag to blend for real."},
        {T::dodge, "DodgeToolPanel", "Dodge", 1, 1, 1, 1, "Paint to lighten (exposure dodge) under the brush."},
        {T::burn, "BurnToolPanel", "Burn", 1, 1, 1, 1, "Paint to darken (exposure burn) under the brush."},
        {T::sponge, "SpongeToolPanel", "Sponge", 1, 1, 1, 0, nullptr},
        {T::smudge, "SmudgeToolPanel", "Smudge", 1, 1, 1, 1, "Drag to soft-mix neighboring pixels along the stroke."},
        {T::gradientFill, "GradientFillToolPanel", "Gradient Fill", 0, 0, 1, 0, nullptr},
        {T::quickSelection, "QuickSelectionToolPanel", "Quick Selection", 1, 0, 0, 1,
         "Brush to grow a smart selection region."},
        {T::objectSelect, "ObjectSelectToolPanel", "Object Selection", 0, 0, 0, 0,
         "Tap the photo (or Detect) to select the main subject."},
        {T::eyedropper, "EyedropperToolPanel", "Eyedropper", 0, 0, 0, 0, "Click the photo to sample into Paint color."},
        {T::history, "HistoryToolPanel", "History Brush", 1, 1, 1, 0,
         "Paint original pixels from the opened photo back onto the edit."},
        {T::artHistory, "ArtHistoryToolPanel", "Art History Brush", 1, 1, 1, 0,
         "Paint a stylized history/original look into the edit."},
        {T::magicEraser, "MagicEraserToolPanel", "Magic Eraser", 1, 0, 1, 1,
         "Click to erase contiguous similar colors to white."},
        {T::colorReplacement, "ColorReplacementToolPanel", "Color Replacement", 1, 1, 1, 1,
         "Brush replaces local color with the current paint color."},
        {T::healingBrush, "HealingBrushToolPanel", "Healing Brush", 1, 1, 1, 1, "Paint to blend / heal local texture."},
        {T::removeTool, "RemoveToolPanel", "Remove", 1, 1, 1, 1, "Brush over distractions to blend them out."},
        {T::contentAwareMove, "ContentAwareMoveToolPanel", "Content-Aware Move", 0, 0, 0, 0,
         "Make a selection, then drag on the photo to relocate it."},
        {T::handTool, "HandToolPanel", "Hand", 0, 0, 0, 0, "Drag the canvas to pan."},
        {T::zoomTool, "ZoomToolPanel", "Zoom", 0, 0, 0, 0,
         "Click to zoom in \u00B7 Alt-click to zoom out \u00B7 drag vertically to scrub zoom."},
        {T::perspectiveCrop, "PerspectiveCropToolPanel", "Perspective Crop", 0, 0, 0, 0,
         "Applies a perspective crop correction to the photo."},
    };
    // Pins the table at 38 rows, so dropping a row fails here instead of quietly shrinking
    // coverage.
    ASSERT_EQ(std::size(cases), 38u);
    ToolPanelRig rig;
    // One router serves all cases: each selectTool followed by settle must swap in that tool's
    // chrome.
    ActiveToolPanel router(rig.app.editorScreen());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        rig.app.editorScreen().selectTool(c.tool);
        ToolPanelRig::settle();
        BrushChrome* chrome = shownChrome(router);
        ASSERT_NE(chrome, nullptr);
        EXPECT_EQ(chrome->objectName(), c.name);
        EXPECT_EQ(chrome->header()->title(), c.title);
        // The plus/minus pair is the mode row, and the mask toggle exists only when both mask and
        // plusMinus are set. Sponge, History and Art History have the mask flag but no mode row,
        // so they have no toggle.
        EXPECT_EQ(chrome->modeRow() != nullptr, c.plusMinus);
        EXPECT_EQ(chrome->maskToggle() != nullptr, c.mask && c.plusMinus) << "the toggle lives in the mode row";
        EXPECT_EQ(chrome->hardnessRow() != nullptr, c.hardness);
        EXPECT_EQ(chrome->strengthRow() != nullptr, c.strength);
        // Every chrome has a size row and a footer, even tools with none of the four switches such
        // as Hand or Zoom.
        EXPECT_NE(chrome->sizeRow(), nullptr);
        EXPECT_NE(chrome->footer(), nullptr);
        if (c.hint) {
            EXPECT_EQ(hintText(chrome), QString::fromUtf8(c.hint));
        }
    }
}

// Building an Eraser panel turns subtract mode on with one notification. A second build while it
// is already on sends nothing, and destroying the panels leaves it on.
TEST(ToolPanelFamilies, EraserTurnsSubtractOnAndIsSilentWhenAlreadyOn) {
    ToolPanelRig rig;
    ChangeCounter changes(&rig.brush);
    std::unique_ptr<QWidget> first(makeEraserToolPanel(rig.app.editorScreen(), nullptr));
    EXPECT_TRUE(rig.brush.brushSubtractMode());
    EXPECT_EQ(changes.n, 1);
    std::unique_ptr<QWidget> again(makeEraserToolPanel(rig.app.editorScreen(), nullptr));
    EXPECT_EQ(changes.n, 1) << "already subtracting: no notification";
    first.reset();
    again.reset();
    EXPECT_TRUE(rig.brush.brushSubtractMode()) << "nothing runs on removal";
}

// After the Eraser, the panels without a plus/minus pair that would otherwise
// erase clear the flag; Liquify keeps it (its reconstruct rule), Art History too.
TEST(ToolPanelFamilies, PanelsWithoutAPlusMinusPairClearTheEraserFlag) {
    // Each case uses a fresh rig: an Eraser panel sets subtract first, then the panel under test
    // is built and the flag is read.
    struct Case {
        QWidget* (*make)(EditorScreen&, QWidget*);
        bool subtractAfter;
    };
    for (const Case& c : {Case{makeCloneStampToolPanel, false}, Case{makePatchToolPanel, false},
                          Case{makeHistoryToolPanel, false}, Case{makeSpongeToolPanel, false},
                          Case{makeLiquifyToolPanel, true}, Case{makeArtHistoryToolPanel, true}}) {
        ToolPanelRig rig;
        std::unique_ptr<QWidget> eraser(makeEraserToolPanel(rig.app.editorScreen(), nullptr));
        std::unique_ptr<QWidget> panel(c.make(rig.app.editorScreen(), nullptr));
        EXPECT_EQ(rig.brush.brushSubtractMode(), c.subtractAfter) << panel->objectName().toStdString();
    }
}

// Sponge maps Desaturate to subtract off and Saturate to on. It opens on Desaturate even right
// after the Eraser turned the flag on, and again when it is chosen after another tool.
TEST(ToolPanelFamilies, SpongeOpensDesaturatingAndItsHintFollowsTheMode) {
    ToolPanelRig rig;
    ActiveToolPanel router(rig.app.editorScreen());
    rig.app.editorScreen().selectTool(StudioTool::eraser);
    ToolPanelRig::settle();
    ASSERT_TRUE(rig.brush.brushSubtractMode());
    rig.app.editorScreen().selectTool(StudioTool::sponge);
    ToolPanelRig::settle();
    QWidget* panel = router.optionPanel();
    auto* desaturate = panel->findChild<QPushButton*>(QStringLiteral("desaturate"));
    auto* saturate = panel->findChild<QPushButton*>(QStringLiteral("saturate"));
    ASSERT_TRUE(desaturate && saturate);
    EXPECT_FALSE(rig.brush.brushSubtractMode());
    EXPECT_EQ(hintText(panel), "Paint to reduce color saturation under the brush.");
    // The grab of Desaturate while it is highlighted; it is compared after the click to show the
    // highlight moved to Saturate.
    const QImage desaturating = desaturate->grab().toImage();

    saturate->click();
    ToolPanelRig::settle();
    EXPECT_TRUE(rig.brush.brushSubtractMode());
    EXPECT_EQ(hintText(panel), "Paint to increase color saturation under the brush.");
    EXPECT_NE(desaturate->grab().toImage(), desaturating) << "the highlight moved";

    // Clicking the already highlighted Saturate must send no change notification.
    ChangeCounter changes(&rig.brush);
    saturate->click();
    EXPECT_EQ(changes.n, 0) << "the highlighted button is silent";

    rig.app.editorScreen().selectTool(StudioTool::smudge);
    ToolPanelRig::settle();
    rig.app.editorScreen().selectTool(StudioTool::sponge);
    ToolPanelRig::settle();
    EXPECT_FALSE(rig.brush.brushSubtractMode()) << "back to Desaturate";
}

// Starting from paint, building each panel writes its own tool into activeStudioEffect. Smudge and
// Gradient Fill write nothing, so paint stays. Building the same panel again must change nothing
// and notify no one.
TEST(ToolPanelFamilies, OnShowWritesOfToneAndHintOnlyPanels) {
    struct Case {
        QWidget* (*make)(EditorScreen&, QWidget*);
        std::optional<StudioTool> effect;  // none: the panel writes no effect
    };
    using T = StudioTool;
    const Case cases[] = {
        {makeDodgeToolPanel, T::dodge},          {makeBurnToolPanel, T::burn},
        {makeSpongeToolPanel, T::sponge},        {makeHistoryToolPanel, T::history},
        {makeArtHistoryToolPanel, T::artHistory}, {makeMagicEraserToolPanel, T::magicEraser},
        {makeColorReplacementToolPanel, T::colorReplacement}, {makeHealingBrushToolPanel, T::healingBrush},
        {makeRemoveToolPanel, T::removeTool},    {makeContentAwareMoveToolPanel, T::contentAwareMove},
        {makeHandToolPanel, T::handTool},        {makeZoomToolPanel, T::zoomTool},
        {makePerspectiveCropToolPanel, T::perspectiveCrop}, {makeEyedropperToolPanel, T::eyedropper},
        {makeQuickSelectionToolPanel, T::quickSelection}, {makeObjectSelectToolPanel, T::objectSelect},
        {makeSmudgeToolPanel, std::nullopt},     {makeGradientFillToolPanel, std::nullopt},
    };
    for (const Case& c : cases) {
        ToolPanelRig rig;
        rig.brush.activeStudioEffect = StudioTool::paint;
        std::unique_ptr<QWidget> panel(c.make(rig.app.editorScreen(), nullptr));
        SCOPED_TRACE(panel->objectName().toStdString());
        // The expected effect is the case's own tool, or paint as set above when the case has
        // none.
        EXPECT_EQ(rig.brush.activeStudioEffect(), c.effect ? c.effect : std::optional<StudioTool>(StudioTool::paint));
        ChangeCounter changes(&rig.brush);
        std::unique_ptr<QWidget> again(c.make(rig.app.editorScreen(), nullptr));
        EXPECT_EQ(changes.n, 0) << "shown again: nothing changes, no one is told";
    }
    // Dodge and Burn also set the Adjust Color mode. Hand leaves it alone, so burn is still set
    // afterwards.
    ToolPanelRig rig;
    std::unique_ptr<QWidget> dodge(makeDodgeToolPanel(rig.app.editorScreen(), nullptr));
    EXPECT_EQ(rig.brush.adjustColorMode(), AdjustColorBrushMode::dodge);
    std::unique_ptr<QWidget> burn(makeBurnToolPanel(rig.app.editorScreen(), nullptr));
    EXPECT_EQ(rig.brush.adjustColorMode(), AdjustColorBrushMode::burn);
    std::unique_ptr<QWidget> hand(makeHandToolPanel(rig.app.editorScreen(), nullptr));
    EXPECT_EQ(rig.brush.adjustColorMode(), AdjustColorBrushMode::burn) << "the mode stays for Adjust Color";
}

namespace {
// Filled by the handler below. A plain function pointer handler carries no context, so the list
// lives at namespace scope.
QStringList missingSymbols;
// Keeps only messages that begin with "SymbolIcons: no icon"; every other message is dropped while
// the handler is installed.
void catchMissingSymbols(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QLatin1String("SymbolIcons: no icon"))) missingSymbols << message;
}
}  // namespace

// Every tool's option panel draws each of its symbols; none falls back to the
// placeholder (which also warns on every start).
TEST(ToolPanelFamilies, EveryPanelDrawsItsOwnSymbols) {
    missingSymbols.clear();
    // Installs the catcher and keeps the previous handler so it can be restored after the loop.
    const QtMessageHandler previous = qInstallMessageHandler(catchMissingSymbols);
    {
        ToolPanelRig rig;
        ActiveToolPanel router(rig.app.editorScreen());
        // Visits every StudioTool value. A tool whose router shows no panel is skipped by the null
        // check below.
        for (StudioTool tool : allCases<StudioTool>()) {
            rig.app.editorScreen().selectTool(tool);
            ToolPanelRig::settle();
            if (QWidget* panel = router.optionPanel()) {
                // The panel is given at least 260×400 before it is grabbed, and grabbing it draws
                // its controls with their symbols.
                panel->resize(panel->sizeHint().expandedTo(QSize(260, 400)));
                panel->grab();
            }
        }
    }
    // Restores the previous handler after the rig and router are gone, and before the check, so
    // the catcher does not stay installed for later tests.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(missingSymbols.isEmpty()) << missingSymbols.join('\n').toStdString();
}
