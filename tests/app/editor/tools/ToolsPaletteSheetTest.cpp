/*
 * Tests the tools palette. Its five sections cover each StudioTool once and give each a titled
 * tile. A tile click, from the tools home or the main window's sheet, opens the editor on that
 * tool, and its open-design action starts a laser-bed page. turn() pumps events so that property
 * changes reach views and the sheet host before they are checked. tiles() collects the palette's
 * tool buttons by their object-name prefix.
 */
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/tools/ToolsHomeView.h"
#include "app/toolshome/view/ToolsModuleView.h"
#include "app/editor/tools/ToolsPaletteSheet.h"
#include "app/shell/ContentView.h"
#include "platform/tasks/Clock.h"
#include "platform/ui/SheetHost.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QSet>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

// Four passes of processEvents; unlike ToolPanelRig::settle, deferred deletes are not flushed.
void turn() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// The "tool." prefix leaves out other buttons such as "tools.openDesign", whose fifth character is
// 's'.
QList<QPushButton*> tiles(QWidget& w) {
    QList<QPushButton*> out;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->objectName().startsWith("tool.")) out << b;
    return out;
}

}  // namespace

TEST(ToolsPalette, EveryToolOnceInFiveSections) {
    const auto& sections = ToolsPaletteSheet::sections();
    ASSERT_EQ(sections.size(), 5u);
    // Expected titles and counts in order: 11 + 8 + 4 + 16 + 3 = 42 tools.
    const std::pair<const char*, std::size_t> expected[] = {
        {"Drawing", 11}, {"Select", 8}, {"Focus", 4}, {"Retouch", 16}, {"Navigate", 3}};
    QSet<StudioTool> seen;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        EXPECT_STREQ(sections[i].title, expected[i].first);
        EXPECT_EQ(sections[i].tools.size(), expected[i].second) << expected[i].first;
        // All of a section is checked before any of it is inserted, so a tool repeated within one
        // section is caught only by seen falling short of 42.
        for (StudioTool t : sections[i].tools) EXPECT_FALSE(seen.contains(t)) << rawValue(t).toStdString();
        for (StudioTool t : sections[i].tools) seen.insert(t);
    }
    EXPECT_EQ(seen.size(), qsizetype(allCases<StudioTool>().size()));
    EXPECT_EQ(seen.size(), 42);

    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    // An empty dismiss callback, as no dismissal is checked here.
    ToolsPaletteSheet palette(app.editorScreen(), {});
    QStringList names;
    for (QPushButton* b : tiles(palette)) names << b->objectName();
    EXPECT_EQ(names.size(), 42);
    // 42 distinct object names over 42 tiles means no tool has two tiles.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 42) << "each tool has one tile";
    // Tiles carry the tools' titles (spot checks from each section).
    const std::pair<const char*, const char*> titles[] = {{"tool.draw", "Pencil"},
                                                          {"tool.quickMask", "Quick Mask"},
                                                          {"tool.softenSkin", "Soften Skin"},
                                                          {"tool.removeStain", "Remove Stain (Mole)"},
                                                          {"tool.perspectiveCrop", "Perspective Crop"}};
    // Tile titles are read from accessibleName; a missing object name would make findChild return
    // null and crash the test.
    for (const auto& [name, title] : titles)
        EXPECT_EQ(palette.findChild<QPushButton*>(name)->accessibleName(), title) << name;
}

TEST(ToolsPalette, InlineTileOpensTheEditorWithTheTool) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    // Starting in toolsHome makes the switch to the editor module observable.
    app.selectedModule = AppModule::toolsHome;
    ToolsHomeView home(app.editorScreen());
    home.findChild<QPushButton*>("tool.cloneStamp")->click();
    EXPECT_EQ(app.selectedModule(), AppModule::editor);
    EXPECT_EQ(app.editorScreen().editorCategory(), EditorCategory::tools);
    EXPECT_EQ(app.editorScreen().activeStudioTool(), StudioTool::cloneStamp);
}

TEST(ToolsPalette, OpenDesignStartsABlankLaserPageEvenInTheDesignModule) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    // A design page and the design module are already active, so the action must replace the page
    // yet leave the module as design.
    app.design->newBlankPage(DesignPagePreset::a4);
    app.selectedModule = AppModule::design;
    int dismissed = 0;
    ToolsPaletteSheet palette(app.editorScreen(), [&] { ++dismissed; });
    palette.findChild<QPushButton*>("tools.openDesign")->click();
    const VectorDocument& page = app.design->document();
    EXPECT_EQ(QSizeF(page.pageWidthMM, page.pageHeightMM), QSizeF(300, 200));
    EXPECT_EQ(page.gridSpacingMM, 5);
    EXPECT_TRUE(page.snapToGrid && page.showRulers && page.showGrid);
    EXPECT_EQ(app.design->statusText(), "Blank page Laser bed 300\u00D7200 mm");
    EXPECT_EQ(app.design->lastToolAction(), "newBlank");
    EXPECT_EQ(app.selectedModule(), AppModule::design);
    // The dismiss callback runs exactly once per click.
    EXPECT_EQ(dismissed, 1);

    // The custom preset reports the same 300 by 200 size as the laser page.
    const std::pair<DesignPagePreset, QSizeF> sizes[] = {{DesignPagePreset::a4, {210, 297}},
                                                         {DesignPagePreset::letter, {215.9, 279.4}},
                                                         {DesignPagePreset::square300, {300, 300}},
                                                         {DesignPagePreset::custom, {300, 200}}};
    for (const auto& [preset, size] : sizes) EXPECT_EQ(sizeMM(preset), size) << rawValue(preset).toStdString();
}

TEST(ToolsPalette, TheMainWindowsSheetClosesAfterATileAndScreenshots) {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    // ContentView presents the palette through its sheet host whenever showToolsPalette is set.
    ContentView view(app);
    view.resize(1380, 860);
    view.show();
    turn();
    app.editorScreen().showToolsPalette = true;
    turn();
    // The presented dialog must wrap a ToolsPaletteSheet, so a tile below can be clicked through
    // it.
    QDialog* sheet = view.sheetHost()->presentedDialog();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->findChild<ToolsPaletteSheet*>(), nullptr);
    sheet->setStyle(QStyleFactory::create("Fusion"));
    sheet->setPalette(DarkAppearance::palette());
    turn();
    QDir().mkpath(TestPaths::buildDir() + "/screenshots");
    const QImage shot = sheet->grab().toImage();
    shot.save(TestPaths::buildDir() + "/screenshots/tools-palette-sheet.png");
    // The blue header across the top.
    const QColor header = shot.pixelColor(shot.width() / 2, 6);
    EXPECT_GT(header.blue(), 200);
    EXPECT_LT(header.red(), 80);

    // Choosing a tile clears showToolsPalette, which dismisses the sheet, so presentedIndex
    // returns to -1 and the tool becomes active.
    sheet->findChild<QPushButton*>("tool.marquee")->click();
    turn();
    EXPECT_FALSE(app.editorScreen().showToolsPalette());
    EXPECT_EQ(view.sheetHost()->presentedIndex(), -1);
    EXPECT_EQ(app.editorScreen().activeStudioTool(), StudioTool::marquee);

    // The tools module shows its brushes over the canvas.
    app.selectedModule = AppModule::toolsHome;
    app.editorScreen().showToolsPalette = false;
    turn();
    ASSERT_NE(view.findChild<ToolsModuleView*>(), nullptr);
    view.findChild<ToolsModuleView*>()->grab().save(TestPaths::buildDir() + "/screenshots/tools-home-inline.png");
}
