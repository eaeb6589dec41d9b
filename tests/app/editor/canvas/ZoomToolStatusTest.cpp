// The zoom tool's status line speaks as the zoom label does: screen pixels
// per photo pixel, with Fit included, not the bare zoom factor.
#include "CanvasTestSupport.h"

#include "app/editor/canvas/CanvasZoom.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "platform/tasks/Clock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cmath>

using namespace CanvasTestSupport;

TEST(ZoomToolStatus, UsesThePhotoScaleOnceTheCanvasKnowsIt) {
    EXPECT_EQ(CanvasZoom::zoomToolStatus(2, 0.5), QStringLiteral("Zoom · 50%"));
    EXPECT_EQ(CanvasZoom::zoomToolStatus(1, 0.004), QStringLiteral("Zoom · 0.4%"));
    EXPECT_EQ(CanvasZoom::zoomToolStatus(2, 0), QStringLiteral("Zoom · 200%")) << "no canvas yet: the factor";
    EXPECT_EQ(CanvasZoom::zoomToolStatus(2, std::nan("")), QStringLiteral("Zoom · 200%"));
}

TEST(ZoomToolStatus, AClickReportsWhatTheLabelShows) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    app.editor->createBlankCanvas(2000, 1400, false);
    // 1000 × 700 points over 2000 × 1400 pixels: Fit shows it at half size.
    ImageCanvasView canvas(&app.editorScreen(), true, false);
    canvas.resize(1000, 700);
    canvas.show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    app.editorScreen().activeStudioTool = StudioTool::zoomTool;
    app.editorScreen().zoomScale = 1.6;
    press(&canvas, {500, 350});
    release(&canvas, {502, 350});
    EXPECT_DOUBLE_EQ(app.editorScreen().zoomScale(), 2.0);
    const double shown = 0.5 * 2.0 * canvas.devicePixelRatioF();
    EXPECT_EQ(app.editor->statusText(), QStringLiteral("Zoom · ") + CanvasZoom::photoPercentText(shown));
}
