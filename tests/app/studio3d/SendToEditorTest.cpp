/*
 * Checks sending a render of the 3D studio into the photo editor as an image layer. The send is
 * refused when the editor has no photo. Otherwise the render is added after the existing layers at
 * a fixed place and scale, and the studio's status text and last action tell which case ran.
 */
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/layers/StudioLayers.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(SendToEditor, WithoutAPhotoItRefusesAndRendersNothing) {
    Studio3DViewModel studio;
    ImageEditorViewModel editor;
    studio.buildBatteryTray();
    EXPECT_FALSE(studio.sendToEditorAsLayer(editor));
    EXPECT_EQ(studio.statusText(), QStringLiteral("Open a photo in Editor first"));
    EXPECT_EQ(studio.lastAction(), QStringLiteral("batteryTray"));
}

TEST(SendToEditor, TheRenderBecomesTheThirdLayerAtItsPlace) {
    Studio3DViewModel studio;
    ImageEditorViewModel editor;
    studio.buildBatteryTray();
    editor.createBlankCanvas(2000, 1000, false);
    // The snapshot needs an OpenGL context. Where it comes back null, sending must fail with its
    // own message, and the rest of the test is skipped.
    if (studio.snapshotPNG({64, 40}).isNull()) {
        EXPECT_FALSE(studio.sendToEditorAsLayer(editor));
        EXPECT_EQ(studio.statusText(), QStringLiteral("3D snapshot failed"));
        GTEST_SKIP() << "no OpenGL context here (run under Xvfb)";
    }
    QImage pic(20, 10, QImage::Format_ARGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(LayerOps::addImageLayer(editor, pic, {0.3, 0.3}, 0.2));
    ASSERT_TRUE(LayerOps::addImageLayer(editor, pic, {0.3, 0.3}, 0.2));
    EXPECT_TRUE(studio.sendToEditorAsLayer(editor));
    EXPECT_EQ(studio.statusText(), QStringLiteral("3D render sent to Editor as layer · 3 layers"));
    EXPECT_EQ(studio.lastAction(), QStringLiteral("sendToEditor"));
    const auto& layers = editor.layers().imageLayers();
    ASSERT_EQ(layers.size(), 3u);
    // The render's layer is placed at (0.55, 0.45) with a width scale of 0.42. Its height scale is
    // that width scale times 800/1280, which is 0.2625.
    EXPECT_DOUBLE_EQ(layers.back().positionX, 0.55);
    EXPECT_DOUBLE_EQ(layers.back().positionY, 0.45);
    EXPECT_DOUBLE_EQ(layers.back().scaleX, 0.42);
    EXPECT_NEAR(layers.back().scaleY, 0.42 * 800 / 1280, 1e-9);
}

}  // namespace
