/*
 * Opens a synthetic photo in a full editor workspace view and switches to the Tools category. It
 * then checks that the right panel hosts an ActiveToolPanel starting on the paint panel, and that
 * each drawing tool's panel keeps the blue header at the right panel's top-left corner. Each state
 * is also saved as a screenshot.
 */
#include "ToolPanelRig.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/panels/EditorRightPanel.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/editor/tools/ActiveToolPanel.h"
#include "support/SyntheticPhoto.h"

#include <QDir>
#include <QStyleFactory>
#include <gtest/gtest.h>

// The tools category's panel in the editor's right panel, as the right panel
// will hold it: choosing Tools shows Paint, and a tool's panel follows.
TEST(ToolsCategoryInWorkspace, ToolsShowsPaintThenTheChosenTool) {
    ToolPanelRig rig;
    EditorWorkspaceView view(rig.app.editorScreen());
    // Sets the style and dark palette that the grabbed pictures are drawn with.
    view.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    view.setPalette(DarkAppearance::palette());

    const QString photo = ToolPanelRig::screenshotDir() + QStringLiteral("/workspace-photo.png");
    const PixelBuffer px = testsupport::makeSyntheticPhoto(1200, 800);
    // The QImage wraps the pixel buffer without copying it, so px must live until save returns,
    // which it does as a local.
    QImage(px.data.data(), px.width, px.height, int(px.bytesPerRow()), QImage::Format_RGBA8888).save(photo);
    // ASSERT stops the test here, since nothing later holds without an open image.
    ASSERT_TRUE(rig.editor.openImage(QUrl::fromLocalFile(photo)));
    view.resize(1380, 860);
    view.show();
    view.categoryButton(EditorCategory::tools)->click();
    ToolPanelRig::settle();
    auto* router = qobject_cast<ActiveToolPanel*>(qobject_cast<EditorRightPanel*>(view.rightPanel())->categoryPanel());
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->optionPanel()->objectName(), "PaintToolPanel");
    QImage img = view.grab().toImage();
    img.save(ToolPanelRig::screenshotDir() + QStringLiteral("/workspace-tools-paint.png"));
    // The grab covers the whole view, so the right panel's (2, 2) is mapped into view coordinates.
    const QPoint header = view.rightPanel()->mapTo(&view, QPoint(2, 2));
    // Exact equality here, with no tolerance, unlike the header checks on single panels.
    EXPECT_EQ(img.pixelColor(header).rgb(), KVTheme::headerBlue().rgb()) << "the panel's blue header tops the right panel";

    for (StudioTool t : {StudioTool::paintBucket, StudioTool::scatter, StudioTool::draw}) {
        rig.app.editorScreen().selectTool(t);
        ToolPanelRig::settle();
        img = view.grab().toImage();
        img.save(ToolPanelRig::screenshotDir() + QStringLiteral("/workspace-tools-%1.png").arg(rawValue(t)));
        EXPECT_EQ(img.pixelColor(header).rgb(), KVTheme::headerBlue().rgb()) << rawValue(t).toStdString();
    }
}
