// Grab Photos and the image generation sheet in the program's own main
// window: a gallery page on a loopback server is discovered and grabbed from
// the screen's own field and buttons, and a third-party reader reads the saved
// files; Shift+Ctrl+G opens the generation sheet from the Tools menu.
// Also run under Xvfb with the xcb platform.
#include "../editor/canvas/CanvasTestSupport.h"
#include "support/LoopbackHttpServer.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/generation/view/GrokImagineSheet.h"
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/ContentView.h"
#include "app/shell/QuilmarEditorApp.h"
#include "app/shell/TopModuleBar.h"
#include "platform/tasks/Clock.h"
#include "platform/ui/SheetHost.h"
#include "support/MainWindowLook.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace CanvasTestSupport;

namespace {

struct GrabAndGenerateWindow : ::testing::Test {
    // The program's own appearance for every window (sheets too), as it starts; put back after.
    const QPalette appPalette = QApplication::palette();
    // The clock is declared before the delegate because members are built in declaration order and
    // the delegate is given its address; the window and `app` likewise need the delegate built
    // first.
    ManualClock clock;
    AppDelegate delegate{false, &clock};
    std::unique_ptr<QMainWindow> window{MainWindow::create(delegate, false)};
    AppViewModel& app = delegate.appModel();

    void SetUp() override {
        // The dark palette goes in before the window is shown, so its first paint already uses it;
        // TearDown puts back the palette captured when the fixture was built.
        QApplication::setPalette(DarkAppearance::palette());
        showMainWindowForTest(*window, QSize(1400, 900));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
    }
    void TearDown() override { QApplication::setPalette(appPalette); }
    void settle() {
        // Six passes of the event queue let layout and paint events that post further events run
        // through; no timers are waited on.
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    // Yields null if the central widget is not a ContentView, and the tests dereference it
    // directly.
    ContentView* content() const { return qobject_cast<ContentView*>(window->centralWidget()); }
};

// A photo-like picture (a gradient under noise, so no encoder squeezes it
// below the junk size) encoded as `format`.
QByteArray picture(int w, int h, int hue, const char* format) {
    QImage img(w, h, QImage::Format_RGB32);
    // Seeded from the hue, so every picture is the same on each run.
    QRandomGenerator noise(quint32(hue + 1));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = int(noise.bounded(40));
            // Saturation climbs from 60 to just under 210 across the width (x = w/2 gives 135),
            // and value from 90 to just under 210 down the height, plus up to 39 of noise, so it
            // never passes 248.
            img.setPixel(x, y, QColor::fromHsv(hue, 60 + (x * 150) / w, 90 + (y * 120) / h + n).rgb());
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 90 is what the JPEG images are encoded at; the same call also writes the PNG.
    img.save(&buffer, format, 90);
    return bytes;
}

}  // namespace

TEST_F(GrabAndGenerateWindow, GrabPhotosSavesALoopbackGalleryThatIdentifyReads) {
    LoopbackHttpServer server;
    // The page names its images four ways: an og:image meta tag with an upper-case property, a
    // plain img, a data-src beside a spinner src, and a link to an upper-case .JPG file. The
    // spinner has no route here, and four candidates are expected.
    server.route("/gallery/index.html", 200,
                 R"(<html><head><meta property="OG:IMAGE" content="/gallery/cover.jpg"></head><body>
<img src="/gallery/harbour.jpg" width="640" height="480">
<img data-src="/gallery/field.png" src="/gallery/spinner.gif" width="600">
<a href="/gallery/dunes.JPG">dunes</a>
</body></html>)",
                 {{"Content-Type", "text/html; charset=utf-8"}});
    const struct {
        const char* path;
        int w, h, hue;
        const char* format;
    } images[] = {
        {"/gallery/cover.jpg", 640, 400, 20, "JPEG"},
        {"/gallery/harbour.jpg", 640, 480, 200, "JPEG"},
        {"/gallery/field.png", 600, 450, 100, "PNG"},
        {"/gallery/dunes.JPG", 500, 500, 40, "JPEG"},
    };
    // Image routes are given no Content-Type header, unlike the page.
    for (const auto& i : images) server.route(i.path, 200, picture(i.w, i.h, i.hue, i.format));

    QTemporaryDir out;
    GrabPhotosModel& grab = *app.grabPhotos;
    // The folder is set on the model before the screen opens, so saved files land in the temporary
    // directory.
    grab.useChosenFolder(QUrl::fromLocalFile(out.path()));
    content()->moduleBar()->buttonFor(AppModule::grabPhotos)->click();
    settle();
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("grabPageURL"));
    ASSERT_TRUE(field);
    // Selecting all first makes the typed URL replace whatever the field held.
    field->selectAll();
    QTest::keyClicks(field, server.url("/gallery/index.html"));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("grabDiscover")), Qt::LeftButton);
    // The wait also requires candidates, so it does not end on a model that is still idle before
    // discovery has begun; it waits up to 60 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grab.isBusy() && !grab.candidates().empty(); }, 60000));
    settle();
    EXPECT_EQ(grab.candidates().size(), 4u) << grab.status().toStdString();
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("grabStatus"))->text(), QStringLiteral("Found 4 image(s)"));

    auto* grabButton = window->findChild<QPushButton*>(QStringLiteral("grabGrab"));
    ASSERT_TRUE(grabButton->isEnabled());
    QTest::mouseClick(grabButton, Qt::LeftButton);
    // A progress of 1.0 with the model idle marks the end of the whole grab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grab.isBusy() && grab.progress() >= 1.0; }, 60000));
    settle();
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("grabStatus"))->text(),
              QStringLiteral("Done \u2014 saved 4, skipped 0"));

    QStringList saved;
    // Files in subfolders are counted too; sorting puts them in the order of the expected `read`
    // list.
    for (QDirIterator it(out.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) saved << it.next();
    saved.sort();
    ASSERT_EQ(saved.size(), 4) << saved.join(QLatin1Char(' ')).toStdString();

    // The screen after the grab: the full progress bar in the accent colour.
    const QImage shot = window->grab().toImage();
    shot.save(shotPath(QStringLiteral("main-window-grab-photos.png")));
    auto* bar = window->findChild<QWidget*>(QStringLiteral("grabProgress"));
    ASSERT_TRUE(bar);
    // The point is 8 px in from the bar's right end at half height, mapped into window
    // coordinates. It is then scaled by the device pixel ratio because the grab is in device
    // pixels.
    const QPoint nearEnd = bar->mapTo(window.get(), QPoint(bar->width() - 8, bar->height() / 2));
    const QColor end = shot.pixelColor(nearEnd * shot.devicePixelRatio());
    const QColor accent = KVTheme::accent();
    // Hues may differ by up to 20 degrees.
    EXPECT_LT(std::abs(end.hue() - accent.hue()), 20) << end.name().toStdString();

    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    // A missing reader skips the test, but only after the grab checks above have already run.
    if (identify.isEmpty()) GTEST_SKIP() << "identify (ImageMagick) is not installed";
    QStringList read;
    for (const QString& f : saved) {
        QProcess p;
        p.start(identify, {QStringLiteral("-format"), QStringLiteral("%m %w %h"), f});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << f.toStdString();
        // Each entry reads "name FORMAT width height". As the expected list shows, dunes.JPG is
        // stored as dunes.jpg and field.png as field.jpg.
        read << QFileInfo(f).fileName() + QLatin1Char(' ') + QString::fromLatin1(p.readAllStandardOutput());
    }
    // Saved as JPEG (the default) at their own sizes.
    EXPECT_EQ(read, (QStringList{QStringLiteral("cover.jpg JPEG 640 400"), QStringLiteral("dunes.jpg JPEG 500 500"),
                                 QStringLiteral("field.jpg JPEG 600 450"), QStringLiteral("harbour.jpg JPEG 640 480")}));
}

TEST_F(GrabAndGenerateWindow, ShiftCtrlGOpensTheGenerationSheetFromTheToolsMenu) {
    QAction* entry = nullptr;
    // Mnemonic ampersands are stripped before matching the title; if several actions carry the
    // shortcut, the last one found wins.
    for (QAction* top : window->menuBar()->actions())
        if (top->menu() && top->text().remove(QLatin1Char('&')) == QLatin1String("Tools"))
            for (QAction* a : top->menu()->actions())
                if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+Shift+G"))) entry = a;
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), QStringLiteral("Grok Imagine\u2026"));

    // The key goes to the window, so it is dispatched as an application shortcut rather than
    // through an open menu.
    QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    // The sheet is presented through the content view's SheetHost, not as a free window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return content()->sheetHost()->presentedDialog() != nullptr; }, 5000));
    auto* sheet = qobject_cast<GrokImagineSheet*>(content()->sheetHost()->presentedDialog());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(app.showGrokImagine());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    settle();

    const QImage shot = sheet->grab().toImage();
    shot.save(shotPath(QStringLiteral("main-window-generation-sheet.png")));
    // The width is checked in logical pixels.
    EXPECT_EQ(shot.width() / shot.devicePixelRatio(), 480);
    // No key yet: the badge says so and Generate waits for one.
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("grokKeyBadge"))->text(), QStringLiteral("No key"));
    auto* generate = sheet->findChild<QPushButton*>(QStringLiteral("grokGenerate"));
    EXPECT_FALSE(generate->isEnabled());
    // The sheet is drawn dark with light text: its background and the title's strokes.
    const QColor background = shot.pixelColor(4, 4);
    EXPECT_LT(background.lightness(), 90);
    int light = 0;
    // The loop counts pixels lighter than 180 in x 20–199, y 20–49; more than 40 such pixels means
    // the title is drawn in light strokes.
    for (int y = 20; y < 50; ++y)
        for (int x = 20; x < 200; ++x) light += shot.pixelColor(x, y).lightness() > 180 ? 1 : 0;
    EXPECT_GT(light, 40);
    // The whole screen, sheet over the window, to be looked at.
    if (QScreen* screen = window->screen()) screen->grabWindow(0).save(shotPath(QStringLiteral("main-window-generation-screen.png")));

    // Cancel must both clear the model's flag and empty the sheet host.
    sheet->findChild<QPushButton*>(QStringLiteral("grokCancel"))->click();
    settle();
    EXPECT_FALSE(app.showGrokImagine());
    EXPECT_EQ(content()->sheetHost()->presentedDialog(), nullptr);
}
