// A new user's first edit through the real editor area: open a photo file,
// move a Colour slider, pick a film look and a light, run Levels, Apply and
// Undo, looking at the right panel on the way.
#include "app/editor/panels/AdjustmentSliderRow.h"
#include "app/editor/panels/ColorCategoryPanel.h"
#include "app/editor/panels/EditCategoryPanel.h"
#include "app/editor/panels/EditorRightPanel.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/editor/panels/FilmCategoryPanel.h"
#include "app/editor/panels/LightCategoryPanel.h"
#include "app/editor/panels/LookTileGrid.h"
#include "app/editor/panels/PanelDoubleSlider.h"
#include "app/editor/panels/ToneCurveDialogs.h"
#include "platform/system/Folders.h"
#include "platform/ui/SheetHost.h"

#include "PanelTestSupport.h"
#include "support/SyntheticPhoto.h"

#include <QDir>
#include <QPushButton>

TEST_F(PanelTest, NewUserOpensEditsAppliesAndUndoes) {
    const PixelBuffer pixels = testsupport::makeSyntheticPhoto(800, 600);
    const QImage picture(pixels.data.data(), pixels.width, pixels.height, int(pixels.bytesPerRow()),
                         QImage::Format_RGBA8888);
    const QString file = QDir(Folders::temporaryRoot()).filePath(QStringLiteral("round-trip.png"));
    ASSERT_TRUE(picture.save(file));

    EditorWorkspaceView workspace(app->editorScreen());
    workspace.resize(1200, 900);
    app->openImage(QUrl::fromLocalFile(file));
    editor().waitUntilIdle();
    ASSERT_TRUE(editor().hasDocument());
    auto* right = qobject_cast<EditorRightPanel*>(workspace.rightPanel());
    ASSERT_NE(right, nullptr);

    // Colour: Vibrance up by dragging its slider.
    workspace.chooseCategory(EditorCategory::color);
    turn();
    auto* color = qobject_cast<ColorCategoryPanel*>(right->categoryPanel());
    ASSERT_NE(color, nullptr);
    PanelDoubleSlider* vibrance = color->slider("Vibrance")->slider();
    vibrance->QSlider::setValue(vibrance->QSlider::maximum() * 3 / 4);
    EXPECT_DOUBLE_EQ(editor().adjustments.get().vibrance, 50);

    // Film: a look from the grid.
    workspace.chooseCategory(EditorCategory::film);
    turn();
    auto* film = qobject_cast<FilmCategoryPanel*>(right->categoryPanel());
    ASSERT_NE(film, nullptr);
    emit film->lookGrid()->tileTapped(1);
    EXPECT_EQ(editor().adjustments.get().filmLookKey, film->shownLooks()[1]);

    // Light: the fourth item of the Bokeh tab.
    workspace.chooseCategory(EditorCategory::light);
    turn();
    auto* light = qobject_cast<LightCategoryPanel*>(right->categoryPanel());
    ASSERT_NE(light, nullptr);
    light->selectTab(2);
    emit light->itemGrid()->tileTapped(4);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Bokeh · 004"));
    shoot(workspace, QStringLiteral("round-trip-light"));

    // Edit: Levels with a darker gamma.
    workspace.chooseCategory(EditorCategory::edit);
    turn();
    auto* edit = qobject_cast<EditCategoryPanel*>(right->categoryPanel());
    ASSERT_NE(edit, nullptr);
    edit->tapEffectTile(QStringLiteral("Levels"));
    turn();
    auto* levels = qobject_cast<LevelsEditorSheet*>(edit->sheets().presentedDialog());
    ASSERT_NE(levels, nullptr);
    levels->findChildren<PanelDoubleSlider*>()[1]->QSlider::setValue(200);
    levels->applyButton()->click();
    turn();
    EXPECT_TRUE(editor().statusText.get().startsWith(QStringLiteral("Levels B 0.00 · γ ")));
    EXPECT_EQ(pixelSteps(), 1u);

    // Apply burns the look and the light in; Undo takes the burn back and
    // brings the live adjustments back with it.
    const ColorAdjustments live = editor().adjustments.get();
    right->applyButton()->click();
    turn();
    EXPECT_EQ(pixelSteps(), 2u);
    EXPECT_EQ(editor().adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Adjustments applied to photo"));
    app->undo();
    EXPECT_EQ(editor().adjustments.get(), live);
    EXPECT_EQ(pixelSteps(), 1u);
    editor().waitUntilIdle();
    const QImage shot = shoot(workspace, QStringLiteral("round-trip-after-undo"));
    EXPECT_FALSE(shot.isNull());
    QFile::remove(file);
}
