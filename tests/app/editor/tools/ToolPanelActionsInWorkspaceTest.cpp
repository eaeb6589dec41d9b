// Panels at work in the editor's workspace: a panel's control changes what a
// stroke on the photo does, and Quick Mask paints its ruby overlay.
#include "ToolPanelRig.h"
#include "app/editor/brush/BrushOperations.h"

#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/panels/EditorRightPanel.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/editor/tools/ActiveToolPanel.h"
#include "support/SyntheticPhoto.h"
#include "app/editor/selection/SelectionOperations.h"
#include "app/editor/brush/BrushPart.h"
#include "app/editor/selection/SelectionPart.h"

#include <QPushButton>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A full editor workspace around a ToolPanelRig. The constructor writes a synthetic photo to disk,
// opens it, shows the view on the Tools category and finds the ActiveToolPanel the right panel
// built. `opened` and `router` record whether this worked, so each test asserts them before use.
struct Workspace {
    ToolPanelRig rig;
    EditorWorkspaceView view{rig.app.editorScreen()};
    ActiveToolPanel* router = nullptr;
    bool opened = false;

    // `name` keeps the photo file apart from other tests running at the same time.
    explicit Workspace(const QString& name) {
        // A fixed style and the dark palette are set before showing, so the grabs saved later are
        // drawn with them.
        view.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        view.setPalette(DarkAppearance::palette());
        const QString photo = ToolPanelRig::screenshotDir() + QStringLiteral("/actions-photo-") + name + ".png";
        const PixelBuffer px = testsupport::makeSyntheticPhoto(600, 400);
        // Wraps the buffer's RGBA bytes with their own row stride and writes a PNG, which
        // openImage then reads back as the document.
        QImage(px.data.data(), px.width, px.height, int(px.bytesPerRow()), QImage::Format_RGBA8888).save(photo);
        opened = rig.editor.openImage(QUrl::fromLocalFile(photo));
        view.resize(1380, 860);
        view.show();
        view.categoryButton(EditorCategory::tools)->click();
        ToolPanelRig::settle();
        // The right panel builds the chosen category's panel itself.
        router = qobject_cast<ActiveToolPanel*>(qobject_cast<EditorRightPanel*>(view.rightPanel())->categoryPanel());
    }
    void choose(StudioTool t) {
        rig.app.editorScreen().selectTool(t);
        ToolPanelRig::settle();
    }
    void stroke(QPointF at) {
        // Seven dabs 6 pixels apart, from at−18 to at+18 horizontally. They sit inside one
        // begin/end pair, so they form a single stroke.
        BrushOps::beginBrushStroke(rig.editor);
        for (int i = -3; i <= 3; ++i) BrushOps::applyBrush(rig.editor, at + QPointF(i * 6, 0));
        BrushOps::endBrushStroke(rig.editor);
        ToolPanelRig::settle();
    }
    // max − min of the working pixel's colour at `at` (y up from the corner).
    double spread(QPointF at) {
        // Samples the current source image at a pixel centre. Adding the extent's minimum and 0.5
        // makes `at` count from the image's own corner rather than from coordinate 0.
        const imaging::Image img = *rig.editor.currentSourceImage();
        const auto px = rig.editor.processor.context()->readPixel(
            img, {img.extent().minX() + at.x() + 0.5, img.extent().minY() + at.y() + 0.5});
        // The spread of the three colour channels is 0 for a gray pixel and grows with saturation,
        // so it serves as a saturation measure.
        return std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]});
    }
    void save(const QString& name) { view.grab().toImage().save(ToolPanelRig::screenshotDir() + "/" + name + ".png"); }
};

}  // namespace

// Runs two passes, each on a fresh workspace and photo. `before` is re-read on the untouched photo
// in each pass, so both comparisons use the unedited spread at (300, 200).
TEST(ToolPanelActions, SpongeSaturateAndDesaturateChangeAStroke) {
    const QPointF at(300, 200);
    double saturated = 0, desaturated = 0, before = 0;
    for (bool saturate : {true, false}) {
        Workspace w(saturate ? QStringLiteral("saturate") : QStringLiteral("desaturate"));
        ASSERT_TRUE(w.opened);
        ASSERT_NE(w.router, nullptr);
        w.choose(StudioTool::sponge);
        before = w.spread(at);
        auto* button = w.router->optionPanel()->findChild<QPushButton*>(saturate ? "saturate" : "desaturate");
        ASSERT_NE(button, nullptr);
        button->click();
        // Saturate is the brush's subtract mode; Desaturate clears it.
        EXPECT_EQ(w.rig.brush.brushSubtractMode(), saturate);
        w.stroke(at);
        (saturate ? saturated : desaturated) = w.spread(at);
        w.save(saturate ? QStringLiteral("actions-sponge-saturate") : QStringLiteral("actions-sponge-desaturate"));
    }
    EXPECT_GT(saturated, before);
    EXPECT_LT(desaturated, before);
}

// Choosing Quick Mask must show its own panel and put the selection into quick mask mode. A stroke
// with a 40-pixel radius then has to produce both the ruby overlay image and a selection wider
// than a tenth of the image, which also enables Fill.
TEST(ToolPanelActions, QuickMaskPaintsItsRubyOverlay) {
    Workspace w(QStringLiteral("quick-mask"));
    ASSERT_TRUE(w.opened);
    ASSERT_NE(w.router, nullptr);
    w.choose(StudioTool::quickMask);
    EXPECT_EQ(w.router->optionPanel()->objectName(), "QuickMaskToolPanel");
    ASSERT_TRUE(w.rig.editor.selection().isQuickMaskMode());
    w.rig.brush.brushRadius = 40;
    w.stroke(QPointF(300, 200));
    EXPECT_TRUE(SelectionOps::quickMaskOverlayImage(w.rig.editor).has_value());
    ASSERT_TRUE(w.rig.editor.selection().selectionNormalized().has_value());
    EXPECT_GT(w.rig.editor.selection().selectionNormalized()->width(), 0.1);
    auto* fill = w.router->optionPanel()->findChild<QPushButton*>("fill");
    EXPECT_TRUE(fill->isEnabled()) << "the painted mask made a selection";
    w.save(QStringLiteral("actions-quick-mask"));
}
