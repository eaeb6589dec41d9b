// File ▸ Export… proposes the format the settings name as the default export format.
#include "app/core/AppSettings.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/shell/AppViewModel.h"
#include "platform/tasks/Clock.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each pass changes the settings' default export format; "jpeg" is restored at the end so later
// tests see that value.
TEST(ExportCommand, ProposesTheDefaultExportFormatOfTheSettings) {
    QTemporaryDir dir;
    const QString photo = dir.filePath("harbour.png");
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(qRgb(30, 90, 150));
    ASSERT_TRUE(img.save(photo));
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ASSERT_TRUE(app.editor->openImage(QUrl::fromLocalFile(photo)));

    QString offeredName, offeredFilter;
    QStringList filters;
    // The runner replaces showing the save dialog: it records the filters, the preselected filter
    // and the proposed file name, then returns nullopt as a cancel, so no file is written.
    FileHandlingManager::setPanelRunner([&](QFileDialog& panel) -> std::optional<QList<QUrl>> {
        filters = panel.nameFilters();
        offeredFilter = panel.selectedNameFilter();
        // If the panel has no selected file, the name stays empty and the name check fails.
        offeredName = panel.selectedFiles().isEmpty() ? QString() : QFileInfo(panel.selectedFiles().first()).fileName();
        return std::nullopt;
    });
    const std::pair<const char*, const char*> cases[] = {
        {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"tiff", "image/tiff"}, {"webp", "image/webp"}};
    for (const auto& [format, type] : cases) {
        SCOPED_TRACE(format);
        AppSettings::setDefaultExportFormat(QString::fromLatin1(format));
        app.editorScreen().exportImage();
        // The expected name is the photo's base name plus "-edited" and the extension
        // preferredExtension gives for the MIME type.
        const QString extension = FileHandlingManager::preferredExtension(QString::fromLatin1(type));
        EXPECT_EQ(offeredName, "harbour-edited." + extension);
        // The filter is found by position: index i of supportedTypes must match index i of the
        // panel's nameFilters.
        const qsizetype index = FileHandlingManager::supportedTypes().indexOf(QString::fromLatin1(type));
        ASSERT_GE(index, 0);
        EXPECT_EQ(offeredFilter, filters.value(index));
    }
    // Both the runner and the format are static, so they are reset to keep this test from leaking
    // into others.
    FileHandlingManager::setPanelRunner({});
    AppSettings::setDefaultExportFormat(QStringLiteral("jpeg"));
}
