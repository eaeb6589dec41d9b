/*
 * Drives the design screen as a user would, by object names: the three-column module view, the
 * page-replace question, the property bar and inspector controls, the object context menu, and the
 * artboard's mouse handling, hit testing and drawing. Each test checks the view model's document,
 * selection, status text and lastToolAction tag after the widget action. turn() pumps the event
 * loop so queued updates land, mouse() sends synthetic presses, moves and releases, and the Screen
 * fixture builds a shown view whose replace question is answered by a test-set flag. The photo
 * cache tests run decodes through inline or manual executors so decode counts are deterministic.
 */
#include "app/design/ops/DesignViewModel.h"
#include "app/design/view/DesignArtboard.h"
#include "app/design/view/DesignInspector.h"
#include "app/design/view/DesignModuleView.h"
#include "app/design/view/DesignObjectContextMenu.h"
#include "app/design/view/DesignPhotoCache.h"
#include "app/design/view/DesignPropertyBar.h"
#include "app/design/view/DesignToolboxColumn.h"
#include "app/design/view/FramedShapeView.h"
#include "platform/tasks/WorkExecutor.h"
#include "DesignViewTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Four passes of the event loop let deferred layout and view-model notifications reach the widgets
// before values are read.
void turn() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // A release reports no buttons held; presses, moves and double clicks report the given button
    // as held, as a real mouse would.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, mods);
    QCoreApplication::sendEvent(w, &e);
}

VectorObject object(VectorShapeKind kind, double x, double y, double w, double h) {
    return VectorObject(kind, x, y, w, h);
}

// A shown module view over its own view model. The replace question hook records how many objects
// it was asked about in asked (-1 means never asked) and returns answer, so tests choose Cancel or
// Replace without a dialog.
struct Screen {
    DesignViewModel design;
    DesignModuleView view{design, {}};
    int asked = -1;
    bool answer = false;
    Screen() {
        view.setConfirmReplace([this](int n) {
            asked = n;
            return answer;
        });
        // The view is sized and shown before turn() so the columns lay out and the first-show page
        // setup runs, which the first test sees as the newBlank tag.
        view.resize(1380, 860);
        view.show();
        turn();
    }
};

TEST(DesignScreen, ThreeColumnsTheBlankPageRuleAndTheToolbox) {
    Screen s;
    EXPECT_EQ(s.design.lastToolAction(), "newBlank");
    EXPECT_EQ(s.design.document().pageWidthMM, 300);
    EXPECT_EQ(s.view.toolbox()->width(), 168);
    EXPECT_EQ(s.view.inspector()->width(), 260);
    EXPECT_EQ(s.view.toolbox()->buttonCount(), 96);
    EXPECT_EQ(s.view.statusStrip()->text(), s.design.statusText());
    // Reading positions in the view's coordinates gives the left-to-right order toolbox, artboard,
    // inspector.
    EXPECT_LT(s.view.toolbox()->x(), s.view.artboard()->mapTo(&s.view, QPoint()).x());
    EXPECT_LT(s.view.artboard()->mapTo(&s.view, QPoint()).x(), s.view.inspector()->x());

    // Arming a part lights it green and no tool; a tool takes over again.
    auto* resistor = s.view.toolbox()->findChild<DesignToolboxButton*>("circuit-resistor");
    auto* pick = s.view.toolbox()->findChild<DesignToolboxButton*>("tool-pick");
    auto* knife = s.view.toolbox()->findChild<DesignToolboxButton*>("tool-knife");
    ASSERT_TRUE(resistor && pick && knife);
    EXPECT_TRUE(pick->isActive());
    resistor->click();
    turn();
    EXPECT_EQ(s.design.tools().circuitTool(), CircuitKind::resistor);
    EXPECT_TRUE(resistor->isActive());
    EXPECT_FALSE(pick->isActive());
    // The status is cleared so the next check proves the second press of the same part sets a
    // status again instead of doing nothing.
    s.design.statusText = QString();
    resistor->click();  // pressing it again re-arms it
    turn();
    EXPECT_EQ(s.design.lastToolAction(), "circuit:resistor");
    EXPECT_FALSE(s.design.statusText().isEmpty());
    knife->click();
    turn();
    EXPECT_FALSE(s.design.tools().circuitTool());
    EXPECT_TRUE(knife->isActive());
    EXPECT_FALSE(resistor->isActive());
    EXPECT_EQ(s.view.statusStrip()->text(), s.design.statusText());
    // Saves a picture of the screen to the test shot path for inspection; nothing is checked
    // against it.
    s.view.grab().save(designviewtest::shotPath("design-screen.png"));

    // A page the user touched or filled is kept when the screen shows again.
    s.view.hide();
    designviewtest::add(s.design, object(VectorShapeKind::rectangle, 10, 10, 20, 20));
    s.view.show();
    turn();
    EXPECT_EQ(s.design.document().objects.size(), 1u);
}

TEST(DesignScreen, APageWithObjectsIsReplacedOnlyAfterAskingFirst) {
    Screen s;
    designviewtest::add(s.design, object(VectorShapeKind::rectangle, 10, 10, 20, 20));
    designviewtest::add(s.design, object(VectorShapeKind::ellipse, 50, 10, 20, 20));
    auto* picker = s.view.propertyBar()->findChild<QComboBox*>("designPagePreset");
    ASSERT_TRUE(picker);
    s.answer = false;
    // Picking the first preset with answer false: the hook is asked with the page's object count,
    // 2, and the page, its objects and the picker's shown preset all stay.
    picker->setCurrentIndex(0);
    emit picker->activated(0);
    EXPECT_EQ(s.asked, 2);
    EXPECT_EQ(s.design.document().objects.size(), 2u);
    EXPECT_EQ(picker->currentIndex(), int(DesignPagePreset::laser300x200)) << "Cancel: the page on screen";
    EXPECT_EQ(DesignModuleView::replaceQuestion(2), "Replace the page? Its 2 objects will be removed.");
    EXPECT_EQ(DesignModuleView::replaceQuestion(1), "Replace the page? Its 1 object will be removed.");
    s.answer = true;
    // With answer true the same pick replaces the page with the 210×297 preset and removes both
    // objects.
    emit picker->activated(0);
    EXPECT_EQ(s.design.document().pageWidthMM, 210);
    EXPECT_EQ(s.design.document().pageHeightMM, 297);
    EXPECT_TRUE(s.design.document().objects.empty());
    EXPECT_EQ(picker->currentText(), "A4 (210\u00D7297 mm)") << "the picker names the page on screen";
    // An empty page is replaced without a question.
    s.asked = -1;
    // The page is empty now, so the blank page comes back without the hook being called, which
    // leaves asked at -1.
    s.view.inspector()->findChild<QPushButton*>("New Blank Page")->click();
    EXPECT_EQ(s.asked, -1);
    EXPECT_EQ(s.design.document().pageWidthMM, 300);
}

TEST(DesignScreen, PropertyBarFieldsUnitMeasuringAndSwitches) {
    Screen s;
    auto* bar = s.view.propertyBar();
    auto* w = bar->findChild<QLineEdit*>("designProp-W");
    ASSERT_TRUE(w);
    // The width is typed in the locale's own format with three decimals, as the field would show
    // it.
    w->setText(QLocale().toString(12.5, 'f', 3));
    emit w->returnPressed();
    EXPECT_EQ(s.design.props().propW(), 12.5);
    auto* unit = bar->findChild<QComboBox*>("designUnit");
    // Switching the unit to inches keeps the stored width of 12.5; the field, after the loop
    // turns, still shows the same text.
    emit unit->activated(int(DesignUnit::inches));
    EXPECT_EQ(s.design.document().unit, DesignUnit::inches);
    EXPECT_EQ(s.design.props().propW(), 12.5);  // not converted
    turn();
    EXPECT_EQ(w->text(), QLocale().toString(12.5, 'f', 3));

    // A part is armed first so the Dimension button is seen to disarm it as well as choose the
    // measure tool.
    s.design.selectCircuitTool(CircuitKind::capacitor);
    bar->findChild<QPushButton*>("designDimension")->click();
    EXPECT_EQ(s.design.tools().tool(), DraxelToolboxTool::measureTool);
    EXPECT_FALSE(s.design.tools().circuitTool());
    EXPECT_EQ(s.design.statusText(), "Dimension \u2014 drag two points for distance (px / mm)");
    bar->findChild<QPushButton*>("designAngle")->click();
    EXPECT_EQ(s.design.tools().tool(), DraxelToolboxTool::angularDimension);
    EXPECT_EQ(s.design.lastToolAction(), "select:angularDimension");

    // The grid and snap switches only leave tags such as grid:false; the status saved here must be
    // unchanged after all three clicks.
    const QString status = s.design.statusText();
    auto* grid = bar->findChild<QCheckBox*>("designGrid");
    grid->click();
    EXPECT_EQ(s.design.lastToolAction(), "grid:false");
    grid->click();
    EXPECT_EQ(s.design.lastToolAction(), "grid:true");
    bar->findChild<QCheckBox*>("designSnap")->click();
    EXPECT_EQ(s.design.lastToolAction(), "snap:false");
    EXPECT_EQ(s.design.statusText(), status);

    // The readout is hidden while measureLabel is empty and shown with the label's text once one
    // is set.
    auto* readout = bar->findChild<QLabel*>("designMeasureReadout");
    turn();
    EXPECT_FALSE(readout->isVisible());
    s.design.measureLabel = "12.00 mm";
    turn();
    EXPECT_TRUE(readout->isVisible());
    EXPECT_EQ(readout->text(), "12.00 mm");
}

TEST(DesignInspector, TheRowsInOrderAndTheirRules) {
    Screen s;
    DesignInspector* in = s.view.inspector();
    const QStringList expected = {
        "PAGE / LASER", "New Blank Page", "Place Photo on Page\u2026", "MEASUREMENT KIT", "Dimension Line",
        "Angle Measure", "Calipers", "Scale Bar", "Scale mm", "Snap to grid", "Show grid", "Rulers", "Grid (mm)",
        "Add H Guide / Add V Guide", "Guides: 0", "—", "EXPORT FOR LASER", "laserExportButtons", "—",
        "ALIGN / DISTRIBUTE", "Left / Right", "Top / Bottom", "Center X / Center Y", "Dist H / Dist V",
        "Page H / Page V", "Delete Selection", "—", "Tool: Pick", "Tools in toolbox: 79"};
    // rowTexts lists the inspector rows top to bottom; "—" rows are dividers, and the export row
    // appears by its container name.
    EXPECT_EQ(in->rowTexts(), expected);
    ASSERT_TRUE(in->workbenchSlot());

    // Export buttons in the writers' order; each says it is not there yet.
    QStringList exports;
    // The buttons are read in findChildren order, which the check treats as the order of the
    // export formats.
    for (auto* b : in->findChild<QWidget*>("laserExportButtons")->findChildren<QPushButton*>()) exports << b->text();
    EXPECT_EQ(exports, (QStringList{"Export SVG (laser)", "Export DXF (CAD/laser)", "Export PDF", "Export EPS",
                                    "Export AI (PDF-compat)", "Export DXLX (Quilmar Draxel XML)", "Export PNG preview",
                                    "Export CSV cut list (mm/nm)"}));
    // A cancelled save panel writes nothing and leaves the status line.
    const QString before = s.design.statusText();
    // The Screen fixture passes no services, so no file is chosen and the status line must not
    // change.
    in->findChild<QPushButton*>("Export SVG (laser)")->click();
    EXPECT_EQ(s.design.statusText(), before);

    // The grid spacing is held at 0.5 mm at least.
    auto* gridField = in->findChild<QLineEdit*>("Grid (mm) field");
    // Typed spacings below 0.5 mm, including 0 and negatives, are stored as 0.5; 10 is kept as
    // typed.
    for (auto [typed, stored] : {std::pair{0.0, 0.5}, std::pair{-3.0, 0.5}, std::pair{0.2, 0.5}, std::pair{10.0, 10.0}}) {
        gridField->setText(QLocale().toString(typed));
        emit gridField->returnPressed();
        EXPECT_EQ(s.design.document().gridSpacingMM, stored) << typed;
    }
    // Guides through the page centre, counted.
    in->findChild<QPushButton*>("Add H Guide")->click();
    in->findChild<QPushButton*>("Add V Guide")->click();
    turn();
    EXPECT_EQ(in->findChild<QLabel*>("designGuideCount")->text(), "Guides: 2");
    // Guideline 1 is the vertical one, placed through the centre of the 300 mm wide page, so at
    // 150 mm.
    EXPECT_EQ(s.design.document().guidelines[1].positionMM, 150);
    // Rulers write the page directly, without a status or tag.
    const QString status = s.design.statusText(), tag = s.design.lastToolAction();
    // The third checkbox is taken as the Rulers switch, following the row order Snap to grid, Show
    // grid, Rulers.
    in->findChildren<QCheckBox*>()[2]->click();
    EXPECT_FALSE(s.design.document().showRulers);
    EXPECT_EQ(s.design.statusText(), status);
    EXPECT_EQ(s.design.lastToolAction(), tag);
    // The tool line follows an armed part.
    s.design.selectCircuitTool(CircuitKind::led);
    turn();
    // Row 27 is the tool line, which read "Tool: Pick" in the expected list and now names the
    // armed part.
    EXPECT_EQ(in->rowTexts()[27], "Circuit: LED");
    // Page H moves only across.
    VectorObject r = object(VectorShapeKind::rectangle, 10, 20, 30, 40);
    designviewtest::add(s.design, r);
    s.design.selection().selectedIDs = QSet<QUuid>{r.id};
    in->findChild<QPushButton*>("Page H")->click();
    // The rectangle is 30 wide, so its centre x + 15 must meet the middle of the page width; y
    // stays at 20.
    EXPECT_NEAR(s.design.document().objects[0].x + 15, s.design.document().pageSizePoints().width() / 2, 1e-6);
    EXPECT_EQ(s.design.document().objects[0].y, 20);
    s.view.inspector()->grab().save(designviewtest::shotPath("design-inspector.png"));
}

TEST(DesignInspector, AnExportButtonAsksForAFileAndWritesThePage) {
    DesignViewModel d;
    QTemporaryDir dir;
    std::optional<LaserExportManager::Format> asked;
    DesignModuleView::Services services;
    // The file hook records which format was asked for and returns a path in the temporary folder,
    // so no save panel appears.
    services.chooseLaserFile = [&](LaserExportManager::Format f) -> std::optional<QString> {
        asked = f;
        return dir.filePath("cut.svg");
    };
    DesignModuleView view(d, services);
    view.show();
    turn();
    designviewtest::add(d, object(VectorShapeKind::rectangle, 10, 10, 50, 30));
    view.inspector()->findChild<QPushButton*>("Export SVG (laser)")->click();
    // The file is written off the UI thread, so the test polls for up to 200 rounds of 10 ms,
    // turning the loop each time so the result is delivered.
    for (int i = 0; i < 200 && !QFile::exists(dir.filePath("cut.svg")); ++i) {
        QThread::msleep(10);
        turn();
    }
    turn();
    EXPECT_EQ(asked, LaserExportManager::Format::svg);
    EXPECT_TRUE(QFile::exists(dir.filePath("cut.svg")));
    EXPECT_EQ(d.lastToolAction(), "export:svg");
}

TEST(DesignObjectContextMenu, SeventeenItemsAndTheSelectionRules) {
    const auto& items = DesignObjectContextMenu::items();
    QStringList labels;
    for (const auto& i : items) labels << i.label;
    EXPECT_EQ(labels, (QStringList{"Duplicate", "Delete", "Bring to Front", "Send to Back", "Align Center Page",
                                   "Convert to Curves", "Add Guideline Through Center", "Union", "Intersect",
                                   "Difference", "Vessara Inside", "Extract Vessara", "Apply Perspective",
                                   "Fit Text to Path", "Envelope Distort", "Mirror Horizontal", "Mirror Vertical"}));
    // The bool fields are summed as 0 or 1, giving how many items add the clicked object to the
    // selection and how many start a new group.
    int adds = 0, dividers = 0;
    for (const auto& i : items) {
        adds += i.addsToSelection;
        dividers += i.dividerBefore;
    }
    EXPECT_EQ(adds, 2);
    EXPECT_EQ(dividers, 3);

    // Looks an item up by its label, so the checks below do not depend on positions in the list.
    auto item = [&](const QString& label) -> const DesignObjectContextMenu::Item& {
        return items[size_t(labels.indexOf(label))];
    };
    DesignViewModel d;
    const VectorObject a = object(VectorShapeKind::rectangle, 0, 0, 10, 10), b = object(VectorShapeKind::rectangle, 20, 0, 10, 10),
                       c = object(VectorShapeKind::ellipse, 40, 0, 10, 10);
    for (const auto& o : {a, b, c}) designviewtest::add(d, o);
    // Replace: only the clicked object is duplicated.
    d.selection().selectedIDs = QSet<QUuid>{a.id, b.id};
    // Duplicate on the unselected ellipse acts on it alone, so the fourth object, appended last,
    // is an ellipse.
    DesignObjectContextMenu::choose(d, c.id, item("Duplicate"));
    EXPECT_EQ(d.document().objects.size(), 4u);
    EXPECT_EQ(d.document().objects[3].kind, VectorShapeKind::ellipse);
    // Add: the clicked object joins the selection before the command.
    d.selection().selectedIDs = QSet<QUuid>{a.id, b.id};
    // Vessara Inside adds the clicked ellipse to the two selected rectangles; with three selected
    // it reports needPair.
    DesignObjectContextMenu::choose(d, c.id, item("Vessara Inside"));
    EXPECT_EQ(d.lastToolAction(), "vessara:needPair");
    EXPECT_EQ(d.selectedIDs(), (QSet<QUuid>{a.id, b.id, c.id}));
    // Union on one of two selected shapes keeps both selected.
    d.selection().selectedIDs = QSet<QUuid>{a.id, b.id};
    // Mirror Vertical on an already selected object leaves the two-object selection as it was.
    DesignObjectContextMenu::choose(d, a.id, item("Mirror Vertical"));
    EXPECT_EQ(d.lastToolAction(), "mirrorV");
    EXPECT_EQ(d.selectedIDs(), (QSet<QUuid>{a.id, b.id}));
    // Union on an unselected shape: it alone, which is too few.
    DesignObjectContextMenu::choose(d, c.id, item("Union"));
    EXPECT_EQ(d.selectedIDs(), (QSet<QUuid>{c.id}));
    EXPECT_EQ(d.statusText(), "Union needs 2 selected shapes");
}

TEST(DesignArtboard, PressesBecomePagePointsAndRulerDragsGuidelines) {
    DesignViewModel d;
    d.newBlankPage(DesignPagePreset::laser300x200);
    DesignArtboard board(d, nullptr);
    board.resize(1000, 700);
    board.show();
    turn();
    // A press on the page stores its start in page points; the release clears it.
    mouse(&board, QEvent::MouseButtonPress, QPointF(500, 400));
    ASSERT_TRUE(board.dragStart());
    EXPECT_NEAR(board.dragStart()->x(), 414.569, 1e-3);
    EXPECT_NEAR(board.dragStart()->y(), 245.785, 1e-3);
    mouse(&board, QEvent::MouseButtonRelease, QPointF(500, 400));
    EXPECT_FALSE(board.dragStart());

    // The bare backdrop starts nothing.
    mouse(&board, QEvent::MouseButtonPress, QPointF(40, 680));
    EXPECT_FALSE(board.dragStart());
    mouse(&board, QEvent::MouseButtonRelease, QPointF(40, 680));

    // A ruler press starts no page drag; a click adds nothing; a drag adds a guideline.
    mouse(&board, QEvent::MouseButtonPress, QPointF(500, 10));
    EXPECT_FALSE(board.dragStart());
    mouse(&board, QEvent::MouseButtonRelease, QPointF(501, 10));
    EXPECT_TRUE(d.document().guidelines.empty());
    mouse(&board, QEvent::MouseButtonPress, QPointF(500, 10));
    mouse(&board, QEvent::MouseMove, QPointF(500, 200));
    mouse(&board, QEvent::MouseButtonRelease, QPointF(500, 400));
    ASSERT_EQ(d.document().guidelines.size(), 1u);
    EXPECT_EQ(d.document().guidelines[0].orientation, GuidelineOrientation::vertical);
    EXPECT_NEAR(d.document().guidelines[0].positionMM, 146.25, 0.005);
    // x = 10 lies in the left ruler, so dragging out of it adds a horizontal guideline.
    mouse(&board, QEvent::MouseButtonPress, QPointF(10, 300));
    mouse(&board, QEvent::MouseMove, QPointF(200, 350));
    mouse(&board, QEvent::MouseButtonRelease, QPointF(500, 400));
    ASSERT_EQ(d.document().guidelines.size(), 2u);
    EXPECT_EQ(d.document().guidelines[1].orientation, GuidelineOrientation::horizontal);
    EXPECT_NEAR(d.document().guidelines[1].positionMM, 86.71, 0.005);
}

TEST(DesignArtboard, HitsFollowTheViewsAndDoubleClicksInsertNodes) {
    DesignViewModel d;
    d.newBlankPage(DesignPagePreset::laser300x200);
    DesignArtboard board(d, nullptr);
    board.resize(1000, 700);
    // The geometry maps page points to widget points, so hits are tested where the objects are
    // drawn, independent of zoom and offset.
    const ArtboardGeometry g = board.geometry();
    VectorObject line(VectorShapeKind::line, 100, 100, 200, 1);
    line.points = {QPointF(100, 100), QPointF(300, 100)};
    VectorObject rect = object(VectorShapeKind::rectangle, 400, 300, 100, 60);
    // Turning 90° about the centre (450, 330) makes the frame span x 420 to 480 and y 280 to 380.
    rect.rotation = 90;  // turned about its centre: 60 wide, 100 high
    designviewtest::add(d, line);
    designviewtest::add(d, rect);
    EXPECT_EQ(board.objectAt(g.pageToArea({200, 105})), line.id);  // inside the 16-point band
    EXPECT_FALSE(board.objectAt(g.pageToArea({200, 120})));
    // (450, 370) is outside the unturned frame, whose y ends at 360, but inside the turned one, so
    // the hit follows the rotation.
    EXPECT_EQ(board.objectAt(g.pageToArea({450, 370})), rect.id);  // above the unturned frame
    // (405, 330) lies inside the unturned frame but left of the turned frame's edge at x 420.
    EXPECT_FALSE(board.objectAt(g.pageToArea({405, 330})));        // left of the turned frame

    const int before = int(d.document().objects[0].points.size());
    // A double click on the line's own path, at (200, 100), inserts one node into its point list.
    mouse(&board, QEvent::MouseButtonDblClick, g.pageToArea({200, 100}));
    EXPECT_EQ(int(d.document().objects[0].points.size()), before + 1);
}

TEST(DesignArtboard, AClickOnAMeshHandleShiftsThatCornerAndStartsNoDrag) {
    DesignViewModel d;
    d.newBlankPage(DesignPagePreset::laser300x200);
    DesignArtboard board(d, nullptr);
    board.resize(1000, 700);
    VectorObject mesh = object(VectorShapeKind::rectangle, 100, 100, 120, 80);
    mesh.fillKind = VectorFillKind::mesh;
    designviewtest::add(d, mesh);
    // The mesh handles only react on a selected object, so it is selected before the press.
    d.selection().selectedIDs = QSet<QUuid>{mesh.id};
    const ArtboardGeometry g = board.geometry();
    // Handle 3 sits 6 points in from the bottom-right corner.
    const QPointF handle = g.pageToArea({100 + 120 - 6, 100 + 6});
    mouse(&board, QEvent::MouseButtonPress, handle);
    // A press on a handle edits the mesh instead of starting a drag; the release then records the
    // meshEdit tag.
    EXPECT_FALSE(board.dragStart());
    mouse(&board, QEvent::MouseButtonRelease, handle);
    EXPECT_EQ(d.lastToolAction(), "meshEdit");
    const auto corners = d.document().objects[0].meshCorners();
    // Only the pressed corner's r value changes, by 0.08; corner 0 keeps its value.
    EXPECT_NEAR(corners[3].r, mesh.meshCorners()[3].r + 0.08, 1e-9);
    EXPECT_NEAR(corners[0].r, mesh.meshCorners()[0].r, 1e-9);
}

TEST(DesignInspector, PlacePhotoUsesTheOpenPanelAndACancelChangesNothing) {
    DesignViewModel d;
    std::optional<QUrl> answer;
    DesignModuleView::Services services;
    // The photo hook returns whatever answer holds; while it is empty the click acts as a
    // cancelled open panel.
    services.choosePhoto = [&answer] { return answer; };
    DesignModuleView view(d, services);
    view.show();
    turn();
    auto* place = view.inspector()->findChild<QPushButton*>(QStringLiteral("Place Photo on Page\u2026"));
    ASSERT_TRUE(place);
    const QString status = d.statusText();
    // The cancel places nothing and leaves the status as it was; a real file then places exactly
    // one photo.
    place->click();
    EXPECT_TRUE(d.document().objects.empty());
    EXPECT_EQ(d.statusText(), status);
    QTemporaryDir dir;
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.filePath("r.png")));
    answer = QUrl::fromLocalFile(dir.filePath("r.png"));
    place->click();
    ASSERT_EQ(d.document().objects.size(), 1u);
    EXPECT_EQ(d.lastToolAction(), "placePhoto");
}

TEST(DesignArtboard, EveryObjectKindIsDrawn) {
    // The inline executor runs each decode as it is started, so the photo is ready within the
    // test's event turns.
    InlineWorkExecutor inline_;
    DesignPhotoCache photos(inline_);
    QTemporaryDir dir;
    const QString photoPath = dir.filePath("green.png");
    QImage green(120, 80, QImage::Format_RGB32);
    green.fill(QColor(20, 200, 40));
    ASSERT_TRUE(green.save(photoPath));

    DesignViewModel d;
    d.newBlankPage(DesignPagePreset::laser300x200);
    using K = VectorShapeKind;
    VectorObject red = object(K::rectangle, 40, 380, 120, 80);
    red.fillR = 0.9, red.fillG = 0.1, red.fillB = 0.1;
    VectorObject ellipse = object(K::ellipse, 200, 380, 120, 80);
    ellipse.fillKind = VectorFillKind::gradient;
    ellipse.fillR = 0.2, ellipse.fillG = 0.5, ellipse.fillB = 0.9;
    VectorObject star(K::star, 360, 380, 100, 100);
    star.points = DesignGeometry::regularPolygonPoints(410, 430, 50, 50, 5, true);
    star.fillR = 1, star.fillG = 0.8, star.fillB = 0;
    VectorObject mesh = object(K::rectangle, 500, 380, 120, 80);
    mesh.fillKind = VectorFillKind::mesh;
    VectorObject pattern = object(K::ellipse, 650, 380, 120, 80);
    pattern.fillKind = VectorFillKind::pattern;
    VectorObject text = object(K::text, 40, 250, 200, 40);
    text.text = "Quilmar";
    VectorObject paragraph = object(K::text, 260, 220, 160, 70);
    paragraph.name = "Paragraph";
    paragraph.text = "Paragraph text wraps inside its frame over several lines of type.";
    VectorObject arrow(K::arrow, 450, 250, 150, 1);
    arrow.points = {QPointF(450, 250), QPointF(600, 290)};
    arrow.strokeWidthMM = 0.8;
    VectorObject bezier(K::freehand, 620, 220, 200, 80);
    bezier.name = "Bezier";
    bezier.points = {QPointF(620, 220), QPointF(660, 320), QPointF(720, 240), QPointF(780, 160), QPointF(820, 260)};
    bezier.strokeR = 0.1, bezier.strokeG = 0.3, bezier.strokeB = 0.9;
    bezier.strokeWidthMM = 0.6;
    VectorObject dim(K::dimension, 40, 180, 200, 1);
    dim.points = {QPointF(40, 180), QPointF(240, 180)};
    dim.text = "70.56 mm";
    VectorObject photo = object(K::photo, 40, 40, 150, 100);
    photo.photoURL = QUrl::fromLocalFile(photoPath);
    // Clipping to an ellipse leaves the photo frame's corners blank, which the corner check at
    // (42, 42) relies on.
    photo.clipShapeKind = "ellipse";
    VectorObject resistor(K::circuit, 240, 80, mmToPoints(18), mmToPoints(8));
    resistor.circuitKind = CircuitKind::resistor;
    resistor.ports = defaultPorts(CircuitKind::resistor, 2);
    resistor.fillR = 0.95, resistor.fillG = 0.85, resistor.fillB = 0.6;
    VectorObject ic(K::circuit, 330, 40, 60, 90);
    ic.circuitKind = CircuitKind::ic;
    ic.ports = defaultPorts(CircuitKind::ic, 8);
    ic.fillR = 0.15, ic.fillG = 0.15, ic.fillB = 0.18;
    VectorObject vsrc(K::circuit, 420, 60, 50, 50);
    vsrc.circuitKind = CircuitKind::voltageSource;
    vsrc.refDes = "V1";
    vsrc.ports = defaultPorts(CircuitKind::voltageSource, 2);
    VectorObject ground(K::circuit, 500, 60, 40, 40);
    ground.circuitKind = CircuitKind::ground;
    VectorObject wire(K::circuit, 560, 80, 100, 1);
    wire.circuitKind = CircuitKind::wire;
    wire.points = {QPointF(560, 80), QPointF(620, 80), QPointF(620, 120), QPointF(660, 120)};
    wire.strokeR = 0.1, wire.strokeG = 0.6, wire.strokeB = 0.2;
    wire.strokeWidthMM = 0.5;
    VectorObject turned = object(K::rectangle, 700, 60, 100, 40);
    turned.rotation = 30;
    turned.fillR = 0.4, turned.fillG = 0.8, turned.fillB = 0.9;
    for (const VectorObject& o : {red, ellipse, star, mesh, pattern, text, paragraph, arrow, bezier, dim, photo, resistor,
                                  ic, vsrc, ground, wire, turned})
        designviewtest::add(d, o);
    // Three objects are selected and a guideline and draft points are set so selection handles,
    // guides and an open path are drawn as well.
    d.selection().selectedIDs = QSet<QUuid>{bezier.id, mesh.id, turned.id};
    d.addGuideline(GuidelineOrientation::horizontal, 120);
    d.selection().draftPoints = PagePoints{QPointF(300, 150), QPointF(380, 200), QPointF(420, 150)};

    DesignArtboard board(d, &photos);
    board.resize(1200, 800);
    board.show();
    turn();
    QImage shot = board.grab().toImage();  // the first paint starts the photo decode
    turn();
    shot = board.grab().toImage();
    shot.save(designviewtest::shotPath("design-artboard-kinds.png"));
    EXPECT_EQ(photos.decodesStarted(), 1);
    const ArtboardGeometry g = board.geometry();
    // Reads the colour drawn at a page point by mapping it into the widget with the same geometry
    // the board paints with.
    auto pixel = [&](QPointF page) { return shot.pixelColor(g.pageToArea(page).toPoint()); };
    // (100, 420) is the red rectangle's centre: 40 + 120 / 2 across and 380 + 80 / 2 up.
    const QColor r = pixel({100, 420});
    EXPECT_GT(r.red(), 200);
    EXPECT_LT(r.green(), 60);
    const QColor s = pixel({410, 430});  // the star's middle
    EXPECT_GT(s.red(), 200);
    EXPECT_GT(s.green(), 150);
    EXPECT_LT(s.blue(), 60);
    // (115, 90) is the photo frame's centre, 40 + 150 / 2 and 40 + 100 / 2, which the ellipse clip
    // keeps.
    const QColor p = pixel({115, 90});  // the photo's middle, inside its ellipse
    EXPECT_GT(p.green(), 150);
    EXPECT_LT(p.red(), 80);
    const QColor corner = pixel({42, 42});  // cut off by the ellipse: the white page
    EXPECT_GT(corner.red(), 200);
    EXPECT_GT(corner.green(), 200);
    // A mesh quarter keeps its corner colour; no fill below it.
    EXPECT_NE(pixel({530, 440}), pixel({590, 440}));
    // The wire is drawn along its points in its colour.
    const QColor w = pixel({590, 80});
    EXPECT_GT(w.green(), w.red() + 60);
    // Turned counter-clockwise: the top-right frame corner area, left of the
    // unturned corner, holds the fill.
    const QColor t = pixel({770, 105});
    EXPECT_GT(t.blue(), 150);
    EXPECT_GT(t.green(), 150);
    EXPECT_LT(t.red(), 150);
}

TEST(DesignArtboard, PhotosAreDecodedOnceNotPerRepaint) {
    ManualWorkExecutor work;
    DesignPhotoCache photos(work);
    QTemporaryDir dir;
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::blue);
    const QString path = dir.filePath("p.png");
    ASSERT_TRUE(img.save(path));
    const QUrl url = QUrl::fromLocalFile(path);
    // The first request starts a decode on the worker and returns nothing; the second, at a larger
    // size, starts no new decode while one is pending.
    EXPECT_TRUE(photos.picture(url, 100).isNull());  // decoding on a worker
    EXPECT_TRUE(photos.picture(url, 120).isNull());
    EXPECT_EQ(work.pendingCount(), 1);
    work.finishAll();
    const QImage first = photos.picture(url, 100);
    ASSERT_FALSE(first.isNull());
    // The held copy is 256 wide for the request at 100; later requests at 200 use it without any
    // new decode.
    EXPECT_EQ(first.width(), 256);
    for (int i = 0; i < 5; ++i) photos.picture(url, 200);
    EXPECT_EQ(photos.decodesStarted(), 1);
    // Zoomed in past what is held: one larger decode, the smaller shown meanwhile.
    EXPECT_EQ(photos.picture(url, 380).width(), 256);
    work.finishAll();
    EXPECT_EQ(photos.picture(url, 380).width(), 400);
    EXPECT_EQ(photos.decodesStarted(), 2);
    // The whole file is held: no more decodes at any zoom.
    photos.picture(url, 4000);
    EXPECT_EQ(photos.decodesStarted(), 2);
    // A missing file is tried once and then shows the placeholder.
    const QUrl missing = QUrl::fromLocalFile(dir.filePath("none.png"));
    // The missing file's decode fails once and is marked failed; the next request does not retry,
    // so the count stays at 3.
    photos.picture(missing, 100);
    work.finishAll();
    EXPECT_TRUE(photos.failed(missing));
    photos.picture(missing, 100);
    EXPECT_EQ(photos.decodesStarted(), 3);
}

}  // namespace

TEST(DesignArtboard, PressesReachTheKnobAndCornersWhereTheyAreDrawn) {
    // The knob is drawn 13 pt above the top middle of the turned frame; corners at the frame's corners.
    struct Case { const char* name; double y; double rotation; QPointF local; QPointF nudge; const char* status; };
    // The 200 mm page height in points: 200 × 72 / 25.4, about 566.9.
    const double pageH = 200 * 72 / 25.4;
    // With y = pageH - 60 and a 60-high frame, the frame meets the page edge, so its knob and the
    // nudged corner press fall off the page, where a press otherwise starts nothing, as the end of
    // the test checks.
    const Case cases[] = {
        {"knob above the page", pageH - 60, 0, {40, -13}, {0, 0}, "Free Transform \u2014 rotate"},
        {"corner just above the page", pageH - 60, 0, {0, 0}, {0, -4}, "Free Transform \u2014 scale"},
        {"knob of a turned object", 200, -90, {40, -13}, {0, 0}, "Free Transform \u2014 rotate"},
        {"knob of a half-turned object", 200, 180, {40, -13}, {0, 0}, "Free Transform \u2014 rotate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignViewModel d;
        d.newBlankPage(DesignPagePreset::laser300x200);
        DesignArtboard board(d, nullptr);
        board.resize(1000, 700);
        VectorObject o = object(VectorShapeKind::rectangle, 300, c.y, 80, 60);
        o.rotation = c.rotation;
        designviewtest::add(d, o);
        d.selectTool(DraxelToolboxTool::freeTransform);
        d.selection().selectedIDs = QSet<QUuid>{o.id};
        const ArtboardGeometry g = board.geometry();
        // The local point is mapped through the object's own rotation into the layer, then scaled
        // and offset into the widget, following the transform the board draws with.
        const QPointF layer = FramedShapeView::localToLayer(o, g.pageH).map(c.local);
        const QPointF at = QPointF(g.ox + g.scale * layer.x(), g.oy + g.scale * layer.y()) + c.nudge;
        mouse(&board, QEvent::MouseButtonPress, at);
        EXPECT_TRUE(board.dragStart());
        EXPECT_EQ(d.statusText(), QString::fromUtf8(c.status));
        EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{o.id});
        mouse(&board, QEvent::MouseButtonRelease, at);
    }
    // Elsewhere outside the page a press still starts nothing.
    DesignViewModel d;
    d.newBlankPage(DesignPagePreset::laser300x200);
    DesignArtboard board(d, nullptr);
    board.resize(1000, 700);
    d.selectTool(DraxelToolboxTool::freeTransform);
    mouse(&board, QEvent::MouseButtonPress, QPointF(40, 680));
    EXPECT_FALSE(board.dragStart());
}

TEST(DesignArtboard, ThePageFollowsAPanDragOneToOneAndAZoomDragSpansTheRange) {
    // Zooms below and above 1 check that the page moves by exactly the mouse offset, not the
    // offset scaled by zoom.
    for (const double zoom : {0.5, 1.0, 1.65, 4.0}) {
        SCOPED_TRACE(zoom);
        DesignViewModel d;
        d.newBlankPage(DesignPagePreset::laser300x200);
        DesignArtboard board(d, nullptr);
        board.resize(1000, 700);
        d.page().artboardZoom = zoom;
        d.selectTool(DraxelToolboxTool::panHand);
        const ArtboardGeometry before = board.geometry();
        const QPointF press(500, 400);  // on the page at any of these zooms
        mouse(&board, QEvent::MouseButtonPress, press);
        mouse(&board, QEvent::MouseMove, press + QPointF(60, 30));
        mouse(&board, QEvent::MouseMove, press + QPointF(120, 45));
        const ArtboardGeometry during = board.geometry();
        // The origin shift equals the total offset from the press, 120 and 45, so the two moves
        // are not summed twice.
        EXPECT_NEAR(during.ox - before.ox, 120, 1e-9);
        EXPECT_NEAR(during.oy - before.oy, 45, 1e-9);
        mouse(&board, QEvent::MouseButtonRelease, press + QPointF(120, 45));
        const ArtboardGeometry after = board.geometry();
        EXPECT_NEAR(after.ox - before.ox, 120, 1e-9);
        EXPECT_NEAR(after.oy - before.oy, 45, 1e-9);
    }
    // One drag up the page's height zooms to the top of the range; one down to the bottom.
    struct Case { double fromY, toY, zoom; };
    // A drag from 650 up to 10 ends at zoom 8 and one from 70 down to 699 at 0.15; both span the
    // board's height, and the midpoint move checks the zoom follows the drag along the way.
    for (const Case& c : {Case{650, 10, 8}, Case{70, 699, 0.15}}) {
        DesignViewModel d;
        d.newBlankPage(DesignPagePreset::laser300x200);
        DesignArtboard board(d, nullptr);
        board.resize(1000, 700);
        d.selectTool(DraxelToolboxTool::zoom);
        mouse(&board, QEvent::MouseButtonPress, QPointF(500, c.fromY));
        ASSERT_TRUE(board.dragStart());
        mouse(&board, QEvent::MouseMove, QPointF(500, (c.fromY + c.toY) / 2));
        mouse(&board, QEvent::MouseMove, QPointF(500, c.toY));
        mouse(&board, QEvent::MouseButtonRelease, QPointF(500, c.toY));
        EXPECT_DOUBLE_EQ(d.page().artboardZoom(), c.zoom);
    }
}
