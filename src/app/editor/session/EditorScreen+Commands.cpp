/*
 * Implements the editor screen's own commands and the entry points through which other modules put
 * pictures onto the open photo or save its files, most of them handing straight on to the output,
 * project and layer operations. Screen capture and colour picking answer through callbacks that
 * hold a QPointer to the screen and do nothing once it is gone, reporting every outcome in the
 * editor's statusText. Renaming validates the typed name, renames the user's picked file without
 * replacing anything and hands the new URL to the editor. Text templates go through
 * TextTemplateStore, and any exception it throws becomes the status text.
 */
#include "app/editor/session/EditorScreen.h"

#include "app/core/AppSettings.h"
#include "app/core/ShellRequests.h"

#include "app/editor/text/TextTemplateStore.h"
#include "app/editor/session/CommitJobs.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/system/FileOps.h"
#include "platform/imaging/Image.h"
#include "platform/system/ScreenServices.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/project/ProjectOperations.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/PlacementOperations.h"
#include "app/editor/text/TextPart.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The name without its last extension, as a file name's stem: "a.b.jpg" -> "a.b"; a name
// without a dot (or with only a leading one) stays whole.
QString deletingPathExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 is a leading dot, so ".profile" stays whole rather than becoming empty.
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString pathExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // For example, "photo.jpeg" gives "jpeg", while "photo" and ".profile" give an empty string,
    // which the rename turns into png.
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

// A screen grab as an engine image (sRGB, straight alpha, rows top-down).
imaging::Image imageFromBitmap(const QImage& bitmap) {
    // Converting to RGBA8888 first gives bytes in the buffer's RGBA8 order whatever format the
    // grab arrived in.
    const QImage rgba = bitmap.convertToFormat(QImage::Format_RGBA8888);
    PixelBuffer pixels = PixelBuffer::allocate(rgba.width(), rgba.height(), PixelBuffer::Format::RGBA8);
    // Rows are copied one at a time so the QImage's line stride never has to match the buffer's
    // row size.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(pixels.data.data() + std::size_t(y) * pixels.bytesPerRow(), rgba.constScanLine(y),
                    pixels.bytesPerRow());
    return imaging::Image::fromPixels(std::move(pixels));
}

// The file the user knows: the picked file, not the private import copy the editor reads from
// (renaming that copy would report success and leave the user's file as it was).
QString fileToRename(const ImageEditorViewModel& editor, const ImageDocument& doc) {
    const auto& folder = editor.folderBrowseDirectory.get();
    const auto& name = editor.folderBrowseFileName.get();
    // The browsed folder is used only when its file name matches the document's. Otherwise this
    // falls back to the document's own URL, or an empty path when it has none.
    if (folder && name && *name == doc.fileName) return QDir(folder->toLocalFile()).filePath(*name);
    return doc.fileURL ? doc.fileURL->toLocalFile() : QString();
}

int colorByte(double component) {
    // Wide-gamut picks can stray outside 0...1; clamp so the text stays two hex digits.
    const double c = std::clamp(std::isnan(component) ? 0.0 : component, 0.0, 1.0);
    // For example, 0.5 gives 127.5, which rounds to 128; 1.2 clamps to 255; NaN becomes 0.
    return static_cast<int>(std::round(c * 255.0));  // halves away from zero
}

}  // namespace

void EditorScreen::addImageLayer(const QImage& picture, QPointF at, double scale) {
    LayerOps::addImageLayer(*editor, picture, at, scale);
}

bool EditorScreen::coverPhoto(const QImage& picture) { return coverPhotoWithPicture(*editor, picture); }

void EditorScreen::saveEditsBeforeLeaving(std::function<void(bool saved)> done) {
    OutputOps::saveEditsBeforeLeaving(*editor, std::move(done));
}

void EditorScreen::openProject() { ProjectOps::openProject(*editor); }

void EditorScreen::saveProjectInBackground(const QUrl& to, std::function<void(std::optional<QString> failure)> done) {
    ProjectOps::saveProjectInBackground(*editor, to, std::move(done));
}

// The export panel proposes the format and quality the settings name.
void EditorScreen::exportImage() {
    OutputOps::exportCurrentImage(*editor, AppSettings::defaultExportUTType(), AppSettings::defaultExportQuality());
}

void EditorScreen::captureScreenToEditor() {
    ScreenServices::shared().captureScreen([self = QPointer<EditorScreen>(this)](ScreenServices::Capture capture) {
        // The screen may have been destroyed before the capture finished; the QPointer is then
        // null.
        if (!self) return;
        ImageEditorViewModel& editor = *self->editor;
        switch (capture.status) {
        case ScreenServices::Capture::Status::noScreen:
            editor.statusText = QStringLiteral("No screen available");
            return;
        case ScreenServices::Capture::Status::failed:
            editor.statusText = QStringLiteral("Screen capture failed");
            return;
        case ScreenServices::Capture::Status::captured: break;
        }
        // A captured status can still carry a null image, and this is reported like any other
        // failure.
        if (capture.image.isNull()) {
            editor.statusText = QStringLiteral("Screen capture failed");
            return;
        }
        // The size is kept for the status text, which runs later in the `opened` callback.
        const QSize size = capture.image.size();
        const imaging::Image captured = imageFromBitmap(capture.image);
        auto opened = [self, size] {
            if (!self) return;
            self->shell.showModule(AppModule::editor);
            self->editor->statusText =
                QStringLiteral("Screen capture opened \u00B7 %1\u00D7%2").arg(size.width()).arg(size.height());
        };
        if (!editor.currentSourceImage()) {
            // Nothing to queue behind: the capture becomes the working image at once.
            editor.replaceWorkingImage(captured, true);
            opened();
            return;
        }
        // Over a photo: one undo step, rendered on a worker after earlier commits.
        CommitJob job;
        job.name = QStringLiteral("Screen Capture");
        // The recipe ignores the current photo and returns the capture itself, so it replaces the
        // photo as one undo step.
        job.recipe = [captured](const imaging::Image&) { return std::optional<imaging::Image>(captured); };
        // The switch to the editor and its status happen only once the commit lands. A refused or
        // cancelled commit leaves the current module as it is.
        job.committed = opened;
        CommitJobs::start(editor, std::move(job));
    });
}

void EditorScreen::sampleColorToPasteboard() {
    ScreenServices::shared().pickColor([self = QPointer<EditorScreen>(this)](ScreenServices::ColorPick pick) {
        if (!self) return;
        ImageEditorViewModel& editor = *self->editor;
        switch (pick.status) {
        case ScreenServices::ColorPick::Status::noScreen:
            editor.statusText = QStringLiteral("No screen available");
            return;
        case ScreenServices::ColorPick::Status::cancelled:
            editor.statusText = QStringLiteral("Color pick cancelled");
            return;
        case ScreenServices::ColorPick::Status::picked: break;
        }
        // Each channel becomes two uppercase hex digits. For example, (1.0, 0.5, 0.0) gives
        // #FF8000.
        const QString hex = QStringLiteral("#%1%2%3")
                                .arg(colorByte(pick.red), 2, 16, QLatin1Char('0'))
                                .arg(colorByte(pick.green), 2, 16, QLatin1Char('0'))
                                .arg(colorByte(pick.blue), 2, 16, QLatin1Char('0'))
                                .toUpper();
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(hex);
        editor.statusText = QStringLiteral("Color ") + hex + QStringLiteral(" copied");
    });
}

void EditorScreen::beginRenameCurrentFile() {
    const ImageDocumentRef doc = editor->document.get();
    // Only a document backed by a file on disk can be renamed.
    if (!doc || !doc->fileURL) {
        editor->statusText = QStringLiteral("Save or open a file on disk to rename");
        return;
    }
    // The draft starts as the stem alone; the commit adds the old extension back.
    renameDraft = deletingPathExtension(doc->fileName);
    showRenameSheet = true;
}

void EditorScreen::commitRenameCurrentFile() {
    const ImageDocumentRef doc = editor->document.get();
    // The document may have closed or lost its file while the sheet was open, so the sheet is just
    // dismissed.
    if (!doc || !doc->fileURL) {
        showRenameSheet = false;
        return;
    }
    const QFileInfo old(fileToRename(*editor, *doc));
    // The extension comes from the file actually renamed, not from the document's displayed name.
    const QString extension = pathExtension(old.fileName());
    const QString name = renameDraft.get().trimmed();
    // Each refusal below leaves the sheet open so the name can be corrected.
    if (name.isEmpty()) {
        editor->statusText = QStringLiteral("Name cannot be empty");
        return;
    }
    // The typed name stays a name in the photo's own folder: no separators, no NUL, no "." or "..".
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0))) {
        editor->statusText = QStringLiteral("Name cannot contain \u201C/\u201D");
        return;
    }
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        editor->statusText = QStringLiteral("Name cannot be \u201C.\u201D or \u201C..\u201D");
        return;
    }
    // A file without an extension gets "png". For example, renaming "shot" to "new" targets
    // "new.png" in the same folder.
    const QString target =
        old.dir().filePath(name + QLatin1Char('.') + (extension.isEmpty() ? QStringLiteral("png") : extension));
    const QFileInfo targetInfo(target);
    // QFileInfo::exists is false for a dangling symbolic link, so isSymLink catches a link name
    // that is already taken.
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        editor->statusText = QStringLiteral("A file with that name already exists");
        return;
    }
    const FileOps::RenameResult moved = FileOps::renameNoReplace(old.filePath(), target);
    // The file can still appear between the check above and the rename; renameNoReplace reports
    // that here instead of overwriting it.
    if (moved.outcome == FileOps::RenameOutcome::targetExists) {
        editor->statusText = QStringLiteral("A file with that name already exists");
        return;
    }
    if (!moved.ok()) {
        editor->statusText = moved.error;
        return;
    }
    // The editor is told the new location only after the move has succeeded.
    editor->applyRenamedFileURL(QUrl::fromLocalFile(target));
    showRenameSheet = false;
}

void EditorScreen::saveTextTemplate() {
    const QString name = templateNameDraft.get().trimmed();
    if (name.isEmpty()) {
        editor->statusText = QStringLiteral("Enter a template name");
        return;
    }
    try {
        TextTemplateStore::save(name, editor->text().textOverlay);
    } catch (const std::exception& e) {
        editor->statusText = QString::fromStdString(e.what());
        return;
    }
    // The list is reloaded so the new template appears in the load sheet.
    templateNames = TextTemplateStore::listNames();
    showSaveTemplateSheet = false;
    editor->statusText = QStringLiteral("Text template saved: ") + name;
}

void EditorScreen::loadTextTemplate(const QString& named) {
    TextOverlaySettings settings;
    try {
        // The template loads into a local first, so a failed load leaves the current overlay
        // untouched.
        settings = TextTemplateStore::load(named);
    } catch (const std::exception& e) {
        editor->statusText = QString::fromStdString(e.what());
        return;
    }
    editor->text().textOverlay = settings;
    // The live text is resynced from the overlay just assigned, which is why assignment comes
    // first.
    editor->text().syncLiveTextFromOverlay();
    showLoadTemplateSheet = false;
    editor->statusText = QStringLiteral("Loaded template: ") + named;
}

void EditorScreen::refreshTemplateList() { templateNames = TextTemplateStore::listNames(); }
