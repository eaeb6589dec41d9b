/*
 * Checks that a GIF frame sent to the editor comes back into the same slot. Three 40×30 frames are
 * added, frame 1 is sent to the editor, which selects the editor module, and
 * returnEditedFrameToGIF selects the GIF creator again. absorbReturnedFrameIfNeeded then folds the
 * pending URL into that slot: the frame keeps its id, records its old URL as originalURL and gets
 * a new URL, and the pending URL is cleared.
 */
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The GIF creator's frame goes to the editor and comes back into the same frame.
TEST(GIFCreatorRoundTrip, EditedFrameReturnsIntoTheFrameList) {
    QTemporaryDir dir;
    AppViewModel app;
    auto& gif = *app.gifCreator;
    QList<QUrl> urls;
    for (int i = 0; i < 3; ++i) {
        QImage img(40, 30, QImage::Format_ARGB32);
        img.fill(QColor(30 * i, 90, 200));
        const QString path = dir.filePath(QString("f%1.png").arg(i));
        img.save(path);
        urls.push_back(QUrl::fromLocalFile(path));
    }
    gif.addFrames(urls);
    const GIFFrameItem second = gif.frames->at(1);
    app.selectedModule = AppModule::gifCreator;
    gif.editFrameInEditor(1);
    ASSERT_TRUE(app.isEditingGIFFrame());
    EXPECT_EQ(app.selectedModule.get(), AppModule::editor);
    // Renders the preview at once instead of waiting for a later render, before the frame is sent
    // back.
    app.editor->renderPreviewImmediately();
    ASSERT_TRUE(app.returnEditedFrameToGIF());
    EXPECT_EQ(app.selectedModule.get(), AppModule::gifCreator);
    gif.absorbReturnedFrameIfNeeded();  // what the screen does when it is shown
    EXPECT_EQ(gif.frames->at(1).id, second.id);
    EXPECT_EQ(gif.frames->at(1).originalURL, second.url);
    EXPECT_NE(gif.frames->at(1).url, second.url);
    EXPECT_EQ(gif.message.get(), "Frame 2 updated from Editor");
    EXPECT_FALSE(app.pendingGIFFrameURL.get().has_value());
}
