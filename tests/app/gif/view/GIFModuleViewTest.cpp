/*
 * Drives the GIF creator screen through its view model and checks what the widgets show against
 * the model and against the GIF file written to disk. Each test builds its own UserDefaults in a
 * temporary folder. The open and save panels are replaced by lambdas, so no dialog blocks the run.
 * The first test adds three photos, plays, saves and compares each decoded frame with the stage.
 * Another walks the scene-frame picker by category, and a third checks a wide captioned frame. The
 * last runs the save dialog through FileHandlingManager's panel runner and answers No to the
 * replace question.
 */
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/gif/view/GIFFrameStrip.h"
#include "app/gif/view/GIFModuleView.h"
#include "app/gif/view/GIFSettingsPanel.h"
#include "app/gif/view/GIFStageView.h"
#include "app/core/widgets/DarkAppearance.h"
#include "app/editor/output/FileHandlingManager.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/WorkExecutor.h"
#include "TestPaths.h"
#include "support/RgbNear.h"
#include "support/ScreenshotFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A solid fill of `a` with an ellipse of `b` centred at half the width and height. For 320×320 the
// ellipse spans 80..240 on both axes, so (70,110) lies in the fill and the centre lies in the
// ellipse.
QImage photo(QColor a, QColor b, QSize size = {320, 320}) {
    QImage img(size, QImage::Format_ARGB32);
    img.fill(a);
    QPainter p(&img);
    p.setBrush(b);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2));
    return img;
}

TEST(GIFModuleView, ThreePhotosInASceneFramePlayAndSaveAsShown) {
    QTemporaryDir dir;
    // Preferences go to a file inside the temporary folder, so they vanish with `dir` and cannot
    // leak into other tests.
    UserDefaults defaults(dir.filePath("d.json"));
    // Frames are read right after addPhotos and the message right after saveGIF, with no waiting;
    // this relies on the executor finishing its work before those calls return.
    InlineWorkExecutor executor;
    GIFCreatorViewModel::Options o;
    o.executor = &executor;
    o.defaults = &defaults;
    GIFCreatorViewModel model(std::move(o));
    QList<QUrl> photos;
    // Fill and ellipse colour per photo; photo 0's red fill and white ellipse are what the stage
    // pixel checks expect.
    const QColor colours[][2] = {{QColor(200, 40, 40), Qt::white}, {QColor(40, 160, 60), Qt::yellow},
                                 {QColor(40, 80, 200), Qt::black}};
    for (int i = 0; i < 3; ++i) {
        const QString path = dir.filePath(QString("photo%1.png").arg(i));
        photo(colours[i][0], colours[i][1]).save(path);
        photos.push_back(QUrl::fromLocalFile(path));
    }
    const QString out = dir.filePath("saved.gif");
    GIFPanels panels;
    panels.openPhotos = [&](QWidget*) { return photos; };
    // The save panel always answers with `out`, so saveGIF writes there without asking.
    panels.saveGIF = [&](QWidget*) -> std::optional<QUrl> { return QUrl::fromLocalFile(out); };

    GIFModuleView view(model, panels);
    // Fusion and the dark palette fix the look, so the accent pixel sampled on the strip does not
    // depend on the platform style.
    view.setStyle(QStyleFactory::create("Fusion"));
    view.setPalette(DarkAppearance::palette());
    view.resize(1280, 800);
    view.show();
    // Lets the shown window lay out and paint before it is grabbed.
    QApplication::processEvents();
    const QImage empty = view.grab().toImage();
    testsupport::saveShot(empty, "gif-module-empty.png");
    EXPECT_FALSE(view.settings()->saveButton()->isEnabled());
    EXPECT_EQ(view.settings()->loopLine()->text(), "Export: infinite loop");
    // The empty screen already reports the default 320×320 output, with zero frames.
    EXPECT_EQ(view.settings()->summaryLabel()->text(), QString::fromUtf8("Output 320\u00d7320 px \u00b7 0 frames"));

    view.addPhotos();  // the strip's "Add"
    model.chooseSceneFrame(GIFSceneFrameKind::retroTV);
    model.gifText = "HELLO";
    model.align = 1;
    // Playback advances selectedIndex only through tick(), so no timer is involved; after twelve
    // ticks frame 1 is expected to be selected.
    model.togglePlay();
    for (int i = 0; i < 12; ++i) model.tick();
    EXPECT_EQ(model.selectedIndex.get(), 1);
    // Stops playback, then selects frame 0 so the stage and the strip show the first photo for the
    // pixel checks.
    model.togglePlay();
    model.selectedIndex = 0;
    // Several passes let queued layout and repaints settle before the grab.
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    ASSERT_EQ(model.frames->size(), 3u);
    EXPECT_TRUE(view.settings()->saveButton()->isEnabled());
    const QImage shot = view.grab().toImage();
    testsupport::saveShot(shot, "gif-module-retro-tv.png");

    // The stage shows the first photo inside the TV's hole.
    const QImage stage = view.stage()->shownImage();
    ASSERT_EQ(stage.size(), QSize(320, 320));
    // (70,110) is left of the ellipse's box, which starts at x = 80, so the stage must show photo
    // 0's red fill there.
    EXPECT_TRUE(testsupport::rgbNear(stage.pixelColor(70, 110), colours[0][0], 4));
    const QRect stageRect = view.stage()->geometry();
    // `stageRect.center() - stageRect.topLeft()` is the centre in the stage's own coordinates,
    // then mapped into the view's screenshot; the white ellipse sits behind the TV's hole there.
    const QColor centre = shot.pixelColor(view.stage()->mapTo(&view, stageRect.center() - stageRect.topLeft()));
    EXPECT_TRUE(testsupport::rgbNear(centre, Qt::white, 8)) << centre.name().toStdString();
    // The selected frame is marked on the strip, the TV kind in the panel.
    const QPoint firstTile = view.strip()->mapTo(&view, view.strip()->tileRect(0).topLeft() + QPoint(1, 20));
    // One pixel in and 20 down from tile 0's corner is where the selection mark is expected in the
    // accent blue, within 40.
    EXPECT_TRUE(testsupport::rgbNear(shot.pixelColor(firstTile), QColor(51, 140, 242), 40)) << shot.pixelColor(firstTile).name().toStdString();
    // Kind buttons carry their kind's name as object name, so the retro TV button is found by
    // "retroTV".
    auto* tv = view.settings()->kindRow()->findChild<QToolButton*>("retroTV");
    ASSERT_TRUE(tv);
    EXPECT_TRUE(tv->isChecked());

    view.saveGIF();
    // The message names the output size and the infinite loop shown in the panel's loop line.
    EXPECT_TRUE(model.message->startsWith(QString::fromUtf8("Saved GIF 320\u00d7320 \u00b7 loop \u221e"))) << model.message->toStdString();
    QApplication::processEvents();
    EXPECT_EQ(view.statusLine()->text(), model.message.get());
    QImageReader reader(out);
    // One GIF image per photo.
    ASSERT_EQ(reader.imageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // reader.read() returns the next frame in file order, so frame i is read while frame i is
        // selected on the stage.
        model.selectedIndex = i;
        const QImage shown = view.stage()->shownImage();
        const QImage saved = reader.read();
        ASSERT_EQ(saved.size(), shown.size());
        // Away from the caption (top row): the saved frame is what the stage shows.
        int off = 0, total = 0;
        // Samples every 7 px from y = 120 down, below the caption: 29 rows × 46 columns = 1334
        // samples, and fewer than 26 (2%) may differ by more than 24.
        for (int y = 120; y < 320; y += 7)
            for (int x = 0; x < 320; x += 7, ++total)
                if (!testsupport::rgbNear(saved.pixelColor(x, y), shown.pixelColor(x, y), 24)) ++off;
        EXPECT_LT(off, total / 50) << "frame " << i;
        // The caption is in the saved frame only, near the top of the hole.
        if (i == 0) testsupport::saveShot(saved, "gif-module-saved-frame0.png");
    }
}

TEST(GIFModuleView, ThePickerShowsEachKindOfACategoryDrawnAsItself) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("d.json"));
    InlineWorkExecutor executor;
    GIFCreatorViewModel::Options o;
    o.executor = &executor;
    o.defaults = &defaults;
    GIFCreatorViewModel model(std::move(o));
    GIFSettingsPanel panel(model);
    panel.setStyle(QStyleFactory::create("Fusion"));
    panel.setPalette(DarkAppearance::palette());
    panel.resize(300, 1400);
    panel.show();
    // Each category rebuilds the kind row, so its buttons are counted and drawn afresh.
    for (const QString cat : {QStringLiteral("Funny"), QStringLiteral("Horror"), QStringLiteral("Seasonal")}) {
        panel.categoryPicker()->setCurrentText(cat);
        // Called after changing the category so the kind row matches it before the buttons are
        // read.
        panel.refresh();
        QApplication::processEvents();
        const auto buttons = panel.kindRow()->findChildren<QToolButton*>();
        // One button per kind that GIFSceneFrames lists for the category.
        ASSERT_EQ(buttons.size(), qsizetype(GIFSceneFrames::kinds(cat).size())) << cat.toStdString();
        const QImage row = panel.kindRow()->grab().toImage();
        testsupport::saveShot(panel.grab().toImage(), "gif-scene-picker-panel-" + cat.toLower() + ".png");
        // The row must be wide enough for 84 px per button, so no kind is squeezed out of view.
        ASSERT_GE(row.width(), 84 * int(buttons.size())) << row.width() << "x" << row.height();
        testsupport::saveShot(row, "gif-scene-picker-" + cat.toLower() + ".png");
        // Each button shows its kind's own drawing: the icons of a category all differ.
        std::vector<QImage> icons;
        // Each icon is rendered at 72×56 and compared pairwise, so two kinds drawn alike fail
        // naming the first button.
        for (QToolButton* b : buttons) icons.push_back(b->icon().pixmap(72, 56).toImage());
        for (std::size_t i = 0; i < icons.size(); ++i)
            for (std::size_t j = i + 1; j < icons.size(); ++j)
                EXPECT_NE(icons[i], icons[j]) << buttons[qsizetype(i)]->objectName().toStdString();
    }
}

}  // namespace

// 640 × 360 frames with a caption: the file is 640 × 360, and the stage shows
// each frame as it is saved, caption included.
TEST(GIFModuleView, TheStageShowsTheCaptionedFrameAtTheSavedSize) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("d.json"));
    InlineWorkExecutor executor;
    GIFCreatorViewModel::Options o;
    o.executor = &executor;
    o.defaults = &defaults;
    GIFCreatorViewModel model(std::move(o));
    QList<QUrl> photos;
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.filePath(QString("wide%1.png").arg(i));
        // Photo 0 is red and photo 1 blue, both with a yellow ellipse, at 640×360.
        photo(i ? QColor(40, 80, 200) : QColor(200, 40, 40), Qt::yellow, {640, 360}).save(path);
        photos.push_back(QUrl::fromLocalFile(path));
    }
    const QString out = dir.filePath("wide.gif");
    GIFPanels panels;
    panels.openPhotos = [&](QWidget*) { return photos; };
    panels.saveGIF = [&](QWidget*) -> std::optional<QUrl> { return QUrl::fromLocalFile(out); };
    GIFModuleView view(model, panels);
    view.setStyle(QStyleFactory::create("Fusion"));
    view.setPalette(DarkAppearance::palette());
    view.resize(1280, 800);
    view.show();
    view.addPhotos();
    model.gifText = "EDGE";
    // The caption is expected in the top-left corner, where bright pixels are counted below.
    model.align = 0;
    model.selectedIndex = 0;
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    testsupport::saveShot(view.grab().toImage(), "gif-module-wide-caption.png");
    view.saveGIF();
    ASSERT_TRUE(model.message->startsWith(QString::fromUtf8("Saved GIF 640\u00d7360"))) << model.message->toStdString();
    QImageReader reader(out);
    const QImage saved = reader.read();
    const QImage shown = view.stage()->shownImage();
    // The file keeps the photos' own size instead of the 320×320 default.
    ASSERT_EQ(saved.size(), QSize(640, 360));
    ASSERT_EQ(shown.size(), saved.size());
    // Everywhere, the caption's corner included, the stage is the file.
    int off = 0, total = 0, bright = 0;
    // Samples every 3 px over the whole frame: 120 rows × 214 columns = 25680 samples, fewer than
    // 256 of which may differ by more than 40.
    for (int y = 0; y < 360; y += 3)
        for (int x = 0; x < 640; x += 3, ++total) {
            if (!testsupport::rgbNear(saved.pixelColor(x, y), shown.pixelColor(x, y), 40)) ++off;
            // In the top-left 200×80 the photo is red fill of lightness (200+40)/2 = 120, so
            // pixels above 230 can only come from the caption.
            if (x < 200 && y < 80 && shown.pixelColor(x, y).lightness() > 230) ++bright;
        }
    EXPECT_LT(off, total / 100);
    EXPECT_GT(bright, 30) << "the caption is on the stage";
}

// A name typed without ".gif" gets it before the panel asks about replacing a file.
TEST(GIFModuleView, TheSavePanelAsksBeforeReplacingTheNameWithItsExtension) {
    QTemporaryDir dir;
    QFile existing(dir.filePath("party.gif"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // Writes only the GIF signature, enough for party.gif to exist so replacing it needs asking.
    existing.write("GIF89a");
    existing.close();
    QString question;
    std::optional<QList<QUrl>> chosen;
    bool ran = false;
    // The runner receives the dialog that saveGIF builds and returns the chosen URLs, or nullopt
    // for a cancel.
    FileHandlingManager::setPanelRunner([&](QFileDialog& panel) -> std::optional<QList<QUrl>> {
        ran = true;
        // The non-native Qt dialog is needed for its "fileNameEdit" child to exist and be typed
        // into.
        panel.setOption(QFileDialog::DontUseNativeDialog);
        panel.setDirectory(dir.path());
        panel.show();
        QApplication::processEvents();
        // Typed as a person types it: the name alone.
        auto* name = panel.findChild<QLineEdit*>("fileNameEdit");
        if (name) name->setText("party");
        // The question, when it comes, is answered "No".
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
            }
        });
        // A direct call runs accept synchronously, so the replace question opens and is answered
        // before the result is read.
        QMetaObject::invokeMethod(&panel, "accept", Qt::DirectConnection);
        QApplication::processEvents();
        // After No the dialog is not accepted, so it is rejected here and nothing is returned.
        if (panel.result() == QDialog::Accepted) return panel.selectedUrls();
        panel.reject();
        return std::nullopt;
    });
    // Before the runner existed for it, the panel ran on its own: close it.
    QTimer guard;
    // If the panel runs on its own, any modal file dialog is rejected after a second, so the test
    // cannot hang.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    guard.start(1000);
    const auto target = GIFPanels::standard().saveGIF(nullptr);
    // Restores the default runner so later tests get normal panels.
    FileHandlingManager::setPanelRunner({});
    EXPECT_TRUE(ran);
    EXPECT_TRUE(question.contains("party.gif")) << question.toStdString();
    EXPECT_FALSE(target.has_value()) << "answered No: nothing chosen";
}
