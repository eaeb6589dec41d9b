// Saving the editor's state as a project package and opening projects again.

#include "app/editor/project/ProjectOperations.h"
#include "app/editor/text/TextPart.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/layers/LayerDrawLimits.h"
#include "app/editor/figures/FiguresPart.h"
#include "app/editor/adjustments/MasksPart.h"

#include "app/editor/output/FileHandlingManager.h"
#include "app/core/AppSettings.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/project/ProjectPackage.h"
#include "app/editor/adjustments/ImageProcessingManager.h"
#include "platform/imaging/TiledImage.h"
#include "platform/tasks/JobQueue.h"
#include "platform/ui/ModalAlert.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

#include <mutex>

namespace {

// The last component of a local path, also for a folder given with a trailing "/".
QString displayName(const QUrl& url) { return QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName(); }

// The name a project is known by: a package's folder, also when its
// "project.json" was picked; otherwise the item picked.
QString projectDisplayName(const QUrl& picked) {
    const ProjectPackage::Location location = ProjectPackage::locate(QDir::cleanPath(picked.toLocalFile()));
    if (location.form == ProjectPackage::Form::package && ProjectPackage::isProjectPackage(location.root))
        return QFileInfo(location.root).fileName();
    return displayName(picked);
}

// At most three skipped items are listed; the rest are counted.
QString skippedSuffix(const QStringList& skipped, bool kept) {
    if (skipped.isEmpty()) return {};
    QString text = QStringLiteral(" \u00B7 skipped: ") + skipped.mid(0, 3).join(QStringLiteral("; "));
    if (skipped.size() > 3) text += QStringLiteral(" and %1 more").arg(skipped.size() - 3);
    if (kept) text += QStringLiteral(" \u00B7 skipped items stay in the package");
    return text;
}

// What a save writes, taken on the main thread.
struct ProjectSaveSnapshot {
    ProjectPackageContents contents;
    QString path;
    ImageEditorViewModel::WorkToken token;
    ImageEditorViewModel::SavedEditState edits;
};

// Saves of one package must not interleave: each builds its staging folder
// beside the target and swaps it in.
std::mutex& projectWrites() {
    static std::mutex m;
    return m;
}

// Any thread. True when the written folder is a real package; `kept` gets
// what the package carries over of items an earlier open skipped.
bool writeProjectPackage(const ProjectPackageContents& contents, const QString& path, ProjectKeptItems& kept) {
    const std::lock_guard lock(projectWrites());
    kept = ProjectPackage::write(contents, path);
    return ProjectPackage::isProjectPackage(path);
}

std::shared_ptr<const ProjectSaveSnapshot> snapshotForProjectSave(const ImageEditorViewModel& editor, const QUrl& to) {
    const std::optional<imaging::Image> source = editor.currentSourceImage();
    const ImageDocumentRef doc = editor.document.get();
    if (!source || !doc) throw ProjectSaveError("No image to save in project");
    if (!to.isLocalFile() || to.toLocalFile().isEmpty())
        throw ProjectSaveError("Projects can only be saved in a folder of this computer.");

    auto save = std::make_shared<ProjectSaveSnapshot>();
    save->path = QDir::cleanPath(QFileInfo(to.toLocalFile()).absoluteFilePath());
    save->token = editor.currentWorkToken();
    ProjectPackageContents& contents = save->contents;
    contents.workingImage = *source;
    contents.adjustments = editor.adjustments.get();
    const std::optional<QString>& browsed = editor.folderBrowseFileName.get();
    contents.fileName = browsed && !browsed->isEmpty() ? *browsed
                        : !doc->fileName.isEmpty()     ? doc->fileName
                                                       : QStringLiteral("Untitled");
    contents.textLayers = editor.text().textLayers.get();
    contents.imageLayers = editor.layers().imageLayers.get();
    contents.figureStrokes = editor.figures().figureStrokes.get();
    contents.filmMask = editor.masks().filmMaskCIImage->optional();
    contents.colorMask = editor.masks().colorMaskCIImage->optional();
    if (const auto kept = editor.keptProjectItems(doc->id)) contents.kept = *kept;
    save->edits = editor.currentEditState();
    return save;
}

void finishProjectSave(ImageEditorViewModel& editor, const ProjectSaveSnapshot& save, bool isPackage,
                       const ProjectKeptItems& kept) {
    // Another photo opened meanwhile must not take over the project: the
    // autosave would write that photo into it.
    if (editor.isSameDocument(save.token)) editor.keepProjectItems(kept, save.token.documentID);
    // What the snapshot held is in a file now; edits made since stay unsaved.
    if (editor.isSameDocument(save.token)) editor.markEditsSaved(save.edits);
    if (isPackage && editor.isSameDocument(save.token))
        editor.linkProject(QUrl::fromLocalFile(save.path), save.token.documentID);
    AppSettings::setLastProjectURLPath(save.path);
    AppSettings::setStudioProjectsFolderURL(QUrl::fromLocalFile(QFileInfo(save.path).absolutePath()));
}

// `notes` gets what the restore left out, for the status line.
bool restoreProjectPackage(ImageEditorViewModel& editor, const OpenedProjectPackage& package,
                           const imaging::TiledImage& tiles, QString& notes) {
    const QuilmarProjectFile& record = package.record;
    const ColorAdjustments restored = record.adjustments.toAdjustments();
    const QUrl root = QUrl::fromLocalFile(package.root);
    const auto doc = std::make_shared<ImageDocument>(QUuid::createUuid(), root, record.fileName,
                                                     tiles.isEmpty() ? package.workingImage : tiles.image(), restored);
    editor.replaceDocument(doc, true, tiles);
    editor.adjustments = restored;
    editor.keepProjectItems(package.kept, doc->id);

    editor.text().textLayers = record.textLayers;
    editor.text().activeTextLayer = record.textLayers.empty() ? std::nullopt : std::optional(record.textLayers.back());
    editor.text().textLayerSelected = editor.text().activeTextLayer->has_value();

    editor.layers().imageLayers = package.imageLayers;
    editor.layers().activeImageLayerID =
        package.imageLayers.empty() ? std::nullopt : std::optional(package.imageLayers.back().id);
    QSet<QUuid> selected;
    if (editor.text().activeTextLayer.get()) selected.insert(editor.text().activeTextLayer.get()->id);
    if (editor.layers().activeImageLayerID.get()) selected.insert(*editor.layers().activeImageLayerID.get());
    editor.layers().selectedLayerIDs = selected;

    editor.figures().figureStrokes = record.figureStrokes;
    editor.figures().activeFigureStrokeID =
        record.figureStrokes.empty() ? std::nullopt : std::optional(record.figureStrokes.back().id);

    // The masks come back switched off, as they were saved only as pixels.
    editor.masks().filmMaskCIImage = package.filmMask ? OptionalImage(*package.filmMask) : OptionalImage();
    editor.masks().colorMaskCIImage = package.colorMask ? OptionalImage(*package.colorMask) : OptionalImage();

    editor.folderBrowseDirectory = root;
    editor.folderBrowseFileName = record.fileName;

    QString note;
    if (package.isProjectPackage) {
        editor.linkProject(root, doc->id);
        AppSettings::setLastProjectURLPath(package.root);
    } else {
        // A bare "project.json" elsewhere never makes its folder a save target.
        note = QStringLiteral(" \u00B7 not a .zantprj package: Save Project will ask where to save");
    }
    editor.markEditsSaved();
    editor.renderPreviewImmediately();
    notes = skippedSuffix(package.skipped, !package.kept.isEmpty()) + note +
            LayerDrawLimits::canvasNote(editor.layers().imageLayers->size(), editor.text().textLayers->size());
    editor.statusText = QStringLiteral("Project restored \u00B7 %1 text \u00B7 %2 image \u00B7 %3 figures")
                            .arg(editor.text().textLayers->size())
                            .arg(editor.layers().imageLayers->size())
                            .arg(editor.figures().figureStrokes->size()) +
                        notes;
    return true;
}

bool restoreLegacyProject(ImageEditorViewModel& editor, const OpenedLegacyProject& project,
                          const imaging::TiledImage& tiles) {
    const QuilmarProjectFile& record = project.record;
    const ColorAdjustments restored = record.adjustments.toAdjustments();
    // The document points at a private copy of the photo, never at the user's
    // original, so nothing saved later lands on the original by itself.
    const auto doc = std::make_shared<ImageDocument>(QUuid::createUuid(), project.privateCopyURL, record.fileName,
                                                     tiles.isEmpty() ? project.workingImage : tiles.image(), restored);
    editor.replaceDocument(doc, true, tiles);
    editor.adjustments = restored;
    editor.text().textLayers = record.textLayers;
    editor.layers().imageLayers = {};
    editor.figures().figureStrokes = record.figureStrokes;
    editor.markEditsSaved();
    editor.renderPreviewImmediately();
    return true;
}

// A project as read from its file, before anything of it is installed.
struct ReadProject {
    std::optional<OpenedProjectPackage> package;
    std::optional<OpenedLegacyProject> legacy;
    // The working image in tiles, so the install does not render it.
    imaging::TiledImage tiles;
    // The status when nothing could be restored.
    QString failure;
};

// Any thread: reads, decodes and materialises everything the project names.
// `progress` is told the fraction read between images and may throw to stop.
ReadProject readProject(const QUrl& at, const imaging::RenderContext& context,
                        const std::function<void(double)>& progress = {}) {
    ReadProject read;
    const QString path = at.isLocalFile() ? at.toLocalFile() : QString();
    if (path.isEmpty()) {
        read.failure = QStringLiteral("Could not read project");
        return read;
    }
    const ProjectPackage::Location location = ProjectPackage::locate(path);
    try {
        if (location.form == ProjectPackage::Form::package) {
            ProjectPackage::ReadLimits limits;
            limits.progress = [&progress](double fraction) {
                if (progress) progress(fraction * 0.9);
            };
            read.package = ProjectPackage::readPackage(location, limits);
        } else {
            read.legacy = ProjectPackage::readLegacy(location);
        }
        const imaging::Image& working = read.package ? read.package->workingImage : read.legacy->workingImage;
        read.tiles = imaging::TiledImage::materialize(ImageProcessingManager::boundedImage(working), context);
        if (read.tiles.isEmpty()) throw ProjectOpenError("Project missing working image");
        // The decoded bitmap goes now; the tiles hold the same pixels.
        (read.package ? read.package->workingImage : read.legacy->workingImage) = read.tiles.image();
        if (progress) progress(0.99);
    } catch (const JobCancelled&) {
        throw;
    } catch (const ProjectOpenError& e) {
        read = ReadProject();
        read.failure = QString::fromUtf8(e.what());
    } catch (const std::exception&) {
        read = ReadProject();
        read.failure = location.form == ProjectPackage::Form::package ? QStringLiteral("Invalid project.json")
                                                                      : QStringLiteral("Could not read project");
    }
    return read;
}

// Main thread. `notes` gets what the restore left out, for the status line.
bool installProject(ImageEditorViewModel& editor, const ReadProject& read, QString& notes) {
    notes.clear();
    if (read.package) return restoreProjectPackage(editor, *read.package, read.tiles, notes);
    if (read.legacy) {
        restoreLegacyProject(editor, *read.legacy, read.tiles);
        notes = LayerDrawLimits::canvasNote(editor.layers().imageLayers->size(), editor.text().textLayers->size());
        return true;
    }
    editor.statusText = read.failure;
    return false;
}

// `notes` gets what a restore left out, for the status line.
bool openProjectAt(ImageEditorViewModel& editor, const QUrl& at, QString& notes) {
    return installProject(editor, readProject(at, *editor.processor.context()), notes);
}

// A later Open Project makes an earlier one of the same editor stale: the
// newest one's serial is kept with the editor.
constexpr char kLatestProjectOpen[] = "latestProjectOpen";

quint64 newProjectOpen(ImageEditorViewModel& editor) {
    static quint64 serial = 0;
    editor.setProperty(kLatestProjectOpen, QVariant::fromValue(++serial));
    return serial;
}

bool isLatestProjectOpen(const ImageEditorViewModel& editor, quint64 serial) {
    return editor.property(kLatestProjectOpen).toULongLong() == serial;
}

}  // namespace

std::optional<QUrl> ProjectOps::projectSaveTarget(const ImageEditorViewModel& editor) {
    if (std::optional<QUrl> current = editor.currentProjectURL.get()) return current;
    const ImageDocumentRef doc = editor.document.get();
    if (!doc) return std::nullopt;
    const std::optional<QString>& browsed = editor.folderBrowseFileName.get();
    QString name = browsed && !browsed->isEmpty() ? *browsed : doc->fileName;
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    const std::optional<QUrl> picked =
        FileHandlingManager::presentProjectSavePanel(name + QLatin1Char('.') + ProjectPackage::kExtension);
    if (!picked) return std::nullopt;
    // Only a "*.zantprj" folder is recognised as a project later on.
    return QUrl::fromLocalFile(ProjectPackage::withPackageExtension(QDir::cleanPath(picked->toLocalFile())));
}

void ProjectOps::saveProject(ImageEditorViewModel& editor) {
    const ImageDocumentRef doc = editor.document.get();
    if (!doc) {
        editor.statusText = QStringLiteral("Open a photo first");
        return;
    }
    const std::optional<QUrl> target = projectSaveTarget(editor);
    if (!target) return;
    const QString name = displayName(*target);
    const QString before = editor.statusText.get();
    const QString saving = QStringLiteral("Saving ") + name + QChar(0x2026);
    editor.statusText = saving;
    saveProjectInBackground(editor, *target, [&editor, name, before, saving](std::optional<QString> failure) {
        if (failure) {
            if (editor.statusText.get() == saving) editor.statusText = before;
            ModalAlert::presentLater(QStringLiteral("The project could not be saved"), *failure);
            return;
        }
        editor.statusText = QStringLiteral("Project saved \u2192 ") + name;
    });
}

void ProjectOps::saveProject(ImageEditorViewModel& editor, const QUrl& to) {
    const std::shared_ptr<const ProjectSaveSnapshot> save = snapshotForProjectSave(editor, to);
    ProjectKeptItems kept;
    const bool isPackage = writeProjectPackage(save->contents, save->path, kept);
    finishProjectSave(editor, *save, isPackage, kept);
}

void ProjectOps::saveProjectInBackground(ImageEditorViewModel& editor, const QUrl& to,
                                         std::function<void(std::optional<QString> failure)> done) {
    std::shared_ptr<const ProjectSaveSnapshot> save;
    try {
        save = snapshotForProjectSave(editor, to);
    } catch (const std::exception& e) {
        if (done) done(QString::fromUtf8(e.what()));
        return;
    }
    editor.startWork([&editor, save, done = std::move(done)]() -> WorkExecutor::Delivery {
        std::optional<QString> failure;
        bool isPackage = false;
        auto kept = std::make_shared<ProjectKeptItems>();
        try {
            isPackage = writeProjectPackage(save->contents, save->path, *kept);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QString();
        }
        return [&editor, save, done, failure, isPackage, kept] {
            if (!failure) finishProjectSave(editor, *save, isPackage, *kept);
            if (done) done(failure);
        };
    });
}

void ProjectOps::openProject(ImageEditorViewModel& editor) {
    const std::optional<QUrl> picked = FileHandlingManager::presentProjectOpenPanel();
    if (!picked) return;
    openProjectInBackground(editor, *picked);
}

void ProjectOps::openProjectInBackground(ImageEditorViewModel& editor, const QUrl& at,
                                         std::function<void(bool restored)> done) {
    const QString name = projectDisplayName(at);
    const quint64 serial = newProjectOpen(editor);
    auto restored = std::make_shared<bool>(false);
    JobQueue::Job job;
    job.name = QStringLiteral("Open Project");
    job.text = QStringLiteral("Opening ") + name + QChar(0x2026);
    job.begin = [&editor, at, name, serial, restored, text = job.text]() -> std::optional<JobQueue::Started> {
        if (!isLatestProjectOpen(editor, serial)) return std::nullopt;  // a later open was asked for
        // What the project replaces: anything opened or edited meanwhile wins over it.
        const ImageEditorViewModel::WorkToken token = editor.currentWorkToken();
        const ImageEditorViewModel::SavedEditState state = editor.currentEditState();
        const bool wasOpening = editor.isOpening();
        editor.statusText = text;
        JobQueue::Started started;
        started.work = [&editor, at, name, restored, context = editor.processor.context()](
                           JobProgress& progress) -> JobQueue::Install {
            auto read = std::make_shared<const ReadProject>(
                readProject(at, *context, [&progress](double fraction) { progress.step(fraction); }));
            return [&editor, read, name, restored] {
                QString notes;
                *restored = installProject(editor, *read, notes);
                // What was left out stays in the status line, after the name.
                if (*restored) editor.statusText = QStringLiteral("Project opened \u2192 ") + name + notes;
            };
        };
        started.isCurrent = [&editor, serial, token, state, wasOpening] {
            const ImageEditorViewModel::WorkToken now = editor.currentWorkToken();
            return isLatestProjectOpen(editor, serial) && now.documentID == token.documentID &&
                   now.documentGeneration == token.documentGeneration &&
                   now.pixelGeneration == token.pixelGeneration && (wasOpening || !editor.isOpening()) &&
                   editor.currentEditState() == state;
        };
        started.staleStatus = QStringLiteral("Project ") + name +
                              QStringLiteral(" not opened: another photo or an edit came first");
        return started;
    };
    job.finished = [done = std::move(done), restored](JobQueue::Outcome) {
        if (done) done(*restored);
    };
    editor.jobs().enqueue(std::move(job));
}

bool ProjectOps::openProject(ImageEditorViewModel& editor, const QUrl& at) {
    QString notes;
    return openProjectAt(editor, at, notes);
}
