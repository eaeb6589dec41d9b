/*
 * Checks that the design page can be stamped onto the photo open in the editor as a new image
 * layer. The fixture builds one AppViewModel on a manual clock and reaches its editor and design
 * models through it. openPhoto must run first: it writes a 400 by 300 solid PNG into a temporary
 * folder, opens it and waits for the editor to finish. Without a photo the stamp is refused.
 */
#include "DesignOpsFixture.h"

#include "app/editor/layers/LayersPart.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "platform/tasks/Clock.h"

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

namespace {

struct DesignCircuitStamp : ::testing::Test {
    // Declared before app, because members are built in declaration order and app's initialiser
    // takes the clock's address.
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ImageEditorViewModel& editor = *app.editor;
    DesignViewModel& design = *app.design;
    QTemporaryDir dir;

    void openPhoto() {
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(QColor(40, 90, 200));
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        img.save(path);
        editor.openImage(QUrl::fromLocalFile(path));
        // Waits for the editor's pending work, so hasImage reflects the finished load before the
        // checks.
        editor.waitUntilIdle();
        ASSERT_TRUE(editor.hasImage());
    }
};

}  // namespace

TEST_F(DesignCircuitStamp, WithoutAPhotoItAsksForOne) {
    design.lastToolAction = QStringLiteral("rectangle");
    // With no photo the stamp returns false, asks for one, and leaves lastToolAction as it was set
    // above.
    EXPECT_FALSE(design.stampCircuitOntoPhoto(app.editorScreen()));
    EXPECT_EQ(design.statusText.get(), QStringLiteral("Open a photo in Editor first"));
    EXPECT_EQ(design.lastToolAction.get(), QStringLiteral("rectangle"));
}

TEST_F(DesignCircuitStamp, EachStampAddsALayerOfThePageRender) {
    openPhoto();
    EXPECT_EQ(design.renderCircuitPNG(2)->size(), QSize(1700, 1133));
    // An empty page still stamps its faint background.
    ASSERT_TRUE(design.stampCircuitOntoPhoto(app.editorScreen()));
    EXPECT_EQ(design.statusText.get(), QStringLiteral("Stamped circuit onto photo \u00B7 layers 1"));
    EXPECT_EQ(design.lastToolAction.get(), QStringLiteral("stampCircuit"));
    designtest::add(design, {designtest::rect(100, 100, 200, 120)});
    ASSERT_TRUE(design.stampCircuitOntoPhoto(app.editorScreen()));
    EXPECT_EQ(design.statusText.get(), QStringLiteral("Stamped circuit onto photo \u00B7 layers 2"));
    const auto& layers = editor.layers().imageLayers.get();
    ASSERT_EQ(layers.size(), 2u);
    // The newest layer is centred on the photo at 0.55 scale.
    EXPECT_DOUBLE_EQ(layers.back().positionX, 0.5);
    EXPECT_DOUBLE_EQ(layers.back().positionY, 0.5);
    EXPECT_DOUBLE_EQ(layers.back().scaleX, 0.55);
}
