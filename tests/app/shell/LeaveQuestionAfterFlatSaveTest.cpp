// The question before a photo is left says what is really at stake: after a
// flat save that holds every visible layer, the picture is in a file and only
// the layers as layers would be lost.
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/UnsavedEditsPrompt.h"
#include "platform/tasks/Clock.h"

#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds the same dialog the app shows before a photo is left, from what a flat save would leave
// out and whether the look is already in a file. It returns the informative text and the Save
// button's label joined by " | ", so one string checks both the question and the action offered.
QString leaveQuestion(ImageEditorViewModel& editor) {
    const auto box = UnsavedEditsPrompt::makeDialog(editor.fileName(), nullptr, OutputOps::flatSaveLeavesOut(editor),
                                                    editor.lookIsInAFile());
    return box->informativeText() + QStringLiteral(" | ") + box->button(QMessageBox::Save)->text();
}

}  // namespace

TEST(LeaveQuestion, AfterAFlatSaveOfEveryLayerOnlyTheLayersAreAtStake) {
    QTemporaryDir dir;
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ImageEditorViewModel& editor = *app.editor;
    QImage photo(200, 150, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    const QString path = dir.filePath(QStringLiteral("harbour.png"));
    ASSERT_TRUE(photo.save(path));
    editor.openImage(QUrl::fromLocalFile(path));
    editor.waitUntilIdle();
    ASSERT_TRUE(editor.hasImage());
    QImage sticker(40, 40, QImage::Format_ARGB32);
    sticker.fill(QColor(250, 200, 0));
    // The sticker layer makes the shown picture differ from the opened file, so before any write
    // the look is in no file and the question opens with the not-in-any-file sentence.
    ASSERT_TRUE(LayerOps::addImageLayer(editor, sticker, QPointF(0.5, 0.5), 0.3));
    EXPECT_FALSE(editor.lookIsInAFile());
    EXPECT_TRUE(leaveQuestion(editor).startsWith(QStringLiteral("The edits are not in any file yet.")));

    // A failed write holds nothing.
    std::optional<QString> failed;
    // The callback stores its argument, and the assert below requires a value there, so this write
    // is expected to fail; a failed write must leave lookIsInAFile false.
    OutputOps::exportToURL(editor, QUrl::fromLocalFile(QStringLiteral("/proc/self/flat.png")), QStringLiteral("image/png"),
                           0.92, false, false, std::nullopt, [&](std::optional<QString> f) { failed = f; });
    editor.waitUntilIdle();
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(editor.lookIsInAFile());

    // After a flat PNG lands in the temporary folder, the layers are still unsaved as layers but
    // the look is in a file. The question therefore names the 1 image layer, and the Save button
    // offers Save Project.
    OutputOps::exportToURL(editor, QUrl::fromLocalFile(dir.filePath(QStringLiteral("flat.png"))),
                           QStringLiteral("image/png"), 0.92, false, false, std::nullopt);
    editor.waitUntilIdle();
    EXPECT_TRUE(editor.hasUnsavedEdits()) << "the sticker is in no file as a layer";
    EXPECT_TRUE(editor.lookIsInAFile());
    const QString asked = leaveQuestion(editor);
    EXPECT_FALSE(asked.contains(QStringLiteral("not in any file"))) << asked.toStdString();
    EXPECT_TRUE(asked.startsWith(QStringLiteral("The picture as shown is in a file, but not its 1 image layer as layers")))
        << asked.toStdString();
    EXPECT_TRUE(asked.endsWith(QStringLiteral("Save Project\u2026")));

    // Moving the sticker changes the picture: the file no longer holds it.
    editor.layers().imageLayers.mutate([](std::vector<CanvasImageLayer>& l) { l.front().positionX += 0.1; });
    // Moving the layer changes the look, so lookIsInAFile turns false again without any further
    // write.
    EXPECT_FALSE(editor.lookIsInAFile());
    EXPECT_TRUE(leaveQuestion(editor).startsWith(QStringLiteral("The edits are not in any file yet.")));
}
