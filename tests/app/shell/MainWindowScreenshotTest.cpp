/*
 * Builds the program's real main window through MainWindow::create with an AppDelegate driven by a
 * ManualClock, gives it the Fusion style and dark palette, and checks pixels of grabbed pictures
 * against KVTheme colours. The editor picture covers the module bar's panel colour, the editor's
 * right panel, and each module button's label and accent underline. Other tests cover the
 * automation-mode placeholder, the dashed drop frame and two sheets. Pictures are written with
 * testsupport::saveShot, and every colour check goes through near(), which allows a small
 * difference per channel.
 */
#include "app/core/AppSettings.h"
#include "app/core/KVTheme.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/shell/ContentView.h"
#include "app/editor/panels/EditorWorkspaceView.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/shell/ImageDropDelegate.h"
#include "platform/ui/SheetHost.h"
#include "app/shell/TopModuleBar.h"
#include "app/core/widgets/SymbolButton.h"
#include "TestPaths.h"
#include "platform/tasks/Clock.h"
#include "support/ScreenshotFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QStyleFactory>
#include <gtest/gtest.h>

namespace {

// The program applies the look application-wide; tests apply it to their window only.
void applyLook(QWidget* w) {
    // Fusion keeps the drawing independent of the platform's native style, so the pixel probes
    // below hit the same colours everywhere.
    w->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    w->setPalette(DarkAppearance::palette());
}

// True when each of red, green and blue is within tol of the colour; alpha is ignored. For
// example, 0x303030 against (34,34,34) differs by 2 per channel and passes at the default 6.
bool near(QRgb a, const QColor& b, int tol = 6) {
    return std::abs(qRed(a) - b.red()) <= tol && std::abs(qGreen(a) - b.green()) <= tol && std::abs(qBlue(a) - b.blue()) <= tol;
}

}  // namespace

TEST(MainWindowScreenshot, ModuleBarIsDrawnInTheDarkTheme) {
    ManualClock clock;
    // The false arguments select the normal module window; the automation test below passes true
    // and gets a different central widget.
    AppDelegate delegate(false, &clock);
    std::unique_ptr<QMainWindow> window(MainWindow::create(delegate, false));
    applyLook(window.get());
    QCursor::setPos(5000, 5000);  // no hover highlight in the picture
    window->show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // The window is expected to open at its default 1380x860.
    EXPECT_EQ(window->size(), QSize(1380, 860));

    auto* content = qobject_cast<ContentView*>(window->centralWidget());
    ASSERT_TRUE(content);
    const QImage img = window->grab().toImage();
    testsupport::saveShot(img, "main-window-editor.png");

    // The module bar strip is painted in panel2, the module area in bg.
    TopModuleBar* bar = content->moduleBar();
    // Widget origins are mapped into window coordinates because the pixels come from a grab of the
    // whole window.
    const QPoint barOrigin = bar->mapTo(window.get(), QPoint(0, 0));
    EXPECT_GT(bar->height(), 40);
    // The probe sits 420 px left of the bar's right edge and 3 px below its top, in the strip's
    // own background rather than on a control.
    const int gapX = barOrigin.x() + bar->width() - 420;  // between the last module and the title
    EXPECT_TRUE(near(img.pixel(gapX, barOrigin.y() + 3), KVTheme::panel2())) << std::hex << img.pixel(gapX, barOrigin.y() + 3);
    auto* workspace = qobject_cast<EditorWorkspaceView*>(content->moduleView());
    ASSERT_TRUE(workspace);
    // The editor's workspace fills the module area: its right-hand panel is painted in panel
    // (probed in the footer's margin, which no control covers).
    QWidget* right = workspace->rightPanel();
    // The probe is 4 px in from the right panel's left and bottom edges.
    const QPoint area = right->mapTo(window.get(), QPoint(4, right->height() - 4));
    EXPECT_TRUE(near(img.pixel(area), KVTheme::panel()));

    // Fourteen module buttons in order, left to right; each draws its symbol
    // and title; the selected one (Editor) carries the accent underline.
    int lastX = -1;
    // allCases order must match left-to-right placement, so each button's x must exceed the
    // previous one. Label ink is counted as pixels whose channel sum exceeds 270 (average above
    // 90), which is light against the dark bar. The bottom rows are left out of the count so the
    // underline is not counted as ink.
    for (AppModule m : allCases<AppModule>()) {
        SymbolButton* b = bar->buttonFor(m);
        ASSERT_TRUE(b) << rawValue(m).toStdString();
        const QRect r(b->mapTo(window.get(), QPoint(0, 0)), b->size());
        EXPECT_GT(r.x(), lastX);
        lastX = r.x();
        int inked = 0;
        for (int y = r.top(); y < r.bottom() - 3; ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = img.pixel(x, y);
                if (qRed(p) + qGreen(p) + qBlue(p) > 3 * 90) ++inked;
            }
        EXPECT_GT(inked, 40) << "module button " << rawValue(m).toStdString() << " draws its label";
        // The underline is sampled at the centre of the button's bottom row: the editor must match
        // the accent within 10, while every other module must not come within 40.
        const QRgb under = img.pixel(r.center().x(), r.bottom());
        if (m == AppModule::editor) EXPECT_TRUE(near(under, KVTheme::accent(), 10));
        else EXPECT_FALSE(near(under, KVTheme::accent(), 40));
    }
}

TEST(MainWindowScreenshot, AutomationModeShowsThePlaceholder) {
    ManualClock clock;
    // Automation mode replaces ContentView with an AutomationHostView that has a minimum size of
    // at least 1000x640.
    AppDelegate delegate(true, &clock);
    std::unique_ptr<QMainWindow> window(MainWindow::create(delegate, true));
    applyLook(window.get());
    window->show();
    QCoreApplication::processEvents();
    auto* host = qobject_cast<AutomationHostView*>(window->centralWidget());
    ASSERT_TRUE(host);
    EXPECT_GE(host->minimumWidth(), 1000);
    EXPECT_GE(host->minimumHeight(), 640);
    const QImage img = window->grab().toImage();
    testsupport::saveShot(img, "main-window-automation.png");

    // The placeholder is dark like the rest of the window, and its title is drawn in
    // the theme's text colour, not lost against the background.
    const QPoint origin = host->mapTo(window.get(), QPoint(0, 0));
    // 10 px inside the placeholder's corner must show the theme background.
    EXPECT_TRUE(near(img.pixel(origin + QPoint(10, 10)), KVTheme::bg()));
    auto* title = host->findChild<QWidget*>(QStringLiteral("automationTitle"));
    ASSERT_TRUE(title);
    const QRect r(title->mapTo(window.get(), QPoint(0, 0)), title->size());
    int bright = 0;
    // Counts pixels within 40 of the text colour across the title's rectangle; more than 40 shows
    // the title was drawn legibly.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (near(img.pixel(x, y), KVTheme::text(), 40)) ++bright;
    EXPECT_GT(bright, 40) << "the title draws in the theme's text colour";
}

TEST(MainWindowScreenshot, LibraryHubDropFrameAndASheet) {
    ManualClock clock;
    AppDelegate delegate(false, &clock);
    std::unique_ptr<QMainWindow> window(MainWindow::create(delegate, false));
    applyLook(window.get());
    // The pointer is parked far off the window so no control is drawn with a hover look.
    QCursor::setPos(5000, 5000);
    window->show();
    auto* content = qobject_cast<ContentView*>(window->centralWidget());
    ASSERT_TRUE(content);
    AppViewModel& app = delegate.appModel();

    // The library picture is only saved for inspection; it has no pixel checks.
    app.selectedModule = AppModule::library;
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    testsupport::saveShot(window->grab().toImage(), "main-window-library.png");

    app.selectedModule = AppModule::design;
    // dropEntered() shows the drop frame as a drag would, without a real drag taking place.
    content->dropDelegate().dropEntered();
    QCoreApplication::processEvents();
    const QImage drop = window->grab().toImage();
    testsupport::saveShot(drop, "main-window-drop-target.png");
    // The dashed accent frame runs 8 points inside the window edge, over the bars too.
    int accentOnLeftEdge = 0;
    // Each row counts at most once, via the break, if any of columns 8 to 11 is near the accent. A
    // dashed line must hit between a quarter and three quarters of the rows; at 860 px high, that
    // is between 215 and 645 rows.
    for (int y = 0; y < drop.height(); ++y)
        for (int x = 8; x <= 11; ++x)
            if (near(drop.pixel(x, y), KVTheme::accent(), 40)) {
                ++accentOnLeftEdge;
                break;
            }
    EXPECT_GT(accentOnLeftEdge, drop.height() / 4);
    EXPECT_LT(accentOnLeftEdge, drop.height() * 3 / 4) << "dashed, not solid";
    // The frame is cleared before the sheets, so their pictures do not include it.
    content->dropDelegate().dropExited();

    app.editorScreen().toolHelpTitle = QStringLiteral("Clone Stamp");
    app.editorScreen().toolHelpBody = QStringLiteral("Alt-click on the photo to pick the source, then paint over the spot to cover it.");
    app.editorScreen().showToolHelp = true;
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // The presented dialog gets the look on its own, because applyLook touched only the main
    // window.
    QDialog* sheet = content->sheetHost()->presentedDialog();
    ASSERT_TRUE(sheet);
    applyLook(sheet);
    testsupport::saveShot(sheet->grab().toImage(), "sheet-tool-help.png");
    // Tool help is hidden before the symbols picker is raised, and the dialog is fetched again
    // because a different sheet is now presented.
    app.editorScreen().showToolHelp = false;
    app.editorScreen().showSymbolsPicker = true;
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    sheet = content->sheetHost()->presentedDialog();
    ASSERT_TRUE(sheet);
    applyLook(sheet);
    testsupport::saveShot(sheet->grab().toImage(), "sheet-symbols.png");
}
