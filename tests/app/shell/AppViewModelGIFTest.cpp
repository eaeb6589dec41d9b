/*
 * Exercises the round trip in which a GIF Creator frame is opened in the photo editor, edited, and
 * handed back to the GIF module as a new PNG file. The fixture owns a temporary folder and one
 * AppViewModel per test, and frame() writes a solid picture there to open. Each test calls
 * openGIFFrameInEditor and then returnEditedFrameToGIF, and checks the published state:
 * gifEditReturnToken, the pendingGIFFrame URL, index and token, selectedModule and the editor's
 * status text. The last test swaps the standard WorkExecutor for a manual one, so the render and
 * the write run only when the test lets queued work finish.
 */
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/layers/LayerCompositor.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"
#include "platform/system/Folders.h"
#include "platform/tasks/WorkExecutor.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class GIFRoundTrip : public ::testing::Test {
protected:
    // dir is declared before app, so app is destroyed first and the temporary folder is removed
    // only after it.
    QTemporaryDir dir;
    AppViewModel app;

    // Writes a w×h PNG filled with (200, 40, 40) and returns its file URL; EXPECT is used because
    // gtest's ASSERT macros only work in functions returning void.
    QUrl frame(const QString& name, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(200, 40, 40));
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(img.save(path, "PNG"));
        return QUrl::fromLocalFile(path);
    }
    // Round-trip outcomes are reported through the editor's status text, not through return values
    // alone.
    QString status() const { return app.editor->statusText.get(); }
};

TEST_F(GIFRoundTrip, EditedFrameIsWrittenAndPublished) {
    // Starting in the GIF module on the tools category lets the checks below show that the open
    // switches to the editor and to the edit category.
    app.selectedModule = AppModule::gifCreator;
    app.editorScreen().editorCategory = EditorCategory::tools;
    app.openGIFFrameInEditor(frame("f0.png", 36, 24), 0);
    EXPECT_TRUE(app.isEditingGIFFrame());
    EXPECT_EQ(app.selectedModule.get(), AppModule::editor);
    EXPECT_EQ(app.editorScreen().editorCategory.get(), EditorCategory::edit);
    // Frame indices are zero-based in the call but one-based in the status, so index 0 reads as
    // frame 1.
    EXPECT_EQ(status(), QStringLiteral("Editing GIF frame 1 \u2014 use Paint/EDIT/INSERT, then Return to GIF"));
    // The token is kept so it can be matched against pendingGIFFrameToken after the return;
    // dereferencing it requires the open to have set one.
    const QUuid token = *app.gifEditReturnToken.get();

    // An edit the user sees: stronger exposure brightens the returned frame too.
    app.editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure = 1.0; });
    // The preview is rendered before the return, so the exposure change is in place when the frame
    // is taken.
    app.editor->renderPreviewImmediately();

    // With the default executor the write has finished when this call returns, so the pending URL
    // is checked at once; the worker test at the end covers the deferred case.
    ASSERT_TRUE(app.returnEditedFrameToGIF());
    EXPECT_EQ(status(), QStringLiteral("Returned frame 1 to GIF Creator"));
    EXPECT_EQ(app.selectedModule.get(), AppModule::gifCreator);
    EXPECT_FALSE(app.isEditingGIFFrame());
    EXPECT_FALSE(app.gifEditReturnToken.get().has_value());
    ASSERT_TRUE(app.pendingGIFFrameURL.get().has_value());
    EXPECT_EQ(app.pendingGIFFrameIndex.get(), 0);
    EXPECT_EQ(app.pendingGIFFrameToken.get(), token);

    const QFileInfo file(app.pendingGIFFrameURL.get()->toLocalFile());
    // The name is built from the token without braces in upper case, then the frame index, giving
    // frame-<TOKEN>-0.png for index 0.
    EXPECT_EQ(file.fileName(),
              QStringLiteral("frame-%1-0.png").arg(token.toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_EQ(file.absolutePath(), QDir(Folders::temporaryRoot()).filePath(QStringLiteral("ZANT-GIF-edit")))
        << "returned frames live in the private temporary folder";
    QImageReader reader(file.filePath());
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(36, 24)) << "the frame keeps its pixel size";
    // The frame was filled with red 200; an exposure of 1.0 has to lift the centre pixel (18, 12)
    // above 230.
    EXPECT_GT(qRed(back.pixel(18, 12)), 230) << "the adjustment is in the returned picture";

    // A second return right after is refused.
    EXPECT_FALSE(app.returnEditedFrameToGIF());
    // The first return cleared the token, so this one is refused and the module stays on the GIF
    // Creator.
    EXPECT_EQ(status(), QStringLiteral("Not editing a GIF frame"));
    EXPECT_EQ(app.selectedModule.get(), AppModule::gifCreator);

    // A standard PNG reader agrees, where one is installed.
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    // The external check is skipped when pngcheck is not on the path; with -q it prints only on
    // error, and exit code 0 means the file passed.
    if (!pngcheck.isEmpty()) {
        EXPECT_EQ(QProcess::execute(pngcheck, {QStringLiteral("-q"), file.filePath()}), 0);
    }
}

// The frame takes back what the canvas shows: text and image layers added
// in the editor are drawn into it, not dropped under a success message.
TEST_F(GIFRoundTrip, TheReturnedFrameHoldsTheTextAndImageLayers) {
    // A 240×120 frame keeps the sticker and the text in separate regions, so each can be checked
    // on its own.
    app.openGIFFrameInEditor(frame("layers.png", 240, 120), 0);
    ASSERT_TRUE(app.isEditingGIFFrame());
    QImage blue(20, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    CanvasImageLayer sticker;
    sticker.pixels = layerPixelsFromPicture(blue, *app.editor->processor.context());
    // Positions are fractions of the canvas: 0.25 × 240 = 60 and 0.5 × 120 = 60, so the sticker is
    // centred on pixel (60, 60), which is checked below.
    sticker.positionX = 0.25, sticker.positionY = 0.5, sticker.scaleX = sticker.scaleY = 0.2;
    app.editor->layers().imageLayers = {sticker};
    CanvasTextLayer text;
    text.text = QStringLiteral("WW");
    text.fontSize = 40;
    text.color = RGBAColor{1, 1, 1, 1};
    // The text centre is at 0.7 × 240 = 168 and 0.5 × 120 = 60, inside the box x 130–229, y 30–89
    // that is scanned below.
    text.positionX = 0.7, text.positionY = 0.5;
    app.editor->text().textLayers = {text};

    ASSERT_TRUE(app.returnEditedFrameToGIF());
    ASSERT_TRUE(app.pendingGIFFrameURL.get().has_value()) << status().toStdString();
    const QImage back(app.pendingGIFFrameURL.get()->toLocalFile());
    ASSERT_EQ(back.size(), QSize(240, 120));
    EXPECT_GT(qBlue(back.pixel(60, 60)), 200) << "the sticker is in the frame";
    // A low red rules out the red background showing through where the blue sticker lies.
    EXPECT_LT(qRed(back.pixel(60, 60)), 60);
    // The background's green is 40, so only pixels of the white text pass the green > 200 test;
    // more than 50 of them must be found.
    int white = 0;
    for (int y = 30; y < 90; ++y)
        for (int x = 130; x < 230; ++x)
            if (qGreen(back.pixel(x, y)) > 200) ++white;
    EXPECT_GT(white, 50) << "the text is in the frame";
}

// The frame is the GIF's: once handed back the editor asks nothing about it,
// and no answer to its leave question writes over the photo the frame was read from.
TEST_F(GIFRoundTrip, TheSourcePhotoIsNeverWrittenOver) {
    QImage photo(48, 32, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 60));
    const QString source = QDir(dir.path()).filePath(QStringLiteral("f_03.jpg"));
    ASSERT_TRUE(photo.save(source, "JPEG", 90));
    // Hashes the source file with SHA-256, or yields an empty array if it cannot be opened; equal
    // hashes before and after show the photo's bytes were not changed.
    const auto bytes = [&] {
        QFile f(source);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    };
    const QByteArray before = bytes();
    // asked counts unsaved-edits questions and panels counts save dialogs that were shown.
    int asked = 0, panels = 0;
    // The question's default answer, Save; any panel it leads to is cancelled.
    app.setUnsavedEditsPrompt([&](const QString&) {
        ++asked;
        return AppViewModel::UnsavedEditsChoice::save;
    });
    // Resets the global panel runner when the test leaves, even through a failed ASSERT, so later
    // tests get the ordinary dialogs.
    struct RestorePanels {
        ~RestorePanels() { FileHandlingManager::setPanelRunner({}); }
    } restorePanels;
    // Replaces the save dialog; returning nullopt behaves like the user cancelling it.
    FileHandlingManager::setPanelRunner([&](QFileDialog&) -> std::optional<QList<QUrl>> {
        ++panels;
        return std::nullopt;
    });
    const QUrl other = frame("other.png", 20, 20);
    // Each call adds 1.0 exposure so there are unsaved edits; an ASSERT inside the lambda returns
    // only from the lambda, not from the test.
    const auto brighten = [&] {
        app.editor->adjustments.mutate([](ColorAdjustments& a) { a.exposure += 1.0; });
        app.editor->renderPreviewImmediately();
        ASSERT_TRUE(app.editor->hasUnsavedEdits());
    };

    // Edited and handed back: nothing is left to ask about.
    app.openGIFFrameInEditor(QUrl::fromLocalFile(source), 2);
    ASSERT_TRUE(app.isEditingGIFFrame());
    brighten();
    ASSERT_TRUE(app.returnEditedFrameToGIF());
    ASSERT_TRUE(app.pendingGIFFrameURL.get().has_value()) << status().toStdString();
    // Handing the frame back clears the unsaved state, so the next open has nothing to ask about.
    EXPECT_FALSE(app.editor->hasUnsavedEdits());
    app.openGIFFrameInEditor(other, 0);
    EXPECT_EQ(asked, 0) << "the returned frame's edits are in the frame";
    EXPECT_EQ(app.editor->fileName(), QStringLiteral("other.png"));
    EXPECT_EQ(bytes(), before);

    // Edited again and left without a return: Save does not write over the source photo.
    app.openGIFFrameInEditor(QUrl::fromLocalFile(source), 2);
    ASSERT_EQ(app.editor->fileName(), QStringLiteral("f_03.jpg"));
    brighten();
    // Leaving with unsaved edits asks once; the Save answer opens one save panel, which the runner
    // cancels.
    app.openGIFFrameInEditor(other, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(panels, 1) << "Save asks where, as for a photo without a file of its own";
    // Because the save was cancelled, the switch to other.png does not happen and f_03.jpg stays
    // open.
    EXPECT_EQ(app.editor->fileName(), QStringLiteral("f_03.jpg")) << "a cancelled save stays";
    EXPECT_EQ(bytes(), before);
}

TEST_F(GIFRoundTrip, EachRoundTripHasItsOwnTokenAndFile) {
    const QUrl f = frame("f3.png", 10, 10);
    app.openGIFFrameInEditor(f, 3);
    ASSERT_TRUE(app.returnEditedFrameToGIF());
    const QUrl first = *app.pendingGIFFrameURL.get();
    app.openGIFFrameInEditor(f, 3);
    // Reopening a frame drops any return the GIF module has not yet taken.
    EXPECT_FALSE(app.pendingGIFFrameURL.get().has_value()) << "an untaken return is dropped by the next open";
    EXPECT_FALSE(app.pendingGIFFrameIndex.get().has_value());
    EXPECT_FALSE(app.pendingGIFFrameToken.get().has_value());
    ASSERT_TRUE(app.returnEditedFrameToGIF());
    EXPECT_NE(*app.pendingGIFFrameURL.get(), first);
    // The earlier returned file is left on disk; only the pending reference to it is cleared.
    EXPECT_TRUE(QFileInfo::exists(first.toLocalFile()));
    // Index 3 is reported one-based, as frame 4.
    EXPECT_EQ(status(), QStringLiteral("Returned frame 4 to GIF Creator"));
}

TEST_F(GIFRoundTrip, UnreadableFrameLeavesNoRoundTripOpen) {
    app.selectedModule = AppModule::gifCreator;
    const QString junk = QDir(dir.path()).filePath(QStringLiteral("junk.png"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an image");
    f.close();
    // The file has a .png name but holds text, so decoding fails and no round trip starts.
    app.openGIFFrameInEditor(QUrl::fromLocalFile(junk), 2);
    EXPECT_FALSE(app.isEditingGIFFrame());
    EXPECT_FALSE(app.gifEditReturnToken.get().has_value());
    EXPECT_EQ(app.selectedModule.get(), AppModule::gifCreator);
    EXPECT_EQ(status(), QStringLiteral("Could not open GIF frame"));
    EXPECT_FALSE(app.returnEditedFrameToGIF());
    EXPECT_EQ(status(), QStringLiteral("Not editing a GIF frame"));
}

TEST_F(GIFRoundTrip, NoPictureInTheEditorKeepsTheRoundTripOpen) {
    app.openGIFFrameInEditor(frame("f1.png", 8, 8), 1);
    ASSERT_TRUE(app.isEditingGIFFrame());
    // With no document in the editor there is nothing to hand back, so the return fails while the
    // round trip itself stays open.
    app.editor->clearDocument();
    EXPECT_FALSE(app.returnEditedFrameToGIF());
    EXPECT_EQ(status(), QStringLiteral("Not editing a GIF frame"));
    EXPECT_TRUE(app.isEditingGIFFrame());
    EXPECT_FALSE(app.pendingGIFFrameURL.get().has_value());
}

// The frame renders, encodes and writes on a worker: the hand-back lands with
// its delivery, and not at all when another frame was opened meanwhile.
TEST(GIFRoundTripOnAWorker, TheFrameIsHandedBackOnlyWhenItsWriteLands) {
    // The previous executor is saved so it can be restored after the inner block.
    WorkExecutor* previous = &WorkExecutor::standard();
    // ManualWorkExecutor holds submitted jobs until finishAll runs them.
    ManualWorkExecutor work;
    WorkExecutor::setStandard(&work);
    {
        QTemporaryDir dir;
        AppViewModel app;
        auto frame = [&](const QString& name) {
            QImage img(30, 20, QImage::Format_RGB32);
            img.fill(QColor(40, 160, 40));
            const QString path = QDir(dir.path()).filePath(name);
            EXPECT_TRUE(img.save(path, "PNG"));
            return QUrl::fromLocalFile(path);
        };
        // Several rounds of finishing work and processing events let jobs queued by earlier jobs
        // or by posted events also complete.
        auto settle = [&] {
            for (int i = 0; i < 3; ++i) {
                work.finishAll();
                QCoreApplication::processEvents();
            }
        };
        app.openGIFFrameInEditor(frame("a.png"), 0);
        settle();
        ASSERT_TRUE(app.isEditingGIFFrame());
        ASSERT_TRUE(app.returnEditedFrameToGIF());
        // While the write is queued, the status ends in U+2026, a horizontal ellipsis.
        EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Returning frame 1 to GIF Creator") + QChar(0x2026));
        EXPECT_TRUE(app.isEditingGIFFrame());
        EXPECT_FALSE(app.pendingGIFFrameURL.get().has_value()) << "nothing is handed back before the file is written";
        // Exactly one job is queued, carrying the frame's render, encode and write.
        ASSERT_EQ(work.pendingCount(), 1);
        // Finishing the job delivers the hand-back directly, without an event loop pass.
        work.finishAll();
        ASSERT_TRUE(app.pendingGIFFrameURL.get().has_value());
        EXPECT_TRUE(QFileInfo::exists(app.pendingGIFFrameURL.get()->toLocalFile()));
        EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Returned frame 1 to GIF Creator"));

        app.openGIFFrameInEditor(frame("b.png"), 1);
        settle();
        ASSERT_TRUE(app.returnEditedFrameToGIF());
        // Opening frame c while b's write is still queued means that when settle later runs that
        // write, its result is not handed back.
        app.openGIFFrameInEditor(frame("c.png"), 2);  // before the write of frame 2 lands
        settle();
        EXPECT_FALSE(app.pendingGIFFrameURL.get().has_value()) << "frame 2's file is not handed back";
        // The round trip now belongs to frame c, opened with index 2.
        EXPECT_EQ(app.gifEditReturnIndex.get(), 2);
    }
    // The inner block has already destroyed app, so nothing uses the manual executor once it is
    // replaced and goes out of scope.
    WorkExecutor::setStandard(previous);
}

}  // namespace
