#include "app/shell/AppViewModel.h"

#include "app/editor/session/EditorScreen.h"

#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>

void AppViewModel::openGIFFrameInEditor(const QUrl& url, qint64 index) {
    // The frame takes the photo's place: its unsaved edits are asked about first.
    leaveCurrentPhotoThen([this, url, index] {
        gifEditReturnIndex = index;
        gifEditReturnToken = QUuid::createUuid();
        // A frame handed back but not yet taken by the GIF creator is dropped.
        pendingGIFFrameURL = std::nullopt;
        pendingGIFFrameIndex = std::nullopt;
        pendingGIFFrameToken = std::nullopt;
        // The frame decodes on a worker; its status follows the editor's own.
        editor->openImage(url, [this, index](bool opened) {
            if (opened) {
                selectedModule = AppModule::editor;
                editorScreen_->editorCategory = EditorCategory::edit;
                editor->statusText = QStringLiteral("Editing GIF frame %1 \u2014 use Paint/EDIT/INSERT, then Return to GIF")
                                         .arg(index + 1);
                return;
            }
            gifEditReturnIndex = std::nullopt;
            gifEditReturnToken = std::nullopt;
            editor->statusText = QStringLiteral("Could not open GIF frame");
        });
    });
}

bool AppViewModel::returnEditedFrameToGIF() {
    const auto index = gifEditReturnIndex.get();
    const auto token = gifEditReturnToken.get();
    if (!index || !token || !editor->previewImage.get()) {
        editor->statusText = QStringLiteral("Not editing a GIF frame");
        return false;
    }
    // The edited picture at the frame's own pixel size (the preview bitmap may be scaled down):
    // the working image through the live adjustments.
    const std::optional<imaging::Image> rendered = editor->renderedCIImage();
    const QImage picture = rendered ? editor->processor.makeCGImage(*rendered, 30000) : QImage();

    QString error;
    const QString root = Folders::temporaryRoot();
    if (root.isEmpty()) {
        editor->statusText = QStringLiteral("The temporary folder is not available");
        return false;
    }
    const QString folder = QDir(root).filePath(QStringLiteral("ZANT-GIF-edit"));
    QDir().mkpath(folder);  // a failure shows up as the write's error below
    const QString tokenText = token->toString(QUuid::WithoutBraces).toUpper();
    const QString path = QDir(folder).filePath(QStringLiteral("frame-%1-%2.png").arg(tokenText).arg(*index));

    QByteArray png;
    if (!picture.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(picture)) png.clear();
    }
    if (png.isEmpty()) {
        editor->statusText = QStringLiteral("Could not encode GIF frame");
        return false;
    }
    if (!FileOps::writeFileAtomically(path, png, &error)) {
        editor->statusText = error;
        return false;
    }

    pendingGIFFrameURL = QUrl::fromLocalFile(path);
    pendingGIFFrameIndex = *index;
    pendingGIFFrameToken = *token;
    gifEditReturnIndex = std::nullopt;
    gifEditReturnToken = std::nullopt;
    selectedModule = AppModule::gifCreator;
    editor->statusText = QStringLiteral("Returned frame %1 to GIF Creator").arg(*index + 1);
    return true;
}
