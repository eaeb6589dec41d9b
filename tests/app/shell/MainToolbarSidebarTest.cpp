/*
 * Checks that the main toolbar's actions and view-mode picker enable and disable with the editor's
 * document and undo history, and that triggering them writes into the AppViewModel. It also checks
 * that four left turns bring the picture back to its size, with each turn undoable, and that every
 * symbol name the editor chrome uses resolves. The sidebar's row selection must stay bound both
 * ways to the selected module. Each test builds its own AppViewModel, and turn() drains queued
 * events before state is read. The last test puts the sidebar and toolbar side by side in a dark
 * Fusion host and saves a picture under the build directory.
 */
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/registry/AppRegistries.h"
#include "app/shell/MainToolbar.h"
#include "app/core/registry/CommandIDs.h"
#include "app/shell/SidebarView.h"
#include "app/core/widgets/DarkAppearance.h"
#include "platform/ui/SymbolIcons.h"
#include "TestPaths.h"

#include <QDir>
#include <QHBoxLayout>
#include <QStyleFactory>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Runs the event loop three times, so updates queued while earlier queued updates are handled also
// reach the widgets before a test reads them.
void turn() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// With no document and no history, only Open and the inspector toggle are usable; every
// document-bound action and the view-mode picker start disabled.
TEST(MainToolbar, EnabledStatesFollowTheDocumentAndHistory) {
    AppViewModel app;
    MainToolbar bar(app);
    turn();
    EXPECT_TRUE(bar.openAction()->isEnabled());
    EXPECT_TRUE(bar.inspectorAction()->isEnabled());
    for (QAction* a : {bar.saveAction(), bar.exportAction(), bar.rotateLeftAction(), bar.undoAction(), bar.redoAction()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(bar.viewModePicker()->isEnabled());
    app.editor->canUndo = true;  // undo follows the history alone, with or without a document
    turn();
    EXPECT_TRUE(bar.undoAction()->isEnabled());
    EXPECT_FALSE(bar.redoAction()->isEnabled());

    // A blank 20x10 canvas counts as an open document, so the document-bound actions and the
    // picker enable; the picker must also stay no wider than 220 px.
    app.editor->createBlankCanvas(20, 10, true);
    turn();
    for (QAction* a : {bar.saveAction(), bar.exportAction(), bar.rotateLeftAction()}) EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(bar.viewModePicker()->isEnabled());
    EXPECT_LE(bar.viewModePicker()->maximumWidth(), 220);
}

TEST(MainToolbar, ControlsDriveTheRootState) {
    AppViewModel app;
    MainToolbar bar(app);
    // Save is enabled by hand because no document is open here; triggering it is expected only to
    // raise the editor screen's showSaveDialog flag.
    bar.saveAction()->setEnabled(true);
    bar.saveAction()->trigger();
    EXPECT_TRUE(app.editorScreen().showSaveDialog.get());

    // The toggle is checked against whatever value the model starts with, so the test holds for
    // either default: one trigger flips it and a second restores it.
    const bool before = app.isInspectorVisible.get();
    app.selectedModule = AppModule::design;
    bar.inspectorAction()->trigger();
    EXPECT_EQ(app.isInspectorVisible.get(), !before);
    bar.inspectorAction()->trigger();
    EXPECT_EQ(app.isInspectorVisible.get(), before);

    // Even with a canvas, view-mode button 0 is off while the design module is selected. On the
    // editor module, index 0 is Fit, 2 is 1:1, and 1 must track CanvasViewMode::fill when that is
    // set elsewhere.
    app.editor->createBlankCanvas(20, 10, true);
    turn();
    EXPECT_FALSE(bar.viewModeButton(0)->isEnabled()) << "no photo on the design page";
    app.selectedModule = AppModule::editor;
    turn();
    EXPECT_EQ(bar.viewModeButton(0)->text(), QStringLiteral("Fit"));
    EXPECT_EQ(bar.viewModeButton(2)->text(), QStringLiteral("1:1"));
    bar.viewModeButton(2)->click();
    EXPECT_EQ(app.editorScreen().canvasViewMode.get(), CanvasViewMode::actual);
    app.editorScreen().canvasViewMode = CanvasViewMode::fill;
    turn();
    EXPECT_TRUE(bar.viewModeButton(1)->isChecked()) << "the picker follows changes made elsewhere";
}

// Rotation goes through the command registry, as the toolbar does. One left turn swaps 30x20 to
// 20x30 and resets the 0.8 exposure to default adjustments. Three more turns give 30x20 again,
// with the source extent back at origin 0,0.
TEST(MainToolbar, FourLeftTurnsRestoreThePictureWithFourUndoSteps) {
    AppViewModel app;
    ImageEditorViewModel& e = *app.editor;
    e.createBlankCanvas(30, 20, true);
    e.adjustments.mutate([](ColorAdjustments& a) { a.exposure = 0.8; });
    app.registries().commands.run(CommandID::rotateLeft);
    EXPECT_EQ(e.imagePixelSize(), QSizeF(20, 30));
    EXPECT_EQ(e.adjustments.get(), ColorAdjustments()) << "adjustments are dropped, not applied to the turn";
    for (int i = 0; i < 3; ++i) app.registries().commands.run(CommandID::rotateLeft);
    EXPECT_EQ(e.imagePixelSize(), QSizeF(30, 20));
    EXPECT_EQ(e.currentSourceImage()->extent().x, 0);
    EXPECT_EQ(e.currentSourceImage()->extent().y, 0);
    // Undoes until history runs out, capped at 10 steps so the loop stops even if canUndo never
    // clears; the four turns must account for at least four steps.
    int steps = 0;
    while (e.canUndo.get() && steps < 10) {
        e.undo();
        ++steps;
    }
    EXPECT_GE(steps, 4);
}

TEST(MainToolbar, EverySymbolTheEditorChromeNamesResolves) {
    // Fixed toolbar symbol names, plus the systemImage name of every case of the three enums, must
    // each resolve through SymbolIcons.
    QStringList names = {"folder", "square.and.arrow.down", "square.and.arrow.up", "rotate.left",
                         "arrow.uturn.backward", "arrow.uturn.forward", "sidebar.right", "gearshape", "xmark"};
    for (EditorCategory c : allCases<EditorCategory>()) names << systemImage(c);
    for (FigureDrawTool t : allCases<FigureDrawTool>()) names << systemImage(t);
    for (AppModule m : allCases<AppModule>()) names << systemImage(m);
    for (const QString& n : names) EXPECT_TRUE(SymbolIcons::resolves(n)) << n.toStdString();
}

// Rows follow AppModule's integer order: 14 rows from Viewer to Library, starting on editor.
// Picking a row writes the model at once, while a model change reaches the list only after the
// event loop runs.
TEST(SidebarView, RowsAreTheModulesAndTheSelectionIsBound) {
    AppViewModel app;
    SidebarView list(Binding<AppModule>::to(app.selectedModule, &app));
    ASSERT_EQ(list.count(), 14);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Viewer"));
    EXPECT_EQ(list.item(13)->text(), QStringLiteral("Library"));
    EXPECT_EQ(list.currentRow(), int(AppModule::editor));

    list.setCurrentRow(int(AppModule::gifCreator));
    EXPECT_EQ(app.selectedModule.get(), AppModule::gifCreator);
    app.selectedModule = AppModule::batch;
    turn();
    EXPECT_EQ(list.currentRow(), int(AppModule::batch));
}

TEST(MainToolbar, ScreenshotBesideTheSidebar) {
    AppViewModel app;
    app.editor->createBlankCanvas(20, 10, true);
    // The host owns the sidebar and toolbar through parenting. The sidebar is pinned to 180 px,
    // and the bar takes the remaining stretch, aligned to the top.
    QWidget host;
    host.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    host.setPalette(DarkAppearance::palette());
    auto* row = new QHBoxLayout(&host);
    auto* list = new SidebarView(Binding<AppModule>::to(app.selectedModule, &app), &host);
    list->setFixedWidth(180);
    row->addWidget(list);
    auto* bar = new MainToolbar(app, &host);
    row->addWidget(bar, 1, Qt::AlignTop);
    host.resize(1100, 420);
    host.show();
    turn();
    // The screenshots folder is created first; save() returns false if the file cannot be written,
    // and the test fails on that.
    QDir().mkpath(TestPaths::buildDir() + QStringLiteral("/screenshots"));
    const QImage shot = host.grab().toImage();
    EXPECT_TRUE(shot.save(TestPaths::buildDir() + QStringLiteral("/screenshots/main-toolbar-sidebar.png")));
}

}  // namespace
