// The panels' own controls: each drives the editor field it names, and
// follows the field when it changes elsewhere.
#include "ToolPanelRig.h"

#include "../selection/SelectionTestSupport.h"

#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/core/widgets/NumberField.h"
#include "app/core/widgets/NumberRow.h"
#include "app/core/widgets/RadioList.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/editor/tools/ToolOptionPanels.h"
#include "app/editor/brush/BrushModes.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"
#include "app/editor/tools/ToolsPart.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Finds a descendant of `root` of type W by object name. Returns null when none matches.
template <typename W = QWidget>
W* panelChild(QWidget* root, const char* name) {
    return root->findChild<W*>(QLatin1String(name));
}

QString panelLabelText(QWidget* root, const char* name) {
    auto* l = panelChild<QLabel>(root, name);
    return l ? l->text() : QStringLiteral("<none>");
}

void openPanelPhoto(ToolPanelRig& rig, int w = 64, int h = 48) {
    // Replaces the document with a flat w×h photo (64×48 by default) for checks that need an open
    // photo.
    rig.editor.replaceDocument(std::make_shared<ImageDocument>(selectiontest::flatPhoto(w, h)), true);
}

// Commits text the way typing would: the field is marked modified before Return is sent to it.
void type(NumberRow* row, const QString& text) {
    row->field()->setText(text);
    row->field()->setModified(true);
    QTest::keyClick(row->field(), Qt::Key_Return);
}

}  // namespace

// Adjust Color spreads its modes over two RadioLists, eight rows on the left and four on the
// right, which together select one mode. Blur and Liquify each have a single list.
TEST(ModeListPanels, OneFilledRowTheInitialModesAndSilentReclick) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> adjust(makeAdjustColorToolPanel(rig.app.editorScreen(), nullptr));
    std::unique_ptr<QWidget> blur(makeBlurToolPanel(rig.app.editorScreen(), nullptr));
    std::unique_ptr<QWidget> liquify(makeLiquifyToolPanel(rig.app.editorScreen(), nullptr));
    auto* left = panelChild<RadioList>(adjust.get(), "leftModes");
    auto* right = panelChild<RadioList>(adjust.get(), "rightModes");
    auto* blurModes = panelChild<RadioList>(blur.get(), "modes");
    auto* warpModes = panelChild<RadioList>(liquify.get(), "modes");
    ASSERT_TRUE(left && right && blurModes && warpModes);
    EXPECT_EQ(left->findChildren<QAbstractButton*>().size(), 8);
    EXPECT_EQ(right->findChildren<QAbstractButton*>().size(), 4);
    EXPECT_EQ(right->choice(3)->text(), "Black & White");
    EXPECT_EQ(blurModes->choice(3)->text(), "Bilateral Blur");
    EXPECT_EQ(warpModes->choice(4)->text(), "Twirl CW");

    // Counts the checked rows of a list and returns that count with the index of the last checked
    // row. Only the first row checked gives {1, 0}; nothing checked gives {0, -1}.
    auto checked = [](RadioList* list) {
        int n = 0, at = -1;
        const auto buttons = list->findChildren<QAbstractButton*>();
        for (int i = 0; i < buttons.size(); ++i)
            if (list->choice(i)->isChecked()) ++n, at = i;
        return std::pair{n, at};
    };
    EXPECT_EQ(checked(left), std::pair(1, 0)) << "Brighten";
    // The right column starts empty, because the initial mode (Brighten) is in the left one.
    EXPECT_EQ(checked(right).first, 0);
    EXPECT_EQ(checked(blurModes), std::pair(1, 0)) << "Blur";
    EXPECT_EQ(checked(warpModes), std::pair(1, 0)) << "Forward Warp";

    // Control → field, in either column; the columns share one mode.
    right->choice(1)->click();
    EXPECT_EQ(rig.brush.adjustColorMode(), AdjustColorBrushMode::sepia);
    ToolPanelRig::settle();
    // After Sepia is clicked in the right column and updates have run, the left column no longer
    // shows a checked row.
    EXPECT_EQ(checked(left).first, 0);
    EXPECT_EQ(checked(right), std::pair(1, 1));
    blurModes->choice(2)->click();
    EXPECT_EQ(rig.brush.blurBrushMode(), BlurBrushMode::median);
    warpModes->choice(5)->click();
    EXPECT_EQ(rig.brush.liquifyMode(), LiquifyBrushMode::twirlCCW);

    // From here every change notification from the brush part is counted. Clicking the row that is
    // already chosen must send none.
    ChangeCounter changes(&rig.brush);
    warpModes->choice(5)->click();
    EXPECT_EQ(changes.n, 0) << "re-clicking the selected row";

    // Field → control.
    rig.brush.adjustColorMode = AdjustColorBrushMode::burn;
    rig.brush.blurBrushMode = BlurBrushMode::lensBlur;
    rig.brush.liquifyMode = LiquifyBrushMode::bloat;
    ToolPanelRig::settle();
    EXPECT_EQ(checked(left), std::pair(1, 6));
    EXPECT_EQ(checked(blurModes), std::pair(1, 1));
    EXPECT_EQ(checked(warpModes), std::pair(1, 2));
}

// Each Bloom row starts at 50. A typed 150 is stored unclamped while the slider stops at its end,
// 100. A field set to 30 reads "30", and the step-up button adds exactly 1.
TEST(BloomPanel, ShowsFiftyStoresTypedValuesAsTypedAndFollowsTheFields) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> panel(makeBloomToolPanel(rig.app.editorScreen(), nullptr));
    // Binds a row's object name to the brush field it drives. The field is held by reference, so
    // assignments through it reach the rig.
    struct Row {
        const char* name;
        Published<double>& field;
    };
    for (const Row& r : {Row{"level", rig.brush.bloomLevel}, Row{"blur", rig.brush.bloomBlur},
                         Row{"contrast", rig.brush.bloomContrast}}) {
        SCOPED_TRACE(r.name);
        auto* row = panelChild<NumberRow>(panel.get(), r.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->field()->text(), "50");
        EXPECT_EQ(row->slider()->doubleValue(), 50.0);
        type(row, QStringLiteral("150"));
        EXPECT_EQ(r.field(), 150.0) << "no clamping";
        ToolPanelRig::settle();
        EXPECT_EQ(row->slider()->doubleValue(), 100.0) << "the slider sits at its end";
        r.field = 30;
        ToolPanelRig::settle();
        EXPECT_EQ(row->field()->text(), "30");
        row->stepUp()->click();
        EXPECT_EQ(r.field(), 31.0);
    }
}

TEST(ClonePatchPanels, HintsFollowTheSourceAndAlignmentAndPatchFollowsTheSelection) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> clone(makeCloneStampToolPanel(rig.app.editorScreen(), nullptr));
    std::unique_ptr<QWidget> patch(makePatchToolPanel(rig.app.editorScreen(), nullptr));
    auto* clear = panelChild<QPushButton>(patch.get(), "clearPatchSource");
    auto* apply = panelChild<QPushButton>(patch.get(), "applyPatchSelection");
    ASSERT_TRUE(clear && apply);
    EXPECT_EQ(panelLabelText(clone.get(), "sourceHint"), "Click once to set clone source, then drag to paint.");
    EXPECT_EQ(panelLabelText(clone.get(), "alignmentHint"), "Aligned \u2014 source tracks the brush across strokes.");
    EXPECT_TRUE(clear->isHidden());

    // Resetting the clone source reports in the status line even when no source was set.
    panelChild<QPushButton>(clone.get(), "resetCloneSource")->click();
    EXPECT_EQ(rig.editor.statusText(), "Clone source cleared \u2014 click to set") << "always, even without a source";

    // Setting a source point and unticking Aligned each switch their hint. The Clear button on the
    // Patch panel appears only once a source exists.
    rig.brush.cloneSourcePoint = QPointF(10, 12);
    auto* aligned = clone->findChild<QCheckBox*>();
    ASSERT_NE(aligned, nullptr);
    aligned->click();
    EXPECT_FALSE(rig.brush.cloneAligned());
    ToolPanelRig::settle();
    EXPECT_EQ(panelLabelText(clone.get(), "sourceHint"), "Clone source set \u2014 drag to clone.");
    EXPECT_EQ(panelLabelText(clone.get(), "alignmentHint"),
              "Not aligned \u2014 each stroke restarts from the original source.");
    EXPECT_FALSE(clear->isHidden());
    clear->click();
    ToolPanelRig::settle();
    EXPECT_FALSE(rig.brush.cloneSourcePoint().has_value());
    // Clicking Clear drops the source point, which hides the button again.
    EXPECT_TRUE(clear->isHidden()) << "the button removes itself";
    rig.brush.cloneAligned = true;
    ToolPanelRig::settle();
    EXPECT_TRUE(aligned->isChecked());

    struct Sel {
        std::optional<QRectF> rect;
        bool ready;
    };
    // A patch selection counts as ready only when both sides exceed the threshold. A side of 0.002
    // is not ready, 0.003 by 0.003 is ready, and no selection is not ready. The button's enabled
    // state and the hint follow together.
    for (const Sel& s : {Sel{std::nullopt, false}, Sel{QRectF(0.1, 0.1, 0.002, 0.5), false},
                         Sel{QRectF(0.1, 0.1, 0.5, 0.002), false}, Sel{QRectF(0.1, 0.1, 0.003, 0.003), true}}) {
        rig.editor.selection().selectionNormalized = s.rect;
        ToolPanelRig::settle();
        EXPECT_EQ(apply->isEnabled(), s.ready);
        EXPECT_EQ(panelLabelText(patch.get(), "selectionHint"),
                  s.ready ? "Selection ready \u2014 Apply Patch Selection blends neighbor texture into it."
                          : "Optional: use Marquee first, then return here to patch the selection.");
    }
}

// Mixer rows show whole numbers by truncation, so 49.9 reads "49". The slider spans 0–100 over
// DoubleSlider::steps, so a quarter of the steps stores 25.
TEST(MixerBrushPanel, SlidersReadWholeValuesAndTheWellStoresOpaque) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> panel(makeMixerBrushToolPanel(rig.app.editorScreen(), nullptr));
    struct Row {
        const char* name;
        Published<double>& field;
        const char* initial;
    };
    for (const Row& r : {Row{"wet", rig.brush.mixerWet, "50"}, Row{"mix", rig.brush.mixerMix, "50"},
                         Row{"load", rig.brush.mixerLoad, "70"}}) {
        SCOPED_TRACE(r.name);
        QWidget* row = panelChild(panel.get(), r.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(panelLabelText(row, "value"), r.initial);
        r.field = 49.9;
        ToolPanelRig::settle();
        EXPECT_EQ(panelLabelText(row, "value"), "49");
        auto* slider = panelChild<DoubleSlider>(row, "slider");
        slider->setValue(DoubleSlider::steps / 4);
        EXPECT_DOUBLE_EQ(r.field(), 25.0);
    }
    auto* well = panelChild<ColorWell>(panel.get(), "color");
    ASSERT_NE(well, nullptr);
    // A half-transparent pick is stored with alpha 1, while its channels (green 0.4 here) are
    // kept.
    well->pick(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(rig.brush.paintColor().alpha, 1.0);
    EXPECT_NEAR(rig.brush.paintColor().green, 0.4, 1e-6);
}

TEST(GradientFillPanel, ThreeHintsStyleSegmentsAndWellBTouchesOnlyColorB) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> panel(makeGradientFillToolPanel(rig.app.editorScreen(), nullptr));
    auto* style = panelChild<SegmentedControl>(panel.get(), "style");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->segments(), QStringList({"Linear", "Radial"}));
    const QString full = QStringLiteral("Drag on the photo \u2014 linear gradient fills the full image.");
    EXPECT_EQ(panelLabelText(panel.get(), "hint"), full);
    rig.editor.selection().selectionNormalized = QRectF(0.1, 0.1, 0.002, 0.4);
    ToolPanelRig::settle();
    // A selection 0.002 wide is treated as no selection and keeps the full-image hint.
    EXPECT_EQ(panelLabelText(panel.get(), "hint"), full) << "0.002 is no selection";
    rig.editor.selection().selectionNormalized = QRectF(0.1, 0.1, 0.3, 0.4);
    ToolPanelRig::settle();
    EXPECT_EQ(panelLabelText(panel.get(), "hint"), "Drag on the photo \u2014 linear gradient fills the active selection.");
    style->setCurrentIndex(1);
    // Picking the second segment writes the radial style to the tools part, and the hint then
    // switches to the radial text whatever the selection.
    EXPECT_EQ(rig.editor.tools().gradientFillStyle(), GradientFillStyle::radial);
    ToolPanelRig::settle();
    EXPECT_EQ(panelLabelText(panel.get(), "hint"), "Drag center \u2192 edge for a radial gradient.");
    rig.editor.selection().selectionNormalized = std::nullopt;
    rig.editor.tools().gradientFillStyle = GradientFillStyle::linear;
    ToolPanelRig::settle();
    // Setting the field back to linear moves the segmented control to index 0 without a click.
    EXPECT_EQ(style->currentIndex(), 0);
    EXPECT_EQ(panelLabelText(panel.get(), "hint"), full);

    // Well B must change only colorB of the gradient settings, stored opaque. Well A then writes
    // the paint colour, also opaque, and leaves the gradient as well B left it.
    const PaintGradientSettings before = rig.brush.paintGradient();
    panelChild<ColorWell>(panel.get(), "wellB")->pick(QColor::fromRgbF(0, 0.5f, 1, 0.3f));
    PaintGradientSettings expected = before;
    expected.colorB = ColorWell::opaque(QColor::fromRgbF(0, 0.5f, 1, 0.3f));
    EXPECT_EQ(expected.colorB.alpha, 1.0);
    EXPECT_EQ(rig.brush.paintGradient(), expected) << "only colorB, stored opaque";
    panelChild<ColorWell>(panel.get(), "wellA")->pick(QColor::fromRgbF(0, 1, 0, 0.5f));
    EXPECT_EQ(rig.brush.paintColor(), ColorWell::opaque(QColor::fromRgbF(0, 1, 0, 0.5f)));
    EXPECT_EQ(rig.brush.paintColor().alpha, 1.0);
    EXPECT_EQ(rig.brush.paintGradient(), expected);
}

TEST(EyedropperPanel, SampleCenterWithoutAPhotoOnlyReports) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> panel(makeEyedropperToolPanel(rig.app.editorScreen(), nullptr));
    const RGBAColor before = rig.brush.paintColor();
    panelChild<QPushButton>(panel.get(), "sampleCenter")->click();
    // With no photo open, Sample Center only reports in the status line; the paint colour is
    // unchanged.
    EXPECT_EQ(rig.editor.statusText(), "Eyedropper \u2014 open a photo first");
    EXPECT_EQ(rig.brush.paintColor(), before);
}

// Both 100% and Fit must reset a filled, zoomed and panned view to fit mode, scale 1 and no pan.
TEST(ZoomAndPerspectivePanels, HundredPercentFitsAndApplyAgainNeedsAPhoto) {
    ToolPanelRig rig;
    std::unique_ptr<QWidget> zoom(makeZoomToolPanel(rig.app.editorScreen(), nullptr));
    for (const char* button : {"zoom100", "zoomFit"}) {
        SCOPED_TRACE(button);
        rig.app.editorScreen().canvasViewMode = CanvasViewMode::fill;
        rig.app.editorScreen().zoomScale = 3.5;
        rig.app.editorScreen().canvasPanOffset = QSizeF(12, -4);
        panelChild<QPushButton>(zoom.get(), button)->click();
        EXPECT_EQ(rig.app.editorScreen().canvasViewMode(), CanvasViewMode::fit);
        EXPECT_EQ(rig.app.editorScreen().zoomScale(), 1.0);
        EXPECT_EQ(rig.app.editorScreen().canvasPanOffset(), QSizeF(0, 0));
        // A second click on the already fitted view must send no change notification from the app.
        ChangeCounter changes(&rig.app);
        panelChild<QPushButton>(zoom.get(), button)->click();
        EXPECT_EQ(changes.n, 0) << "already fitted: silent";
    }

    // Apply Again does nothing without a photo, leaving the status text as it was. Once a photo is
    // open it reports something new.
    std::unique_ptr<QWidget> crop(makePerspectiveCropToolPanel(rig.app.editorScreen(), nullptr));
    rig.editor.statusText = QStringLiteral("as it was");
    panelChild<QPushButton>(crop.get(), "applyAgain")->click();
    EXPECT_EQ(rig.editor.statusText(), "as it was") << "no photo: nothing";
    openPanelPhoto(rig);
    panelChild<QPushButton>(crop.get(), "applyAgain")->click();
    EXPECT_FALSE(rig.editor.statusText().isEmpty());
    EXPECT_NE(rig.editor.statusText(), "as it was") << "with a photo the operation reports";
}
