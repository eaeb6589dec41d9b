#include "app/shell/AppViewModel.h"

#include "app/editor/session/EditorScreen.h"

#include "app/editor/output/LayeredPhoto.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/codecs/PngBytes.h"
#include "platform/system/FileOps.h"
#include "platform/system/Folders.h"
#include "platform/tasks/WorkExecutor.h"

#include <QDir>

namespace {

// What the frame file holds: the editor's state when the return started.
struct ReturnedFrameState {
    ImageEditorViewModel::WorkToken token;
    ImageEditorViewModel::SavedEditState state;
};

void finishGIFFrameReturn(AppViewModel& app, const QString& error, const QString& path, qint64 index,
                          const QUuid& token, const ReturnedFrameState& returned) {
    // Another frame or photo took its place meanwhile: the file is not handed back.
    if (app.gifEditReturnToken.get() != token) return;
    if (!error.isEmpty()) {
        app.editor->statusText = error;
        return;
    }
    // The frame is the GIF's again: its edits are in the frame file, and
    // leaving the editor asks nothing about them (a save would go to the
    // file the frame was read from, which is not the user's to lose).
    if (app.editor->isSameDocument(returned.token)) {
        app.editor->markEditsSaved(returned.state);
        app.editor->markLookSaved(returned.state);
    }
    app.pendingGIFFrameURL = QUrl::fromLocalFile(path);
    app.pendingGIFFrameIndex = index;
    app.pendingGIFFrameToken = token;
    app.gifEditReturnIndex = std::nullopt;
    app.gifEditReturnToken = std::nullopt;
    app.selectedModule = AppModule::gifCreator;
    app.editor->statusText = QStringLiteral("Returned frame %1 to GIF Creator").arg(index + 1);
}

}  // namespace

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
                // The frame's file (a photo the GIF was made of) is never saved over in place.
                if (const ImageDocumentRef& doc = editor->document.get()) doc->pickedFileURL = std::nullopt;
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
    // what the canvas shows, its text and image layers drawn in on the worker below.
    const std::optional<LayeredPhoto> rendered = LayeredPhoto::of(*editor);
    const QString root = Folders::temporaryRoot();
    if (root.isEmpty()) {
        editor->statusText = QStringLiteral("The temporary folder is not available");
        return false;
    }
    const QString folder = QDir(root).filePath(QStringLiteral("ZANT-GIF-edit"));
    const QString tokenText = token->toString(QUuid::WithoutBraces).toUpper();
    const QString path = QDir(folder).filePath(QStringLiteral("frame-%1-%2.png").arg(tokenText).arg(*index));
    editor->statusText = QStringLiteral("Returning frame %1 to GIF Creator").arg(*index + 1) + QChar(0x2026);
    const ReturnedFrameState returned{editor->currentWorkToken(), editor->currentEditState()};

    // Rendering, encoding and writing the full-size frame happen on a worker;
    // the hand-back lands only while the same frame is still being edited.
    WorkExecutor::standard().run(this, [this, processor = editor->processor, rendered, folder, path, index = *index,
                                        token = *token, returned]() -> WorkExecutor::Delivery {
        const QImage picture = rendered ? processor.makeCGImage(rendered->composed(), 30000) : QImage();
        QString error;
        const QByteArray png = codecs::pngBytes(picture);
        if (png.isEmpty()) {
            error = QStringLiteral("Could not encode GIF frame");
        } else {
            QDir().mkpath(folder);  // a failure shows up as the write's error below
            if (!FileOps::writeFileAtomically(path, png, &error) && error.isEmpty())
                error = QStringLiteral("Could not write GIF frame");
        }
        return [this, error, path, index, token, returned] {
            finishGIFFrameReturn(*this, error, path, index, token, returned);
        };
    });
    return true;
}

