// Saving the editor's state as a project package and opening projects again.

#include "app/editor/output/FileHandlingManager.h"
#include "app/core/AppSettings.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/project/ProjectPackage.h"
#include "platform/ui/ModalAlert.h"
#include "app/editor/adjustments/MasksPart.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {

// The last component of a local path, also for a folder given with a trailing "/".
QString displayName(const QUrl& url) {
    // cleanPath removes a trailing "/", so a folder picked as ".../Trip.zantprj/" still yields
    // "Trip.zantprj" rather than an empty name.
    return QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName();
}

// The name a project is known by: a package's folder, also when its
// "project.json" was picked; otherwise the item picked.
QString projectDisplayName(const QUrl& picked) {
    // locate resolves the picked item. When it belongs to a real package, the package folder's
    // name is shown, even if the user picked its project.json.
    const ProjectPackage::Location location = ProjectPackage::locate(QDir::cleanPath(picked.toLocalFile()));
    if (location.form == ProjectPackage::Form::package && ProjectPackage::isProjectPackage(location.root))
        return QFileInfo(location.root).fileName();
    return displayName(picked);
}

// At most three skipped items are listed; the rest are counted.
QString skippedSuffix(const QStringList& skipped, bool kept) {
    if (skipped.isEmpty()) return {};
    QString text = QStringLiteral(" \u00B7 skipped: ") + skipped.mid(0, 3).join(QStringLiteral("; "));
    // With five skipped items, the first three are joined with "; " and " and 2 more" follows.
    if (skipped.size() > 3) text += QStringLiteral(" and %1 more").arg(skipped.size() - 3);
    if (kept) text += QStringLiteral(" \u00B7 skipped items stay in the package");
    return text;
}

}  // namespace

void ImageEditorViewModel::endProjectLinkUnlessOwnedBy(const ImageDocumentRef& newDocument) {
    // Carried-over items survive only a switch to the document they belong to. A null document
    // drops them too.
    if (!newDocument || newDocument->id != projectKeptDocumentID_) projectKept_.reset();
    // Reopening the same project document keeps the link. Any other document clears it, so the
    // next Save Project asks where to save.
    if (newDocument && !projectDocumentID_.isNull() && newDocument->id == projectDocumentID_) return;
    projectDocumentID_ = QUuid();
    currentProjectURL = std::nullopt;
}

void ImageEditorViewModel::keepProjectItems(const ProjectKeptItems& kept, const QUuid& documentID) {
    // An empty set is stored as null, so a later snapshot carries no kept items.
    projectKept_ = kept.isEmpty() ? nullptr : std::make_shared<const ProjectKeptItems>(kept);
    projectKeptDocumentID_ = documentID;
}

struct ImageEditorViewModel::ProjectSaveSnapshot {
    ProjectPackageContents contents;
    QString path;
    WorkToken token;
    SavedEditState edits;
};

void ImageEditorViewModel::saveProject() {
    const ImageDocumentRef doc = document.get();
    if (!doc) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    // With a current project URL, the save goes straight there and no panel is shown.
    std::optional<QUrl> target = currentProjectURL.get();
    if (!target) {
        const std::optional<QString>& browsed = folderBrowseFileName.get();
        // The suggested name uses the browsed file name, else the document's, with every dot
        // replaced: "beach.jpg" becomes "beach_jpg" before the package extension is appended.
        QString name = browsed && !browsed->isEmpty() ? *browsed : doc->fileName;
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        const std::optional<QUrl> picked =
            FileHandlingManager::presentProjectSavePanel(name + QLatin1Char('.') + ProjectPackage::kExtension);
        // A cancelled panel returns without touching the status line.
        if (!picked) return;
        // Only a "*.zantprj" folder is recognised as a project later on.
        target = QUrl::fromLocalFile(ProjectPackage::withPackageExtension(QDir::cleanPath(picked->toLocalFile())));
    }
    const QString name = displayName(*target);
    // The earlier status is remembered so that a failed save can restore it, but only while the
    // "Saving…" text is still shown.
    const QString before = statusText.get();
    const QString saving = QStringLiteral("Saving ") + name + QChar(0x2026);
    statusText = saving;
    // The callback receives the failure message, or none on success.
    saveProjectInBackground(*target, [this, name, before, saving](std::optional<QString> failure) {
        if (failure) {
            if (statusText.get() == saving) statusText = before;
            ModalAlert::present(QStringLiteral("The project could not be saved"), *failure);
            return;
        }
        statusText = QStringLiteral("Project saved \u2192 ") + name;
    });
}

namespace {

// Saves of one package must not interleave: each builds its staging folder
// beside the target and swaps it in.
std::mutex& projectWrites() {
    // A function-local static gives one mutex for every package in the process, so all project
    // writes run one at a time.
    static std::mutex m;
    return m;
}

// Any thread. True when the written folder is a real package; `kept` gets
// what the package carries over of items an earlier open skipped.
bool writeProjectPackage(const ProjectPackageContents& contents, const QString& path, ProjectKeptItems& kept) {
    const std::lock_guard lock(projectWrites());
    kept = ProjectPackage::write(contents, path);
    // The written folder is checked again, so a target that did not turn into a real package is
    // not adopted as the current project.
    return ProjectPackage::isProjectPackage(path);
}

}  // namespace

void ImageEditorViewModel::saveProject(const QUrl& to) {
    // The snapshot may throw ProjectSaveError, which this synchronous variant lets propagate to
    // its caller.
    const std::shared_ptr<const ProjectSaveSnapshot> save = snapshotForProjectSave(to);
    ProjectKeptItems kept;
    // The write runs on the calling thread while it holds the shared write lock.
    const bool isPackage = writeProjectPackage(save->contents, save->path, kept);
    finishProjectSave(*save, isPackage, kept);
}

void ImageEditorViewModel::saveProjectInBackground(const QUrl& to,
                                                   std::function<void(std::optional<QString> failure)> done) {
    std::shared_ptr<const ProjectSaveSnapshot> save;
    // The snapshot is taken on the calling thread before any work starts. If it throws, `done`
    // gets the message and nothing runs in the background.
    try {
        save = snapshotForProjectSave(to);
    } catch (const std::exception& e) {
        if (done) done(QString::fromUtf8(e.what()));
        return;
    }
    // Only the write runs inside the work item. The returned delivery closure finishes the save
    // and then calls `done`.
    startWork([this, save, done = std::move(done)]() -> WorkExecutor::Delivery {
        std::optional<QString> failure;
        bool isPackage = false;
        // The kept items are shared through a pointer, so the delivery closure sees what the write
        // filled in.
        auto kept = std::make_shared<ProjectKeptItems>();
        try {
            isPackage = writeProjectPackage(save->contents, save->path, *kept);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            // An exception of unknown type still counts as a failure, reported with an empty
            // message.
            failure = QString();
        }
        return [this, save, done, failure, isPackage, kept] {
            // The project state is updated only on success, but `done` is called in either case.
            if (!failure) finishProjectSave(*save, isPackage, *kept);
            if (done) done(failure);
        };
    });
}

std::shared_ptr<const ImageEditorViewModel::ProjectSaveSnapshot>
ImageEditorViewModel::snapshotForProjectSave(const QUrl& to) const {
    const std::optional<imaging::Image> source = currentSourceImage();
    const ImageDocumentRef doc = document.get();
    // Saving needs both an open document and a current source image.
    if (!source || !doc) throw ProjectSaveError("No image to save in project");
    if (!to.isLocalFile() || to.toLocalFile().isEmpty())
        throw ProjectSaveError("Projects can only be saved in a folder of this computer.");

    auto save = std::make_shared<ProjectSaveSnapshot>();
    // The path is made absolute and cleaned once. It is both the write target and the URL stored
    // as the current project.
    save->path = QDir::cleanPath(QFileInfo(to.toLocalFile()).absoluteFilePath());
    // The token records which document the snapshot came from, and finishProjectSave compares
    // against it.
    save->token = currentWorkToken();
    ProjectPackageContents& contents = save->contents;
    contents.workingImage = *source;
    contents.adjustments = adjustments.get();
    const std::optional<QString>& browsed = folderBrowseFileName.get();
    // The file name falls back from the browsed name to the document's name, then to "Untitled"
    // when both are empty.
    contents.fileName = browsed && !browsed->isEmpty() ? *browsed
                        : !doc->fileName.isEmpty()     ? doc->fileName
                                                       : QStringLiteral("Untitled");
    contents.textLayers = text().textLayers.get();
    contents.imageLayers = layers().imageLayers.get();
    contents.figureStrokes = figures().figureStrokes.get();
    contents.filmMask = masks().filmMaskCIImage->optional();
    contents.colorMask = masks().colorMaskCIImage->optional();
    // Kept items are written only when they belong to the document being saved.
    if (projectKept_ && projectKeptDocumentID_ == doc->id) contents.kept = *projectKept_;
    // The edit state is captured now, so edits made while a background write runs stay marked
    // unsaved afterwards.
    save->edits = currentEditState();
    return save;
}

void ImageEditorViewModel::finishProjectSave(const ProjectSaveSnapshot& save, bool isPackage,
                                             const ProjectKeptItems& kept) {
    // Another photo opened meanwhile must not take over the project: the
    // autosave would write that photo into it.
    if (isSameDocument(save.token)) keepProjectItems(kept, save.token.documentID);
    // What the snapshot held is in a file now; edits made since stay unsaved.
    if (isSameDocument(save.token)) savedEditState_ = save.edits;
    // Only a folder that verified as a package becomes the current project URL.
    if (isPackage && isSameDocument(save.token)) {
        projectDocumentID_ = save.token.documentID;
        currentProjectURL = QUrl::fromLocalFile(save.path);
    }
    // The remembered paths are updated even when another document has opened since the snapshot
    // was taken.
    AppSettings::setLastProjectURLPath(save.path);
    AppSettings::setStudioProjectsFolderURL(QUrl::fromLocalFile(QFileInfo(save.path).absolutePath()));
}

void ImageEditorViewModel::openProject() {
    const std::optional<QUrl> picked = FileHandlingManager::presentProjectOpenPanel();
    if (!picked) return;
    // What was left out stays in the status line, after the name.
    if (openProject(*picked)) statusText = QStringLiteral("Project opened \u2192 ") + projectDisplayName(*picked) + projectRestoreNotes_;
}

bool ImageEditorViewModel::openProject(const QUrl& at) {
    // A non-local URL gives an empty path and fails here.
    const QString path = at.isLocalFile() ? at.toLocalFile() : QString();
    if (path.isEmpty()) {
        statusText = QStringLiteral("Could not read project");
        return false;
    }
    const ProjectPackage::Location location = ProjectPackage::locate(path);
    // Notes are cleared before reading, so a failed open leaves none behind for openProject() to
    // append.
    projectRestoreNotes_.clear();
    try {
        // A package is read and restored in full. Anything else is read as a legacy project.
        if (location.form == ProjectPackage::Form::package)
            return restoreProjectPackage(ProjectPackage::readPackage(location));
        return restoreLegacyProject(ProjectPackage::readLegacy(location));
    } catch (const ProjectOpenError& e) {
        statusText = QString::fromUtf8(e.what());
    } catch (const std::exception&) {
        // Any error other than ProjectOpenError gets a generic message chosen by the project's
        // form.
        statusText = location.form == ProjectPackage::Form::package ? QStringLiteral("Invalid project.json")
                                                                     : QStringLiteral("Could not read project");
    }
    return false;
}

bool ImageEditorViewModel::restoreProjectPackage(const OpenedProjectPackage& package) {
    const QuilmarProjectFile& record = package.record;
    const ColorAdjustments restored = record.adjustments.toAdjustments();
    const QUrl root = QUrl::fromLocalFile(package.root);
    // Each open creates a fresh document id, and the kept items and project link below are tied to
    // that id.
    const auto doc = std::make_shared<ImageDocument>(QUuid::createUuid(), root, record.fileName,
                                                     package.workingImage, restored);
    replaceDocument(doc, true);
    adjustments = restored;
    // The kept items are attached after replaceDocument, keyed to the new document's id.
    keepProjectItems(package.kept, doc->id);

    text().textLayers = record.textLayers;
    // The last text layer becomes active, and the selected flag is true only when such a layer
    // exists.
    text().activeTextLayer = record.textLayers.empty() ? std::nullopt : std::optional(record.textLayers.back());
    text().textLayerSelected = text().activeTextLayer->has_value();

    layers().imageLayers = package.imageLayers;
    // The last image layer becomes active, and the selection holds the active text layer and the
    // active image layer, either, both or neither.
    layers().activeImageLayerID = package.imageLayers.empty() ? std::nullopt : std::optional(package.imageLayers.back().id);
    QSet<QUuid> selected;
    if (text().activeTextLayer.get()) selected.insert(text().activeTextLayer.get()->id);
    if (layers().activeImageLayerID.get()) selected.insert(*layers().activeImageLayerID.get());
    layers().selectedLayerIDs = selected;

    figures().figureStrokes = record.figureStrokes;
    // The last figure stroke becomes active, or none when there are no strokes.
    figures().activeFigureStrokeID = record.figureStrokes.empty() ? std::nullopt : std::optional(record.figureStrokes.back().id);

    // The masks come back switched off, as they were saved only as pixels.
    masks().filmMaskCIImage = package.filmMask ? OptionalImage(*package.filmMask) : OptionalImage();
    masks().colorMaskCIImage = package.colorMask ? OptionalImage(*package.colorMask) : OptionalImage();

    folderBrowseDirectory = root;
    folderBrowseFileName = record.fileName;

    QString note;
    // Only a real package becomes the current project and the remembered last project.
    if (package.isProjectPackage) {
        projectDocumentID_ = doc->id;
        currentProjectURL = root;
        AppSettings::setLastProjectURLPath(package.root);
    } else {
        // A bare "project.json" elsewhere never makes its folder a save target.
        note = QStringLiteral(" \u00B7 not a .zantprj package: Save Project will ask where to save");
    }
    // The restored state counts as saved, so no unsaved changes are reported right after opening.
    markEditsSaved();
    renderPreviewImmediately();
    projectRestoreNotes_ = skippedSuffix(package.skipped, !package.kept.isEmpty()) + note;
    // The status reads, for example, "Project restored · 2 text · 1 image · 0 figures", followed
    // by any skipped-item and package notes.
    statusText = QStringLiteral("Project restored \u00B7 %1 text \u00B7 %2 image \u00B7 %3 figures")
                     .arg(text().textLayers->size())
                     .arg(layers().imageLayers->size())
                     .arg(figures().figureStrokes->size()) +
                 projectRestoreNotes_;
    return true;
}

// The legacy path restores less: image layers are emptied, masks and kept items are not set here,
// and no project URL is set, so Save Project asks where to save.
bool ImageEditorViewModel::restoreLegacyProject(const OpenedLegacyProject& project) {
    const QuilmarProjectFile& record = project.record;
    const ColorAdjustments restored = record.adjustments.toAdjustments();
    // The document points at a private copy of the photo, never at the user's
    // original, so nothing saved later lands on the original by itself.
    const auto doc = std::make_shared<ImageDocument>(QUuid::createUuid(), project.privateCopyURL, record.fileName,
                                                     project.workingImage, restored);
    // replaceDocument runs before the parts are filled, matching the order used for packages.
    replaceDocument(doc, true);
    adjustments = restored;
    text().textLayers = record.textLayers;
    layers().imageLayers = {};
    figures().figureStrokes = record.figureStrokes;
    markEditsSaved();
    renderPreviewImmediately();
    return true;
}
