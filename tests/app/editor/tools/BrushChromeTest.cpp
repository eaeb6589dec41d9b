/*
 * Tests BrushChrome, the shared panel frame for brush tools. Four switches decide which optional
 * rows exist, while the size controls and the footer are always built. An extra-controls callback
 * adds the tool's own widgets. The controls write to the brush settings and follow later changes,
 * and the footer's apply, undo and redo depend on an open photo and on history.
 */
#include "ToolPanelRig.h"

#include "app/core/widgets/NumberField.h"
#include "app/core/widgets/NumberRow.h"
#include "app/core/widgets/PanelFooter.h"
#include "app/core/widgets/PresetCircles.h"
#include "app/editor/tools/BrushChrome.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/brush/BrushPart.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Passed as the extra-controls callback; the chrome supplies the parent.
QWidget* extraLabel(QWidget* parent) { return new QLabel(QStringLiteral("own controls"), parent); }

}  // namespace

// Every one of the sixteen switch combinations shows exactly the rows it asks for.
TEST(BrushChrome, SwitchesHideOnlyTheirRows) {
    ToolPanelRig rig;
    // Each of the four low bits drives one switch, so the loop covers all 16 combinations.
    for (int bits = 0; bits < 16; ++bits) {
        BrushChrome::Switches sw{.showMaskToggle = bool(bits & 1),
                                 .showHardness = bool(bits & 2),
                                 .showStrength = bool(bits & 4),
                                 .showPlusMinus = bool(bits & 8)};
        BrushChrome chrome(rig.app.editorScreen(), QStringLiteral("Eraser"), sw, extraLabel);
        EXPECT_EQ(chrome.modeRow() != nullptr, sw.showPlusMinus) << bits;
        // The mask toggle sits in the plus/minus mode row, so it exists only when both switches
        // are on.
        EXPECT_EQ(chrome.maskToggle() != nullptr, sw.showPlusMinus && sw.showMaskToggle) << bits;
        EXPECT_EQ(chrome.hardnessRow() != nullptr, sw.showHardness) << bits;
        EXPECT_EQ(chrome.hardnessPresets() != nullptr, sw.showHardness) << bits;
        EXPECT_EQ(chrome.strengthRow() != nullptr, sw.showStrength) << bits;
        // Always there.
        EXPECT_NE(chrome.sizeRow(), nullptr);
        EXPECT_NE(chrome.sizePresets(), nullptr);
        ASSERT_NE(chrome.extra(), nullptr);
        EXPECT_NE(chrome.footer(), nullptr);
        const int dividers = int(chrome.findChildren<QWidget*>(QStringLiteral("divider")).size());
        // One divider is always there; showing strength adds a second.
        EXPECT_EQ(dividers, sw.showStrength ? 2 : 1) << bits;
    }
}

TEST(BrushChrome, ControlsDriveTheBrushAndFollowIt) {
    ToolPanelRig rig;
    // Uses the default switches, and the test relies on them building the hardness presets, the
    // mask toggle and the strength row.
    BrushChrome chrome(rig.app.editorScreen(), QStringLiteral("Sharpen"), {}, nullptr);
    // The first size preset sets radius 4; the third hardness preset sets 50.
    chrome.sizePresets()->button(0)->click();
    EXPECT_EQ(rig.brush.brushRadius(), 4);
    chrome.hardnessPresets()->button(2)->click();
    EXPECT_EQ(rig.brush.brushHardness(), 50);
    chrome.findChild<QAbstractButton*>(QStringLiteral("paintbrush.pointed"))->click();
    EXPECT_TRUE(rig.brush.brushSubtractMode());
    static_cast<QAbstractButton*>(chrome.maskToggle())->click();
    EXPECT_TRUE(rig.editor.masks().showBrushMask());

    // Brush values set from outside must reach the fields once events settle.
    rig.brush.brushRadius = 28.6;
    rig.brush.brushStrength = 37;
    ToolPanelRig::settle();
    EXPECT_EQ(chrome.sizeRow()->field()->text(), "29") << "no fraction digits; the property keeps its fraction";
    EXPECT_EQ(rig.brush.brushRadius(), 28.6);
    EXPECT_EQ(chrome.strengthRow()->field()->text(), "37");
}

TEST(BrushChrome, FooterNeedsAPhotoForApplyAndHistoryForUndo) {
    ToolPanelRig rig;
    BrushChrome chrome(rig.app.editorScreen(), QStringLiteral("Mosaic"), {}, nullptr);
    PanelFooter* f = chrome.footer();
    // With no photo and no history, apply, undo and redo all start disabled.
    EXPECT_FALSE(f->apply()->isEnabled());
    EXPECT_FALSE(f->undo()->isEnabled());
    EXPECT_FALSE(f->redo()->isEnabled());
    EXPECT_EQ(f->compare()->toolTip(), "Compare / revert to original");

    rig.editor.createBlankCanvas(16, 16);
    ToolPanelRig::settle();
    ASSERT_TRUE(f->apply()->isEnabled());
    // Applying reports using the title given to the chrome, "Mosaic", and commits one history
    // step.
    f->apply()->click();
    ToolPanelRig::settle();
    EXPECT_EQ(rig.editor.statusText(), "Mosaic applied to photo");
    EXPECT_TRUE(f->undo()->isEnabled()) << "one committed step";
    f->undo()->click();
    ToolPanelRig::settle();
    EXPECT_TRUE(f->redo()->isEnabled());
}
