/*
 * Checks the edit category panel. It covers the static tile catalogue in EditEffectTiles (list
 * order, which names open dialogs or modules, icons and tints), favourite naming, and what tapping
 * tiles does through the EditPanel fixture. Taps are checked against EditPanelState, the selected
 * module, the editor's adjustments, undo steps and the pending macro recording. Name matching is
 * exact, so names that differ in case or spacing fall back to the generic action, icon or tint.
 * The favourites and macros menus fill their entries when about to show, and the same operations
 * can also be run as registered commands by id.
 */
#include "app/core/KVTheme.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/panels/EditCategoryPanel.h"
#include "app/editor/panels/EditEffectTiles.h"
#include "app/editor/panels/EditPanelState.h"
#include "app/editor/panels/EditPanelTiles.h"

#include "PanelTestSupport.h"
#include "app/editor/effects/EffectsPart.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/looks/FilterPreset.h"
#include "app/editor/looks/LooksPart.h"

#include "app/core/registry/AppRegistries.h"
#include "app/editor/adjustments/ColorAdjustments.h"
#include "app/editor/effects/EffectCommandIDs.h"
#include "app/editor/session/EditorScreen.h"
#include <QMenu>
#include <QToolButton>

using EditEffectTiles::TileAction;

// Color Balance sits twice in a row, at indexes 25 and 26, and the count check keeps it at exactly
// two. The sizes 39, 30 and 22 catch any addition or removal.
TEST(EditEffectTiles, ListsInOrderWithColorBalanceTwice) {
    EXPECT_EQ(EditEffectTiles::adjustments().size(), 39);
    EXPECT_EQ(EditEffectTiles::effects().size(), 30);
    EXPECT_EQ(EditEffectTiles::transformations().size(), 22);
    EXPECT_EQ(EditEffectTiles::adjustments()[25], QStringLiteral("Color Balance"));
    EXPECT_EQ(EditEffectTiles::adjustments()[26], QStringLiteral("Color Balance"));
    EXPECT_EQ(EditEffectTiles::adjustments().count(QStringLiteral("Color Balance")), 2);
    EXPECT_EQ(EditEffectTiles::adjustments().front(), QStringLiteral("Auto Color"));
    EXPECT_EQ(EditEffectTiles::adjustments().back(), QStringLiteral("Enhance Document"));
    EXPECT_EQ(EditEffectTiles::effects().back(), QStringLiteral("Spot Light"));
    EXPECT_EQ(EditEffectTiles::transformations().back(), QStringLiteral("Enhance to 8K"));
}

// Only exact names pick a special action. "curves" and "Levels " (with a trailing space) fall back
// to the generic effect, as does "Auto Levels", which is an effect rather than the Levels dialog.
TEST(EditEffectTiles, SpecialNamesDecideTheTap) {
    const std::pair<const char*, TileAction> cases[] = {
        {"Curves", TileAction::curvesDialog},
        {"Levels", TileAction::levelsDialog},
        {"Color Balance", TileAction::colorBalanceDialog},
        {"Channel Mixer", TileAction::channelMixerDialog},
        {"Selective Color", TileAction::selectiveColorDialog},
        {"3D Objects", TileAction::studio3DObjects},
        {"3D Planes", TileAction::studio3DPlanes},
        {"Geometric Collage", TileAction::collage},
        {"Auto Levels", TileAction::effect},
        {"curves", TileAction::effect},
        {"Levels ", TileAction::effect},
    };
    for (const auto& [name, action] : cases) EXPECT_EQ(EditEffectTiles::tileAction(name), action) << name;
}

// Several effects share one symbol, and unknown or mis-cased names, as well as Kaleidoscope, get
// "slider.horizontal.3".
TEST(EditEffectTiles, IconsAndTintsMatchExactly) {
    const std::pair<const char*, const char*> icons[] = {
        {"Posterize", "circle.circle"},  {"Vignette", "circle.circle"},   {"Add Noise", "circle.grid.3x3"},
        {"Film Grain", "circle.grid.3x3"}, {"Reduce Noise", "sparkle"},   {"Despeckle", "sparkle"},
        {"Fisheye", "globe"},            {"Tiny Planet", "globe"},        {"Levels", "chart.bar"},
        {"Auto Levels", "chart.bar.xaxis"}, {"Scissor", "scissors"},      {"levels", "slider.horizontal.3"},
        {"Levels ", "slider.horizontal.3"}, {"Sharpen", "diamond"},       {"Kaleidoscope", "slider.horizontal.3"},
    };
    for (const auto& [name, symbol] : icons) EXPECT_EQ(EditEffectTiles::editEffectIcon(name), symbol) << name;
    // The plain tint is white at 0.07 opacity. Marked tiles get alphas near 0.35, 0.25 or 0.30,
    // and the Curves tint leans green.
    const QColor plain = KVTheme::withOpacity(Qt::white, 0.07);
    EXPECT_EQ(EditEffectTiles::editEffectTint("Sharpen"), plain);
    EXPECT_EQ(EditEffectTiles::editEffectTint("auto color"), plain);
    EXPECT_NEAR(EditEffectTiles::editEffectTint("Auto Color").alphaF(), 0.35, 0.01);
    EXPECT_NEAR(EditEffectTiles::editEffectTint("Shadows/Highlights").alphaF(), 0.25, 0.01);
    EXPECT_NEAR(EditEffectTiles::editEffectTint("Curves").alphaF(), 0.25, 0.01);
    EXPECT_NEAR(EditEffectTiles::editEffectTint("Jitter").alphaF(), 0.30, 0.01);
    EXPECT_GT(EditEffectTiles::editEffectTint("Curves").green(), EditEffectTiles::editEffectTint("Curves").red());
}

// The result is the lowest "Fav n" not yet taken, so gaps are filled: Fav 1, Fav 2 and Fav 4 give
// Fav 3.
TEST(EditCategoryPanelNames, FavouritesTakeTheFirstFreeName) {
    EXPECT_EQ(EditCategoryPanel::nextFavoriteName({}), QStringLiteral("Fav 1"));
    QStringList twelve;
    // Builds Fav 13 down to Fav 2, which is twelve names, leaving Fav 1 free.
    for (int n = 13; n >= 2; --n) twelve << QStringLiteral("Fav %1").arg(n);
    // Twelve stored (the maximum): the free one is found, not "Fav 13" again.
    EXPECT_EQ(EditCategoryPanel::nextFavoriteName(twelve), QStringLiteral("Fav 1"));
    // Index 11 holds Fav 2. Renaming it to Sunset frees both Fav 1 and Fav 2, and the lowest one,
    // Fav 1, is chosen.
    twelve.replace(11, QStringLiteral("Sunset"));
    EXPECT_EQ(EditCategoryPanel::nextFavoriteName(twelve), QStringLiteral("Fav 1"));
    EXPECT_EQ(EditCategoryPanel::nextFavoriteName({"Fav 1", "Fav 2", "Fav 4"}), QStringLiteral("Fav 3"));
}

namespace {

class EditPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        panel = std::make_unique<EditCategoryPanel>(app->editorScreen());
    }
    void TearDown() override {
        panel.reset();
        PanelTest::TearDown();
    }
    // Reads the macro recording, which shows what a tap records.
    QStringList steps() { return editor().effects().pendingMacroSteps.get(); }
    std::unique_ptr<EditCategoryPanel> panel;
};

}  // namespace

// Each dialog tile writes its reset values when tapped, whatever the state held before, and sets
// its sheet flag. None of these taps adds a macro step.
TEST_F(EditPanel, InitialStateAndDialogTilesWriteTheirResetValues) {
    EditPanelState& s = panel->state();
    EXPECT_EQ(s.macroName.get(), QStringLiteral("My Macro"));
    EXPECT_EQ(s.curveYs.get(), EditPanelState::identityCurve());
    EXPECT_FALSE(s.showLevelsSheet.get());
    s.levelsBlack = 0.4, s.levelsGamma = 2, s.levelsWhite = 0.6;
    panel->tapEffectTile(QStringLiteral("Levels"));
    EXPECT_TRUE(s.showLevelsSheet.get());
    EXPECT_EQ(s.levelsBlack.get(), 0);
    EXPECT_EQ(s.levelsGamma.get(), 1);
    EXPECT_EQ(s.levelsWhite.get(), 1);
    s.showLevelsSheet = false;
    s.selSat = -1;
    s.mixRG = 2;
    s.curveYs = {0.3, 0.3, 0.3, 0.3, 0.3};
    panel->tapEffectTile(QStringLiteral("Selective Color"));
    EXPECT_DOUBLE_EQ(s.selSat.get(), 0.25);
    EXPECT_DOUBLE_EQ(s.selWidth.get(), 0.35);
    panel->tapEffectTile(QStringLiteral("Channel Mixer"));
    EXPECT_EQ(s.mixRG.get(), 0);
    EXPECT_EQ(s.mixGG.get(), 1);
    panel->tapEffectTile(QStringLiteral("Curves"));
    EXPECT_EQ(s.curveYs.get(), EditPanelState::identityCurve());
    EXPECT_TRUE(steps().isEmpty()) << "dialog tiles record nothing";
}

// Both 3D tiles switch to the 3D studio module, and Geometric Collage switches to the collage
// module. The status must not say "not available", and none of these taps records a step.
TEST_F(EditPanel, ModuleTilesSwitchWithoutAStep) {
    panel->tapEffectTile(QStringLiteral("3D Planes"));
    EXPECT_EQ(app->selectedModule.get(), AppModule::studio3D);
    app->selectedModule = AppModule::editor;
    editor().statusText = QString();
    panel->tapEffectTile(QStringLiteral("3D Objects"));
    EXPECT_EQ(app->selectedModule.get(), AppModule::studio3D) << "the 3D studio is built: it opens";
    EXPECT_FALSE(editor().statusText().contains(QStringLiteral("not available"))) << editor().statusText().toStdString();
    panel->tapEffectTile(QStringLiteral("Geometric Collage"));
    EXPECT_EQ(app->selectedModule.get(), AppModule::collage);
    EXPECT_TRUE(steps().isEmpty());
}

// Vignette sets adjustments.vignette to 1.4 and reports its bare name, while Kaleidoscope reports
// "Kaleidoscope applied". The Magic Color tool tile is recorded under the name "Auto Color".
TEST_F(EditPanel, EffectTilesRecordTheirNameAndRunThroughTheCatalogue) {
    openFlat();
    panel->tapEffectTile(QStringLiteral("Vignette"));
    EXPECT_DOUBLE_EQ(editor().adjustments.get().vignette, 1.4);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Vignette"));
    panel->tapEffectTile(QStringLiteral("Kaleidoscope"));
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Kaleidoscope applied"));
    panel->tapToolTile(QStringLiteral("Magic Color"));
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Magic Color applied"));
    EXPECT_EQ(steps(), QStringList({"Vignette", "Kaleidoscope", "Auto Color"}));
}

TEST_F(EditPanel, ChannelMixerIsRecordedOnceAndSwapsChannels) {
    // An 8x8 photo of constant colour (0.6, 0.2, 0.05).
    const imaging::Image image = imaging::constantColor(imaging::Color(0.6f, 0.2f, 0.05f, 1)).cropped({0, 0, 8, 8});
    editor().replaceDocument(std::make_shared<ImageDocument>(image), true);
    const auto in = editor().processor.context()->readPixel(image, {2.5, 2.5});
    panel->tapEffectTile(QStringLiteral("Channel Mixer"));
    EditPanelState& s = panel->state();
    // The tap reset the matrix, so green keeps mixGG = 1. These four entries make output red read
    // input blue and output blue read input red, so the pixel comes back as (0.05, 0.2, 0.6)
    // within 1e-4.
    s.mixRR = 0, s.mixRB = 1, s.mixBB = 0, s.mixBR = 1;
    // Applying closes the sheet, records one macro step named "Channel Mixer" and adds one pixel
    // undo step.
    panel->applyChannelMixer();
    EXPECT_FALSE(s.showChannelMixerSheet.get());
    EXPECT_EQ(steps(), QStringList({"Channel Mixer"}));
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Channel Mixer applied"));
    const auto px = editor().processor.context()->readPixel(*editor().currentSourceImage(), {2.5, 2.5});
    EXPECT_NEAR(px[0], in[2], 1e-4);
    EXPECT_NEAR(px[1], in[1], 1e-4);
    EXPECT_NEAR(px[2], in[0], 1e-4);
    EXPECT_EQ(pixelSteps(), 1u);
}

// Rotating left turns a 40x30 image into 30x40 and resets the adjustments to defaults, all as one
// undo step. Undo restores both the size and the saturation of 1.6.
TEST_F(EditPanel, TurnsAreOneStepThatBringsBackTheAdjustments) {
    openFlat(40, 30);
    editor().adjustments.mutate([](ColorAdjustments& a) { a.saturation = 1.6; });
    // The turn buttons are found by their object names.
    panel->findChild<SymbolButton*>(QStringLiteral("edit.turn.rotate.left"))->click();
    EXPECT_EQ(editor().currentSourceImage()->extent(), imaging::Rect(0, 0, 30, 40));
    EXPECT_EQ(editor().adjustments.get(), ColorAdjustments::defaultValue());
    EXPECT_EQ(pixelSteps(), 1u);
    editor().undo();
    EXPECT_EQ(editor().currentSourceImage()->extent(), imaging::Rect(0, 0, 40, 30));
    EXPECT_DOUBLE_EQ(editor().adjustments.get().saturation, 1.6);
    // Without a photo the turns do nothing.
    editor().clearDocument();
    panel->findChild<SymbolButton*>(QStringLiteral("edit.turn.arrow.clockwise"))->click();
    EXPECT_FALSE(editor().currentSourceImage().has_value());
}

// The Apply Crop and Cancel Crop tiles exist only while cropping. Tapping Crop makes them appear
// after a turn, and Cancel Crop ends cropping with a status message.
TEST_F(EditPanel, CropTilesAppearWhileCroppingAndGreenScreenReplacesTheBackground) {
    openFlat();
    EXPECT_EQ(panel->toolTile(QStringLiteral("Apply Crop")), nullptr);
    panel->tapToolTile(QStringLiteral("Crop"));
    turn();
    ASSERT_NE(panel->toolTile(QStringLiteral("Cancel Crop")), nullptr);
    panel->toolTile(QStringLiteral("Cancel Crop"))->click();
    EXPECT_FALSE(editor().crop().isCropping.get());
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Crop cancelled"));
    editor().vision().cutOut = CutOutManager(subjectInTheMiddle());
    // Green Screen sets solid fill and finishes in the background, so waitUntilIdle and turn come
    // before the status and undo checks.
    panel->tapToolTile(QStringLiteral("Green Screen"));
    EXPECT_TRUE(editor().vision().removeBackgroundUseSolidFill.get());
    editor().waitUntilIdle();
    turn();
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Background replaced with solid color \u2014 Export PNG"));
    EXPECT_EQ(pixelSteps(), 1u);
    EXPECT_TRUE(panel->toolTile(QStringLiteral("Green Screen"))->isEnabled());
    // One removal at a time: both tiles wait while one runs.
    editor().vision().isCutOutRunning = true;
    turn();
    EXPECT_FALSE(panel->toolTile(QStringLiteral("Remove Background"))->isEnabled());
    EXPECT_FALSE(panel->toolTile(QStringLiteral("Green Screen"))->isEnabled());
    // While a removal is running, tapping Remove Background leaves the earlier status unchanged.
    panel->tapToolTile(QStringLiteral("Remove Background"));
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Background replaced with solid color \u2014 Export PNG"));
    editor().vision().isCutOutRunning = false;
    // No favourites are stored yet, so the saved name is Fav 1.
    panel->saveCurrentAsFavorite();
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Favorite saved: Fav 1"));
}

// Quick tone 2 is the film preset. It sets the filter, reports the preset's title, marks only its
// own button as selected, and adds one adjustment step.
TEST_F(EditPanel, QuickTonesApplyPresetsAndRingTheSelectedOne) {
    openFlat();
    panel->quickTone(2)->click();  // film
    turn();
    EXPECT_EQ(editor().looks().selectedFilter.get(), FilterPreset::film);
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Filter: ") + title(FilterPreset::film));
    EXPECT_TRUE(panel->quickTone(2)->isSelected());
    EXPECT_FALSE(panel->quickTone(1)->isSelected());
    EXPECT_EQ(adjustmentSteps(), 1u);
}

namespace {

// Returns the first action whose text matches the title exactly, or null if none does.
QAction* entryTitled(QMenu* menu, const QString& title) {
    emit menu->aboutToShow();  // the menus fill as they open
    for (QAction* a : menu->actions())
        if (a->text() == title) return a;
    return nullptr;
}

}  // namespace

TEST_F(EditPanel, FavouritesAndMacrosMenusRunTheRegisteredCommands) {
    ColorAdjustments warm;
    warm.exposure = 0.5;
    editor().adjustments = warm;
    QMenu* favourites = panel->favoritesMenuButton()->menu();
    QAction* save = entryTitled(favourites, QStringLiteral("Save current as Favorite"));
    ASSERT_NE(save, nullptr);
    // The expected name is worked out from the names already stored, so the check holds whatever
    // is saved beforehand.
    const QString name = EditCategoryPanel::nextFavoriteName(editor().effects().favoriteNames.get());
    save->trigger();
    ASSERT_TRUE(editor().effects().favoriteNames.get().contains(name));
    // Resetting to default adjustments first means the later exposure of 0.5 can only come from
    // the loaded favourite.
    editor().adjustments = ColorAdjustments();
    QAction* load = entryTitled(favourites, name);
    ASSERT_NE(load, nullptr) << "each stored favourite is an entry";
    load->trigger();
    EXPECT_DOUBLE_EQ(editor().adjustments.get().exposure, 0.5);

    // The automation reaches the same operations by id, naming the entry.
    editor().effects().pendingMacroSteps = QStringList{QStringLiteral("Sepia"), QStringLiteral("Blur")};
    // saveMacro stores the pending steps under the name given in item, and the Macros menu then
    // lists it as "Run Two steps".
    app->editorScreen().registries.commands.run(EffectCommandID::saveMacro, {.item = QStringLiteral("Two steps")});
    EXPECT_TRUE(editor().effects().macroNames.get().contains(QStringLiteral("Two steps")));
    QMenu* macros = panel->macrosMenuButton()->menu();
    EXPECT_NE(entryTitled(macros, QStringLiteral("Run Two steps")), nullptr);
    QAction* clear = entryTitled(macros, QStringLiteral("Clear recording"));
    ASSERT_NE(clear, nullptr);
    // "Clear recording" empties the pending steps.
    clear->trigger();
    EXPECT_TRUE(steps().isEmpty());
    // A load or run naming nothing does nothing.
    editor().statusText = QString();
    app->editorScreen().registries.commands.run(EffectCommandID::runMacro);
    app->editorScreen().registries.commands.run(EffectCommandID::loadFavorite);
    EXPECT_TRUE(editor().statusText.get().isEmpty());
}
