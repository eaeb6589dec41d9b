/*
 * Drives ContentView, the app's top-level view, over a fresh AppViewModel on a manual clock,
 * through its module bar, bottom action bar, sheet host and drop handling. Tests switch modules
 * and check which view is built, press bar buttons and read the status line and button states,
 * raise each sheet flag and check that the host presents and lowers it, and feed mime data and
 * drag events to see which drops open files. Model changes reach the widgets only after the event
 * loop turns, so nearly every step is followed by turn().
 */
#include "app/core/AppSettings.h"
#include "app/core/KVTheme.h"
#include "app/design/view/DesignModuleView.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/BottomActionBar.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/core/AppActions.h"
#include "app/shell/ContentView.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/core/widgets/EmptyModuleArea.h"
#include "app/shell/ImageDropDelegate.h"
#include "app/library/view/LibraryHubView.h"
#include "app/studio3d/view/Studio3DModuleView.h"
#include "app/viewer/view/ViewerModuleView.h"
#include "app/grabber/view/GrabPhotosModuleView.h"
#include "app/gif/view/GIFModuleView.h"
#include "app/editor/panels/EditorSheets.h"
#include "app/core/registry/AppRegistries.h"
#include "app/batch/ops/BatchModel.h"
#include "app/collage/ops/CollageModel.h"
#include "app/batch/view/BatchModuleView.h"
#include "app/cutout/ops/CutOutModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/collage/view/CollageModuleView.h"
#include "app/combine/view/CombineModuleView.h"
#include "app/cutout/view/CutOutModuleView.h"
#include "app/design/view/DesignModuleView.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/formats/view/FormatsModuleView.h"
#include "app/print/view/PrintLabView.h"
#include "app/toolshome/view/ToolsModuleView.h"
#include "app/shell/TopModuleBar.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "platform/ui/SheetHost.h"
#include "app/editor/geometry/CropPart.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/vision/VisionPart.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Runs four event-loop passes so refreshes queued by model changes have happened before the next
// check; the refresh-count test relies on one turn giving one refresh.
void turn() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

// A window over a fresh root object on a test clock.
struct Window {
    // clock is declared before app so it exists when app takes its address, and view comes after
    // app for the same reason.
    ManualClock clock;
    // nextPick is what the open panel returns; left empty, the panel acts as cancelled. panelShown
    // counts each time the panel is asked for.
    std::optional<QUrl> nextPick;
    int panelShown = 0;
    AppViewModel app{AppViewModel::Options{.clock = &clock, .openPanel = [this] {
                                               ++panelShown;
                                               return nextPick;
                                           }}};
    ContentView view{app};
    Window() {
        // The stored rulers default is removed so a value saved by an earlier run does not set the
        // rulers' starting state; the fixed 1380×860 size gives the bar and the palette a layout.
        UserDefaults::standard().remove(QString::fromLatin1(AppSettings::Key::showRulersDefault));
        view.resize(1380, 860);
        view.show();
        turn();
    }
    BottomActionBar& bar() { return *view.actionBar(); }
    // Clicks a bar button looked up by its title; as a void helper, its ASSERT only leaves the
    // helper.
    void click(const QString& title) {
        SymbolButton* b = bar().button(title);
        ASSERT_TRUE(b) << title.toStdString();
        b->click();
        turn();
    }
};

}  // namespace

// A presentedIndex of -1 means no sheet is up among the eleven the host holds; the pixel size
// label must be hidden, not merely blank.
TEST(ContentView, StartsInTheEditorWithNoSheetAndNoDropFrame) {
    Window w;
    EXPECT_EQ(w.view.shownModule(), AppModule::editor);
    EXPECT_EQ(w.view.sheetHost()->presentedIndex(), -1);
    EXPECT_EQ(w.view.sheetHost()->sheetCount(), 11);
    EXPECT_FALSE(w.view.isDropTargeted());
    EXPECT_FALSE(w.view.findChild<QWidget*>("dropFrame")->isVisible());
    EXPECT_EQ(w.bar().statusLine(), "Ready");
    EXPECT_FALSE(w.bar().button("Undo")->isEnabled());
    EXPECT_FALSE(w.bar().button("Redo")->isEnabled());
    EXPECT_FALSE(w.bar().button("Redo+")->isEnabled());
    EXPECT_TRUE(w.bar().pixelLabel().isEmpty());
    EXPECT_FALSE(w.view.findChild<QLabel*>("pixelSize")->isVisible()) << "absent, not an empty text";
    EXPECT_FALSE(w.bar().button("Return to GIF")->isVisible());
}

// For each module, the palette flag is cleared first, so only the toolsHome click can raise it.
// Each branch checks the view type built for that module and that the palette stays closed; the
// library hub must start on tab 0 with a single Stickers segment. A module in no named branch must
// get an EmptyModuleArea that carries that module.
TEST(ContentView, EveryModuleButtonShowsItsModuleAndOnlyToolsOpensThePalette) {
    Window w;
    for (AppModule m : allCases<AppModule>()) {
        SCOPED_TRACE(rawValue(m).toStdString());
        w.app.editorScreen().showToolsPalette = false;
        turn();
        w.view.moduleBar()->buttonFor(m)->click();
        turn();
        EXPECT_EQ(w.app.selectedModule(), m);
        EXPECT_EQ(w.view.shownModule(), m);
        QWidget* v = w.view.moduleView();
        ASSERT_TRUE(v);
        if (m == AppModule::toolsHome) {
            EXPECT_TRUE(qobject_cast<ToolsModuleView*>(v));
            EXPECT_TRUE(w.app.editorScreen().showToolsPalette());
            EXPECT_EQ(w.view.sheetHost()->sheet(w.view.sheetHost()->presentedIndex()).name, "toolsPalette");
        } else if (m == AppModule::batch || m == AppModule::collage || m == AppModule::combine ||
                   m == AppModule::cutOut) {
            const bool ownView = qobject_cast<BatchModuleView*>(v) || qobject_cast<CollageModuleView*>(v) ||
                                 qobject_cast<CombineModuleView*>(v) || qobject_cast<CutOutModuleView*>(v);
            EXPECT_TRUE(ownView);
            EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        } else if (m == AppModule::editor) {
            EXPECT_TRUE(qobject_cast<EditorWorkspaceView*>(v));
            EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        } else if (m == AppModule::gifCreator) {
            EXPECT_TRUE(qobject_cast<GIFModuleView*>(v));
            EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        } else if (m == AppModule::studio3D) {
            EXPECT_TRUE(qobject_cast<Studio3DModuleView*>(v));
            EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        } else if (m == AppModule::library) {
            auto* hub = qobject_cast<LibraryHubView*>(v);
            ASSERT_TRUE(hub);
            EXPECT_EQ(hub->tab(), 0);
            EXPECT_EQ(hub->segments()->segments(), QStringList{"Stickers"});
            EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        } else if (m == AppModule::grabPhotos) {
            EXPECT_TRUE(qobject_cast<GrabPhotosModuleView*>(v));
            EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        } else if (m == AppModule::viewer) {
            EXPECT_TRUE(qobject_cast<ViewerModuleView*>(v));
            EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        } else if (m == AppModule::design) {
            EXPECT_TRUE(qobject_cast<DesignModuleView*>(v));
            EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        } else if (m == AppModule::formats) {
            EXPECT_TRUE(qobject_cast<FormatsModuleView*>(v));
            EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        } else if (m == AppModule::printLab) {
            EXPECT_TRUE(qobject_cast<PrintLabView*>(v));
            EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        } else {
            auto* empty = qobject_cast<EmptyModuleArea*>(v);
            ASSERT_TRUE(empty);
            EXPECT_EQ(empty->module(), m);
            EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        }
    }
    // Choosing the tools module again while it is shown opens nothing.
    w.app.selectedModule = AppModule::toolsHome;
    turn();
    w.app.editorScreen().showToolsPalette = false;
    turn();
    w.view.moduleBar()->buttonFor(AppModule::toolsHome)->click();
    turn();
    EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
    // The gear opens the settings; it does not switch modules.
    bool settingsAsked = false;
    // The settings handler is swapped for one that sets a local flag and is reset to empty
    // afterwards; otherwise a later call would run a lambda that refers to a local that no longer
    // exists.
    AppActions::setShowSettingsWindowHandler([&settingsAsked] { settingsAsked = true; });
    const AppModule before = w.app.selectedModule();
    w.view.moduleBar()->gearButton()->click();
    turn();
    AppActions::setShowSettingsWindowHandler({});
    EXPECT_TRUE(settingsAsked);
    EXPECT_EQ(w.app.selectedModule(), before);
}

// A factory registered for batch replaces its view as soon as the module is selected. After
// unregistering, the module is switched away and back so the view is built again, and the view
// falls back to EmptyModuleArea.
TEST(ContentView, ARegisteredViewReplacesTheEmptyArea) {
    Window w;
    w.app.registries().modules.registerView(AppModule::batch, [](QWidget* parent) {
        auto* v = new QWidget(parent);
        v->setObjectName("batchView");
        return v;
    });
    w.app.selectedModule = AppModule::batch;
    EXPECT_EQ(w.view.moduleView()->objectName(), "batchView");
    w.app.registries().modules.unregisterView(AppModule::batch);
    w.app.selectedModule = AppModule::viewer;
    w.app.selectedModule = AppModule::batch;
    EXPECT_TRUE(qobject_cast<EmptyModuleArea*>(w.view.moduleView()));
}

// Walks the bar buttons. Original only sets compareOriginal while Compare toggles it; Rulers
// toggles the ruler flag and tints its button with the accent colour; Circuit moves to design with
// the resistor armed but keeps a part armed beforehand; More opens the palette; Save is disabled
// on the design page.
TEST(BottomActionBar, ButtonsWriteTheirStatusTexts) {
    Window w;
    w.click("Original");
    EXPECT_TRUE(w.app.editorScreen().compareOriginal());
    EXPECT_EQ(w.bar().statusLine(), "Showing ORIGINAL (hold Compare to toggle)");
    w.click("Original");
    EXPECT_TRUE(w.app.editorScreen().compareOriginal()) << "pressing Original again keeps the original shown";
    w.click("Compare");
    EXPECT_FALSE(w.app.editorScreen().compareOriginal());
    EXPECT_EQ(w.bar().statusLine(), "Compare: EDITED");
    // The second Compare flips back to the original, so each press of Compare toggles.
    w.click("Compare");
    EXPECT_EQ(w.bar().statusLine(), "Compare: ORIGINAL");

    w.click("Rulers");
    EXPECT_TRUE(w.app.editorScreen().showCanvasRulers());
    EXPECT_TRUE(w.bar().rulersOn());
    EXPECT_EQ(w.bar().button("Rulers")->style().color, KVTheme::accent());
    EXPECT_EQ(w.bar().statusLine(), "Rulers on (image pixels)");
    w.click("Rulers");
    EXPECT_EQ(w.bar().statusLine(), "Rulers off");
    EXPECT_FALSE(w.bar().rulersOn());
    // Switched from elsewhere (menu, settings): the button follows.
    w.app.editorScreen().showCanvasRulers = true;
    turn();
    EXPECT_TRUE(w.bar().rulersOn());

    w.click("Circuit");
    EXPECT_EQ(w.app.selectedModule(), AppModule::design);
    EXPECT_EQ(w.app.design->tools().circuitTool(), CircuitKind::resistor);
    EXPECT_EQ(w.bar().statusLine(), QStringLiteral("Design \u00B7 circuit toolbox"));
    // With a part already armed, Circuit leaves it armed.
    w.app.design->selectCircuitTool(CircuitKind::led);
    w.click("Circuit");
    EXPECT_EQ(w.app.design->tools().circuitTool(), CircuitKind::led);

    w.click("More");
    EXPECT_TRUE(w.app.editorScreen().showToolsPalette());
    // The palette is closed on the model; Save is disabled while the design module is shown and
    // enabled back in the editor, where a click raises the save dialog flag.
    w.app.editorScreen().showToolsPalette = false;
    EXPECT_FALSE(w.bar().button("Save")->isEnabled()) << "the design page has no photo to save";
    w.app.selectedModule = AppModule::editor;
    QCoreApplication::processEvents();
    w.click("Save");
    EXPECT_TRUE(w.app.editorScreen().showSaveDialog());
}

// refreshCount counts bar refreshes. Changes to values the bar does not watch, such as zoom and
// the straighten draft, plus setting statusText to the empty value it already holds, cause none.
// Two watched changes in one turn, status and canRedo, cause exactly one, before + 1.
TEST(BottomActionBar, MirrorsRefreshOnlyWhenAnObservedValueChanges) {
    Window w;
    const int before = w.bar().refreshCount();
    w.app.editor->statusText = QString();
    w.app.editorScreen().zoomScale = 3.0;
    w.app.editor->crop().straightenDraftDegrees = 12.0;
    turn();
    EXPECT_EQ(w.bar().refreshCount(), before) << "none of the six observed values moved";

    w.app.editor->statusText = QStringLiteral("Opened a.jpg");
    w.app.editor->canRedo = true;
    turn();
    EXPECT_EQ(w.bar().refreshCount(), before + 1) << "one refresh per event-loop turn";
    EXPECT_EQ(w.bar().statusLine(), "Opened a.jpg");
    EXPECT_TRUE(w.bar().button("Redo")->isEnabled());
    EXPECT_TRUE(w.bar().button("Redo+")->isEnabled());
    EXPECT_FALSE(w.bar().button("Undo")->isEnabled());

    // An empty status makes the bar fall back to Ready.
    w.app.editor->statusText = QString();
    turn();
    EXPECT_EQ(w.bar().statusLine(), "Ready");

    // Setting a GIF return index makes the Return to GIF button visible.
    w.app.gifEditReturnIndex = std::optional<qint64>(2);
    turn();
    EXPECT_TRUE(w.bar().gifReturn());
    EXPECT_TRUE(w.bar().button("Return to GIF")->isVisible());
}

// The status line is per module. Modules with a status of their own show that model's text and
// follow it while on screen; others start at Ready, show editor messages written while they are
// up, and keep them after being left.
TEST(BottomActionBar, TheStatusLineBelongsToTheModuleOnScreen) {
    Window w;
    // show switches the module, turns the loop and returns the bar's line.
    const auto show = [&w](AppModule m) {
        w.app.selectedModule = m;
        turn();
        return w.bar().statusLine();
    };
    w.app.editor->statusText = QStringLiteral("History step \u2014 undo (0 remaining)");
    turn();
    EXPECT_EQ(w.bar().statusLine(), QStringLiteral("History step \u2014 undo (0 remaining)"));

    // Each module with a status of its own shows it, not the editor's last message.
    EXPECT_EQ(show(AppModule::design), w.app.design->statusText());
    EXPECT_EQ(show(AppModule::studio3D), w.app.studio3D->statusText());
    EXPECT_EQ(show(AppModule::cutOut), w.app.cutOut().status());
    EXPECT_EQ(show(AppModule::batch), w.app.batch().message());
    w.app.design->statusText = QStringLiteral("Rectangle added");
    EXPECT_EQ(show(AppModule::design), "Rectangle added");
    w.app.cutOut().status = QStringLiteral("Mask cleared");
    EXPECT_EQ(show(AppModule::cutOut), "Mask cleared");
    w.app.cutOut().status = QStringLiteral("Mask cut applied");
    turn();
    EXPECT_EQ(w.bar().statusLine(), "Mask cut applied") << "follows while on screen";

    // A module without one starts at "Ready" and keeps what was said while it showed.
    EXPECT_EQ(show(AppModule::viewer), "Ready");
    w.app.editor->statusText = QStringLiteral("Could not open a.jpg");
    turn();
    EXPECT_EQ(w.bar().statusLine(), "Could not open a.jpg");
    EXPECT_EQ(show(AppModule::library), "Ready") << "leaving a module leaves its status behind";
    EXPECT_EQ(show(AppModule::viewer), "Could not open a.jpg");

    // FormatsModel is found as a child of the app model; its message is kept across leaving and
    // returning to the formats module.
    auto* formats = w.app.findChild<FormatsModel*>();
    ASSERT_TRUE(formats);
    formats->message = QStringLiteral("Saved tray.stl");
    EXPECT_EQ(show(AppModule::formats), "Saved tray.stl");
    EXPECT_EQ(show(AppModule::collage), w.app.collage().message());
    EXPECT_EQ(show(AppModule::formats), "Saved tray.stl") << "the formats status survives leaving it";

    // Coming back shows the module's own status as it now reads.
    EXPECT_EQ(show(AppModule::editor), "Could not open a.jpg");
    w.app.editor->statusText = QStringLiteral("Opened b.jpg");
    EXPECT_EQ(show(AppModule::design), "Rectangle added");
    EXPECT_EQ(show(AppModule::editor), "Opened b.jpg");
}

// With nextPick empty the panel is shown once and nothing opens, so the module and the batch
// status stay. The second pick names a file that does not exist: zoom 2.0 and the batch module are
// kept, yet the failed open's message reaches the bar's line.
TEST(BottomActionBar, OpenGoesThroughThePanelAndACancelChangesNothing) {
    Window w;
    w.app.selectedModule = AppModule::batch;
    w.app.editorScreen().zoomScale = 2.0;
    w.click("Open");
    EXPECT_EQ(w.panelShown, 1);
    EXPECT_EQ(w.app.selectedModule(), AppModule::batch);
    EXPECT_EQ(w.bar().statusLine(), w.app.batch().message()) << "the batch module's own status";

    // A file the editor cannot read keeps module and zoom; the status names it.
    w.nextPick = QUrl::fromLocalFile(QDir::homePath() + "/broken.jpg");
    w.click("Open");
    EXPECT_EQ(w.app.selectedModule(), AppModule::batch);
    EXPECT_EQ(w.app.editorScreen().zoomScale(), 2.0);
    EXPECT_EQ(w.bar().statusLine(), "Could not open broken.jpg");
}

// Raising each flag in turn must present the sheet at the same index as in this list, which is the
// host's attach order. Rejecting the dialog must clear that flag and leave nothing presented; the
// list holds eleven entries, matching sheetCount.
TEST(ContentView, SheetsFollowTheirFlagsAndAnyCloseLowersThem) {
    Window w;
    SheetHost& host = *w.view.sheetHost();
    struct Case {
        const char* name;
        Published<bool>* flag;
    };
    const Case cases[] = {
        {"saveDialog", &w.app.editorScreen().showSaveDialog},          {"toolsPalette", &w.app.editorScreen().showToolsPalette},
        {"toolHelp", &w.app.editorScreen().showToolHelp},              {"rename", &w.app.editorScreen().showRenameSheet},
        {"symbolsPicker", &w.app.editorScreen().showSymbolsPicker},    {"saveTemplate", &w.app.editorScreen().showSaveTemplateSheet},
        {"loadTemplate", &w.app.editorScreen().showLoadTemplateSheet}, {"ocrResults", &w.app.editor->vision().showOCREditSheet},
        {"straighten", &w.app.editor->crop().showStraightenSheet}, {"grokImagine", &w.app.showGrokImagine},
        {"privacyPolicy", &w.app.showPrivacyPolicy},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        *cases[i].flag = true;
        turn();
        ASSERT_EQ(host.presentedIndex(), i) << "attached in the documented order";
        EXPECT_EQ(host.sheet(i).name, cases[i].name);
        ASSERT_TRUE(host.presentedDialog());
        EXPECT_TRUE(host.presentedDialog()->isVisible());
        host.presentedDialog()->reject();  // the system's cancel
        turn();
        EXPECT_FALSE(cases[i].flag->get());
        EXPECT_EQ(host.presentedIndex(), -1);
    }
}

// The Tools palette is part of the view, under the module bar: no window
// manager can place it over the bar. Its close button and Escape close it.
TEST(ContentView, TheToolsPaletteLivesUnderTheModuleBarAndCloses) {
    // For both close routes, the palette is a child widget of the view and not a window, lies at
    // or below the module bar's bottom edge, and lies inside the view's rectangle.
    Window w;
    for (const char* how : {"close button", "Escape"}) {
        SCOPED_TRACE(how);
        w.app.editorScreen().showToolsPalette = true;
        turn();
        QDialog* palette = w.view.sheetHost()->presentedDialog();
        ASSERT_TRUE(palette);
        EXPECT_FALSE(palette->isWindow());
        EXPECT_EQ(palette->parentWidget(), &w.view);
        EXPECT_TRUE(palette->isVisible());
        EXPECT_GE(palette->geometry().top(), w.view.moduleBar()->geometry().bottom());
        EXPECT_TRUE(w.view.rect().contains(palette->geometry()));
        // Escape is delivered straight to the palette with sendEvent, so keyboard focus does not
        // matter; the close button is found by its object name.
        if (std::string(how) == "Escape") {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(palette, &esc);
        } else {
            auto* close = palette->findChild<QPushButton*>("tools.close");
            ASSERT_TRUE(close);
            close->click();
        }
        turn();
        EXPECT_FALSE(w.app.editorScreen().showToolsPalette());
        EXPECT_EQ(w.view.sheetHost()->presentedIndex(), -1);
    }
}

// The help sheet shows the title and body set on the editor screen, and OK lowers its flag. The
// picker holds 40 symbols, each on a button named symbol. followed by the character; a click
// appends the symbol to the text overlay, reports it and closes the sheet.
TEST(ContentView, ToolHelpAndSymbolsPickerSheetsAct) {
    Window w;
    w.app.editorScreen().toolHelpTitle = QStringLiteral("Clone Stamp");
    w.app.editorScreen().toolHelpBody = QStringLiteral("Alt-click to set the source.");
    w.app.editorScreen().showToolHelp = true;
    turn();
    QDialog* help = w.view.sheetHost()->presentedDialog();
    ASSERT_TRUE(help);
    QStringList texts;
    for (auto* l : help->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Clone Stamp"));
    EXPECT_TRUE(texts.contains("Alt-click to set the source."));
    for (auto* b : help->findChildren<QPushButton*>())
        if (b->text() == "OK") b->click();
    turn();
    EXPECT_FALSE(w.app.editorScreen().showToolHelp());

    w.app.editorScreen().showSymbolsPicker = true;
    turn();
    QDialog* picker = w.view.sheetHost()->presentedDialog();
    ASSERT_TRUE(picker);
    EXPECT_EQ(EditorSheets::pickerSymbols().size(), 40);
    const QString heart = QString(QChar(0x2665));
    // The heart button is looked up by its object name, so its label text plays no part.
    auto* b = picker->findChild<QPushButton*>(QStringLiteral("symbol.") + heart);
    ASSERT_TRUE(b);
    b->click();
    turn();
    EXPECT_EQ(w.app.editor->text().textOverlay().text, QStringLiteral("Text") + heart);
    EXPECT_FALSE(w.app.editorScreen().showSymbolsPicker());
    EXPECT_EQ(w.app.editor->statusText(), QStringLiteral("Inserted ") + heart);
    EXPECT_EQ(w.view.sheetHost()->presentedIndex(), -1);
}

// offersAcceptedType accepts image data and URLs, web ones included, but not plain text. Entering
// and leaving toggle a drop frame that lets mouse events through; performDrop opens only local
// files and sends the first of several URLs to the editor.
TEST(ImageDropDelegate, OpensOnlyDroppedLocalFiles) {
    Window w;
    ImageDropDelegate& drop = w.view.dropDelegate();

    QMimeData imageOnly;
    imageOnly.setImageData(QImage(4, 4, QImage::Format_ARGB32));
    QMimeData web;
    web.setUrls({QUrl("https://example.com/cat.jpg")});
    QMimeData textOnly;
    textOnly.setText("hello");
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QDir::homePath() + "/dropped.png"), QUrl::fromLocalFile("/tmp/second.png")});

    EXPECT_TRUE(ImageDropDelegate::offersAcceptedType(&imageOnly));
    EXPECT_TRUE(ImageDropDelegate::offersAcceptedType(&web));
    EXPECT_FALSE(ImageDropDelegate::offersAcceptedType(&textOnly));

    drop.dropEntered();
    EXPECT_TRUE(w.view.isDropTargeted());
    EXPECT_TRUE(w.view.findChild<QWidget*>("dropFrame")->isVisible());
    EXPECT_TRUE(w.view.findChild<QWidget*>("dropFrame")->testAttribute(Qt::WA_TransparentForMouseEvents));
    drop.dropExited();
    EXPECT_FALSE(w.view.isDropTargeted());

    w.app.editor->statusText = QStringLiteral("before");
    // Image data and a web URL are offered types, but performDrop refuses them, clears the
    // targeted state and leaves the status as it was.
    for (QMimeData* ignored : {&imageOnly, &web}) {
        drop.dropEntered();
        EXPECT_FALSE(drop.performDrop(ignored));
        EXPECT_FALSE(w.view.isDropTargeted());
        EXPECT_EQ(w.app.editor->statusText(), "before") << "nothing opened";
    }
    w.app.selectedModule = AppModule::collage;
    // The dropped file does not exist, so the open fails with a message naming the first file, and
    // the collage module stays.
    EXPECT_TRUE(drop.performDrop(&file));
    EXPECT_EQ(w.app.editor->statusText(), "Could not open dropped.png") << "the first file goes to the editor";
    EXPECT_EQ(w.app.selectedModule(), AppModule::collage) << "a file the editor cannot read keeps the module";
}

// openURL sends the file to the editor; a missing file sets the failure status and keeps the
// viewer module.
TEST(ContentView, OpenedURLsGoToTheEditor) {
    Window w;
    w.app.selectedModule = AppModule::viewer;
    w.view.openURL(QUrl::fromLocalFile(QDir::homePath() + "/missing.heic"));
    EXPECT_EQ(w.app.editor->statusText(), "Could not open missing.heic");
    EXPECT_EQ(w.app.selectedModule(), AppModule::viewer);
}

// Drag enter and move events carrying a local image URL are accepted and set to CopyAction even
// though Move is also offered; text is refused and shows no drop frame. A leave event and a turn
// end each case before the next one.
TEST(ContentView, TakesOnlyImageDragsAsCopies) {
    Window w;
    QMimeData image;
    image.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/photo.png"))});
    QMimeData text;
    text.setText(QStringLiteral("not a picture"));
    const QPoint at(200, 200);
    const struct {
        const char* name;
        const QMimeData* mime;
        bool accepted;
    } cases[] = {{"image", &image, true}, {"text", &text, false}};
    for (const auto& c : cases) {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, c.mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w.view, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.name;
        EXPECT_EQ(w.view.isDropTargeted(), c.accepted) << c.name << ": the drop frame shows only for an image";
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, c.mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w.view, &move);
        EXPECT_EQ(move.isAccepted(), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << c.name;
            EXPECT_EQ(move.dropAction(), Qt::CopyAction) << c.name;
        }
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&w.view, &leave);
        turn();
    }
}
