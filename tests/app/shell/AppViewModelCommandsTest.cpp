/*
 * Tests AppViewModel's editor-screen commands: screen capture and colour sampling through a fake
 * display installed by ScopedFakeScreen, renaming the open photo's file on disk, and saving and
 * loading text templates. Each test builds its own AppViewModel and drives EditorScreen methods,
 * then reads results back from the editor's status text, sheet flags, document and the file
 * system. On failure the image, the file, the open sheet and the text style are expected to stay
 * as they were, while the status text explains what went wrong.
 */
#include "app/editor/text/TextTemplateStore.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "support/FakeScreenServices.h"
#include "app/editor/text/TextPart.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Opaque w×h image filled with one colour, used both as captured screens and as test photos.
QImage solid(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// ---- screen capture and colour sampling (through the fake display)

TEST(ScreenCommands, CaptureReplacesTheWorkingImageWithoutADocument) {
    ScopedFakeScreen screen;
    AppViewModel app;
    app.selectedModule = AppModule::design;
    // A queued 40×30 red capture must switch to the editor module and become the working image
    // without creating a document, so rename then has no file to act on.
    screen->nextCapture = {ScreenServices::Capture::Status::captured, solid(40, 30, Qt::red)};

    app.editorScreen().captureScreenToEditor();
    EXPECT_EQ(screen->captureCalls, 1);
    EXPECT_EQ(app.selectedModule.get(), AppModule::editor);
    EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Screen capture opened \u00B7 40\u00D730"));
    EXPECT_EQ(app.editor->imagePixelSize(), QSizeF(40, 30));
    EXPECT_FALSE(app.editor->hasDocument());
    app.editorScreen().beginRenameCurrentFile();
    EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Save or open a file on disk to rename"));
    EXPECT_FALSE(app.editorScreen().showRenameSheet.get());
}

TEST(ScreenCommands, CaptureFailuresChangeNothing) {
    ScopedFakeScreen screen;
    AppViewModel app;
    app.selectedModule = AppModule::design;
    // Each failing status shows its own message, while the selected module stays design and no
    // image is loaded.
    for (auto [status, text] : {std::pair{ScreenServices::Capture::Status::noScreen, "No screen available"},
                                std::pair{ScreenServices::Capture::Status::failed, "Screen capture failed"}}) {
        screen->nextCapture = {status, {}};
        app.editorScreen().captureScreenToEditor();
        EXPECT_EQ(app.editor->statusText.get(), QString::fromUtf8(text));
        EXPECT_EQ(app.selectedModule.get(), AppModule::design);
        EXPECT_TRUE(app.editor->imagePixelSize().isEmpty());
    }
}

TEST(ScreenCommands, SampledColourGoesToTheClipboardAsHex) {
    ScopedFakeScreen screen;
    AppViewModel app;
    QClipboard* clipboard = QGuiApplication::clipboard();
    struct Case {
        double r, g, b;
        const char* hex;
    };
    // Wide-gamut components outside 0...1 are clamped before formatting.
    for (const Case& c : {Case{1, 1, 1, "#FFFFFF"}, Case{1, 0.5, 0, "#FF8000"}, Case{0.2, 0.4, 0.6, "#336699"},
                          Case{1.25, -0.1, 0.5, "#FF0080"}}) {
        // Each component is scaled by 255 and rounded: 0.5 gives 127.5, then 128 (80); 0.2 gives
        // 51 (33); 0.6 gives 153 (99); 1.25 clamps to FF and −0.1 to 00.
        screen->nextPick = FakeScreenServices::picked(c.r, c.g, c.b);
        app.editorScreen().sampleColorToPasteboard();
        EXPECT_EQ(clipboard->text(), QString::fromUtf8(c.hex));
        EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Color ") + c.hex + QStringLiteral(" copied"));
    }

    // A cancelled pick must leave the clipboard text alone and only report the cancellation.
    clipboard->setText(QStringLiteral("keep me"));
    screen->nextPick = {};  // cancelled
    app.editorScreen().sampleColorToPasteboard();
    EXPECT_EQ(clipboard->text(), QStringLiteral("keep me"));
    EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Color pick cancelled"));
}

TEST(ScreenCommands, PickAnsweredAfterTheRootObjectIsGoneDoesNothing) {
    ScopedFakeScreen screen;
    // With deferPick the fake keeps the pick callback instead of answering. The app is destroyed
    // in the inner scope before the callback runs, and the test passes if that late call does not
    // crash.
    screen->deferPick = true;
    {
        AppViewModel app;
        app.editorScreen().sampleColorToPasteboard();
    }
    ASSERT_TRUE(screen->pendingPick);
    screen->pendingPick(FakeScreenServices::picked(0, 0, 0));  // must not touch the destroyed object
}

TEST(ScreenCommands, OffscreenPlatformReportsNoScreen) {
    ScreenServices::installShared(nullptr);  // the platform's own: offscreen has no screen
    AppViewModel app;
    // Capture and colour sampling report the same no-screen message.
    app.editorScreen().captureScreenToEditor();
    EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("No screen available"));
    app.editorScreen().sampleColorToPasteboard();
    EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("No screen available"));
}

// ---- renaming the open photo's file

class RenameTest : public ::testing::Test {
protected:
    // dir is declared before app, so app is destroyed first, before the folder holding the open
    // photo is removed.
    QTemporaryDir dir;
    AppViewModel app;

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void writePhoto(const QString& name) { ASSERT_TRUE(solid(8, 6, Qt::blue).save(path(name), "PNG")); }
    // Writes an 8×6 blue PNG under name and opens it; a failed ASSERT only returns from this
    // helper, not from the calling test.
    void open(const QString& name) {
        writePhoto(name);
        ASSERT_TRUE(app.editor->openImage(QUrl::fromLocalFile(path(name))));
    }
    QString status() const { return app.editor->statusText.get(); }
};

TEST_F(RenameTest, RenamesThePickedFileInPlace) {
    open("beach.jpg");  // PNG bytes under a .jpg name decode all the same
    // The draft starts as the file name without its extension.
    app.editorScreen().beginRenameCurrentFile();
    EXPECT_TRUE(app.editorScreen().showRenameSheet.get());
    EXPECT_EQ(app.editorScreen().renameDraft.get(), QStringLiteral("beach"));
    // The document's URL may point at a copy of the opened file rather than the file in dir, so it
    // is kept to check that the copy is left untouched.
    const QUrl importCopy = *app.editor->document.get()->fileURL;

    // The draft is trimmed of surrounding whitespace and the old .jpg extension is kept, giving
    // sunset.jpg.
    app.editorScreen().renameDraft = QStringLiteral("  sunset \n");
    app.editorScreen().commitRenameCurrentFile();
    EXPECT_TRUE(QFile::exists(path("sunset.jpg")));
    EXPECT_FALSE(QFile::exists(path("beach.jpg")));
    EXPECT_EQ(status(), QStringLiteral("Renamed to sunset.jpg"));
    EXPECT_FALSE(app.editorScreen().showRenameSheet.get());
    EXPECT_EQ(app.editor->document.get()->fileName, QStringLiteral("sunset.jpg"));
    EXPECT_EQ(app.editorScreen().renameDraft.get(), QStringLiteral("  sunset \n")) << "the draft is not cleared";
    if (importCopy.toLocalFile() != path("beach.jpg")) {
        EXPECT_TRUE(QFile::exists(importCopy.toLocalFile())) << "the private copy is not what gets renamed";
    }
}

TEST_F(RenameTest, FileWithoutExtensionGetsPng) {
    // A file with no extension gets .png appended when renamed.
    open("scan");
    app.editorScreen().beginRenameCurrentFile();
    EXPECT_EQ(app.editorScreen().renameDraft.get(), QStringLiteral("scan"));
    app.editorScreen().renameDraft = QStringLiteral("page");
    app.editorScreen().commitRenameCurrentFile();
    EXPECT_TRUE(QFile::exists(path("page.png")));
    EXPECT_EQ(status(), QStringLiteral("Renamed to page.png"));
}

TEST_F(RenameTest, RefusedNamesLeaveEverythingAndKeepTheSheetOpen) {
    open("holiday.v2.jpg");
    writePhoto("taken.jpg");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    app.editorScreen().beginRenameCurrentFile();
    EXPECT_EQ(app.editorScreen().renameDraft.get(), QStringLiteral("holiday.v2"));
    struct Case {
        QString draft;
        const char* status;
    };
    // Every refused draft must leave the sheet open and the file and document name unchanged. The
    // unchanged name counts as a clash with the existing file, and a NUL character gets the same
    // message as a slash.
    const Case cases[] = {
        {QStringLiteral("holiday.v2"), "A file with that name already exists"},  // unchanged name
        {QStringLiteral("taken"), "A file with that name already exists"},
        {QStringLiteral("   \t"), "Name cannot be empty"},
        {QString(), "Name cannot be empty"},
        {QStringLiteral("sub/inner"), "Name cannot contain \u201C/\u201D"},
        {QStringLiteral("../escape"), "Name cannot contain \u201C/\u201D"},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "Name cannot contain \u201C/\u201D"},
        {QStringLiteral("."), "Name cannot be \u201C.\u201D or \u201C..\u201D"},
        {QStringLiteral(".."), "Name cannot be \u201C.\u201D or \u201C..\u201D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draft.toStdString());
        app.editorScreen().renameDraft = c.draft;
        app.editorScreen().commitRenameCurrentFile();
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        EXPECT_TRUE(app.editorScreen().showRenameSheet.get());
        EXPECT_TRUE(QFile::exists(path("holiday.v2.jpg")));
        EXPECT_EQ(app.editor->document.get()->fileName, QStringLiteral("holiday.v2.jpg"));
    }
    // Only holiday.v2.jpg and taken.jpg remain, and sub is still empty, so no refused name moved
    // anything.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(QDir(path("sub")).isEmpty());
}

TEST_F(RenameTest, AFailedMoveShowsItsReasonAndKeepsTheOldFile) {
    open("gone.jpg");
    app.editorScreen().beginRenameCurrentFile();
    // The source file is gone, so the move fails: the status must carry some reason other than
    // success, and the URL and the sheet stay as they were.
    ASSERT_TRUE(QFile::remove(path("gone.jpg")));  // removed behind the editor's back
    const QUrl before = *app.editor->document.get()->fileURL;
    app.editorScreen().renameDraft = QStringLiteral("new");
    app.editorScreen().commitRenameCurrentFile();
    EXPECT_FALSE(status().isEmpty());
    EXPECT_FALSE(status().startsWith(QStringLiteral("Renamed")));
    EXPECT_TRUE(app.editorScreen().showRenameSheet.get());
    EXPECT_EQ(*app.editor->document.get()->fileURL, before);
    EXPECT_FALSE(QFile::exists(path("new.jpg")));
}

TEST_F(RenameTest, WithoutAFileTheSheetClosesSilently) {
    // With no document, commit just closes the sheet and leaves the status alone; a blank canvas
    // still has no file, so begin refuses with a prompt to save.
    app.editorScreen().showRenameSheet = true;
    app.editor->statusText = QStringLiteral("before");
    app.editorScreen().commitRenameCurrentFile();
    EXPECT_FALSE(app.editorScreen().showRenameSheet.get());
    EXPECT_EQ(status(), QStringLiteral("before"));
    app.editor->createBlankCanvas(10, 10, true);
    app.editorScreen().beginRenameCurrentFile();
    EXPECT_EQ(status(), QStringLiteral("Save or open a file on disk to rename"));
}

TEST_F(RenameTest, CaptureOverAnOpenedPhotoStillRenamesItsFile) {
    ScopedFakeScreen screen;
    open("photo.png");
    screen->nextCapture = {ScreenServices::Capture::Status::captured, solid(12, 9, Qt::green)};
    // Capturing replaces the working image, but the opened document's file stays the rename target
    // and keeps its .png extension.
    app.editorScreen().captureScreenToEditor();
    app.editorScreen().beginRenameCurrentFile();
    app.editorScreen().renameDraft = QStringLiteral("renamed");
    app.editorScreen().commitRenameCurrentFile();
    EXPECT_TRUE(QFile::exists(path("renamed.png")));
    EXPECT_EQ(status(), QStringLiteral("Renamed to renamed.png"));
}

// ---- text templates

class TemplateCommands : public ::testing::Test {
protected:
    // Templates live in a shared folder, so it is wiped before and after each test to start empty
    // and leave nothing behind.
    void SetUp() override { QDir(TextTemplateStore::directory()).removeRecursively(); }
    void TearDown() override { QDir(TextTemplateStore::directory()).removeRecursively(); }
    AppViewModel app;
    QString status() const { return app.editor->statusText.get(); }
};

TEST_F(TemplateCommands, SaveListAndLoadByTheTypedName) {
    app.editorScreen().showSaveTemplateSheet = true;
    app.editor->text().textOverlay.mutate([](TextOverlaySettings& t) {
        t.text = QStringLiteral("Sale!");
        t.fontSize = 42;
    });
    // The typed name is trimmed to a/b, stored as a-b.json with the slash replaced, listed as a-b,
    // and reported in the status as typed.
    app.editorScreen().templateNameDraft = QStringLiteral(" a/b ");
    app.editorScreen().saveTextTemplate();
    EXPECT_TRUE(QFile::exists(QDir(TextTemplateStore::directory()).filePath(QStringLiteral("a-b.json"))));
    EXPECT_EQ(app.editorScreen().templateNames.get(), QStringList{QStringLiteral("a-b")});
    EXPECT_FALSE(app.editorScreen().showSaveTemplateSheet.get());
    EXPECT_EQ(status(), QStringLiteral("Text template saved: a/b"));

    app.editor->text().textOverlay = TextOverlaySettings();
    app.editorScreen().showLoadTemplateSheet = true;
    // Loading by the typed name a/b finds a-b.json, restores the text and font size, and closes
    // the sheet.
    app.editorScreen().loadTextTemplate(QStringLiteral("a/b"));
    EXPECT_EQ(app.editor->text().textOverlay.get().text, QStringLiteral("Sale!"));
    EXPECT_EQ(app.editor->text().textOverlay.get().fontSize, 42);
    EXPECT_FALSE(app.editorScreen().showLoadTemplateSheet.get());
    EXPECT_EQ(status(), QStringLiteral("Loaded template: a/b"));

    // refreshTemplateList rebuilds the list from the folder after the list was cleared by hand.
    app.editorScreen().templateNames = {};
    app.editorScreen().refreshTemplateList();
    EXPECT_EQ(app.editorScreen().templateNames.get(), QStringList{QStringLiteral("a-b")});
}

TEST_F(TemplateCommands, FailuresKeepTheSheetsOpen) {
    app.editorScreen().showSaveTemplateSheet = true;
    // A blank name is refused before any file is written.
    app.editorScreen().templateNameDraft = QStringLiteral(" \n ");
    app.editorScreen().saveTextTemplate();
    EXPECT_EQ(status(), QStringLiteral("Enter a template name"));
    EXPECT_TRUE(app.editorScreen().showSaveTemplateSheet.get());

    // A NUL in the name fails with a non-empty message, and no template appears in the list.
    app.editorScreen().templateNameDraft = QStringLiteral("x") + QChar(0);
    app.editorScreen().saveTextTemplate();
    EXPECT_FALSE(status().isEmpty());
    EXPECT_TRUE(app.editorScreen().showSaveTemplateSheet.get());
    EXPECT_TRUE(app.editorScreen().templateNames.get().isEmpty());

    app.editorScreen().templateNameDraft = QStringLiteral("Gone");
    app.editorScreen().saveTextTemplate();
    // Deleting the file after saving makes the later load fail; the status must contain no such
    // file, and both the style and the sheet stay as they were.
    ASSERT_TRUE(QFile::remove(QDir(TextTemplateStore::directory()).filePath(QStringLiteral("Gone.json"))));
    app.editorScreen().showLoadTemplateSheet = true;
    TextOverlaySettings style;
    style.text = QStringLiteral("unchanged");
    app.editor->text().textOverlay = style;
    app.editorScreen().loadTextTemplate(QStringLiteral("Gone"));
    EXPECT_TRUE(status().contains(QStringLiteral("no such file"))) << status().toStdString();
    EXPECT_TRUE(app.editorScreen().showLoadTemplateSheet.get());
    EXPECT_EQ(app.editor->text().textOverlay.get(), style);
}

}  // namespace
