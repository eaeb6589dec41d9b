/*
 * Builds the rename and template sheets directly from EditorSheets against an app's editor screen
 * and drives their widgets. The tests check that the line edit writes the draft back, that the
 * buttons clear the flag that shows each sheet, and that a template saved through one sheet is
 * listed by a newly built load sheet. The template directory is removed before and after, so the
 * listing starts empty and nothing is left on disk.
 */
#include "app/editor/text/TextTemplateStore.h"
#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/panels/EditorSheets.h"
#include "TestPaths.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns the first push button in the dialog whose text matches exactly, or null if there is
// none.
QPushButton* button(QDialog* d, const QString& title) {
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == title) return b;
    return nullptr;
}

TEST(CommandSheets, RenameSheetEditsTheDraftAndCommits) {
    AppViewModel app;
    app.editorScreen().renameDraft = QStringLiteral("beach");
    app.editorScreen().showRenameSheet = true;
    // The show flag is raised before the sheet is built, so the commit and cancel below can be
    // seen clearing it.
    std::unique_ptr<QDialog> d(EditorSheets::makeRename(app.editorScreen(), nullptr));
    auto* field = d->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("beach"));
    field->clear();
    // Typing into the field updates renameDraft at once, before any button is pressed.
    QTest::keyClicks(field, QStringLiteral("sunset"));
    EXPECT_EQ(app.editorScreen().renameDraft.get(), QStringLiteral("sunset"));
    button(d.get(), QStringLiteral("Rename"))->click();  // no file behind the photo: the sheet closes
    EXPECT_FALSE(app.editorScreen().showRenameSheet.get());
    // The flag is raised again so Cancel has something to clear; Cancel lowers it but leaves the
    // typed draft.
    app.editorScreen().showRenameSheet = true;
    button(d.get(), QStringLiteral("Cancel"))->click();
    EXPECT_FALSE(app.editorScreen().showRenameSheet.get());
    EXPECT_EQ(app.editorScreen().renameDraft.get(), QStringLiteral("sunset")) << "cancel keeps the draft";
}

TEST(CommandSheets, TemplateSheetsSaveAndListFromDisk) {
    QDir(TextTemplateStore::directory()).removeRecursively();
    AppViewModel app;
    {
        // The first load sheet lives in its own scope, so this empty listing is destroyed before a
        // template is saved.
        std::unique_ptr<QDialog> load(EditorSheets::makeLoadTemplate(app.editorScreen(), nullptr));
        bool sawEmpty = false;
        for (QLabel* l : load->findChildren<QLabel*>()) sawEmpty |= l->text() == QStringLiteral("No saved templates yet.");
        EXPECT_TRUE(sawEmpty);
    }
    app.editorScreen().showSaveTemplateSheet = true;
    std::unique_ptr<QDialog> save(EditorSheets::makeSaveTemplate(app.editorScreen(), nullptr));
    // The save sheet starts with the name My Text, and saving under it closes the sheet and
    // reports the name in the status.
    EXPECT_EQ(save->findChild<QLineEdit*>()->text(), QStringLiteral("My Text"));
    button(save.get(), QStringLiteral("Save"))->click();
    EXPECT_FALSE(app.editorScreen().showSaveTemplateSheet.get());
    EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Text template saved: My Text"));

    // templateNames is emptied before the second load sheet is built, so its single entry reflects
    // the saved template and not leftover state.
    app.editorScreen().templateNames = {};
    app.editorScreen().showLoadTemplateSheet = true;
    std::unique_ptr<QDialog> load(EditorSheets::makeLoadTemplate(app.editorScreen(), nullptr));
    auto* list = load->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 1);
    load->show();
    QDir().mkpath(TestPaths::buildDir() + QStringLiteral("/screenshots"));
    load->grab().save(TestPaths::buildDir() + QStringLiteral("/screenshots/sheet-load-template.png"));
    save->show();
    save->grab().save(TestPaths::buildDir() + QStringLiteral("/screenshots/sheet-save-template.png"));
    // Emitting itemClicked directly imitates a user click on the first row; loading reports the
    // template name and lowers the load sheet's flag.
    emit list->itemClicked(list->item(0));
    EXPECT_EQ(app.editor->statusText.get(), QStringLiteral("Loaded template: My Text"));
    EXPECT_FALSE(app.editorScreen().showLoadTemplateSheet.get());
    QDir(TextTemplateStore::directory()).removeRecursively();
}

}  // namespace
