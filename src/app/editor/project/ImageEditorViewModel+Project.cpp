// Saving the editor's state as a project package and opening projects again.

#include "app/editor/output/FileHandlingManager.h"
#include "app/core/AppSettings.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/project/ProjectPackage.h"
#include "platform/ui/ModalAlert.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The last component of a local path, also for a folder given with a trailing "/".
QString displayName(const QUrl& url) {
    return QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName();
}

// At most three skipped items are listed; the rest are counted.
QString skippedSuffix(const QStringList& skipped) {
    if (skipped.isEmpty()) return {};
    QString text = QStringLiteral(" \u00B7 skipped: ") + skipped.mid(0, 3).join(QStringLiteral("; "));
    if (skipped.size() > 3) text += QStringLiteral(" and %1 more").arg(skipped.size() - 3);
    return text;
}

}  // namespace

void ImageEditorViewModel::endProjectLinkUnlessOwnedBy(const ImageDocumentRef& newDocument) {
    if (newDocument && !projectDocumentID_.isNull() && newDocument->id == projectDocumentID_) return;
    projectDocumentID_ = QUuid();
    currentProjectURL = std::nullopt;
}

void ImageEditorViewModel::saveProject() {
    const ImageDocumentRef doc = document.get();
    if (!doc) {
        statusText = QStringLiteral("Open a photo first");
        return;
    }
    std::optional<QUrl> target = currentProjectURL.get();
    if (!target) {
        const std::optional<QString>& browsed = folderBrowseFileName.get();
        QString name = browsed && !browsed->isEmpty() ? *browsed : doc->fileName;
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        const std::optional<QUrl> picked =
            FileHandlingManager::presentProjectSavePanel(name + QLatin1Char('.') + ProjectPackage::kExtension);
        if (!picked) return;
        // Only a "*.zantprj" folder is recognised as a project later on.
        target = QUrl::fromLocalFile(ProjectPackage::withPackageExtension(QDir::cleanPath(picked->toLocalFile())));
    }
    try {
        saveProject(*target);
    } catch (const std::exception& e) {
        ModalAlert::present(QStringLiteral("The project could not be saved"), QString::fromUtf8(e.what()));
        return;
    }
    statusText = QStringLiteral("Project saved \u2192 ") + displayName(*target);
}

void ImageEditorViewModel::saveProject(const QUrl& to) {
    const std::optional<imaging::Image> source = currentSourceImage();
    const ImageDocumentRef doc = document.get();
    if (!source || !doc) throw ProjectSaveError("No image to save in project");
    if (!to.isLocalFile() || to.toLocalFile().isEmpty())
        throw ProjectSaveError("Projects can only be saved in a folder of this computer.");
    const QString path = QDir::cleanPath(QFileInfo(to.toLocalFile()).absoluteFilePath());

    ProjectPackageContents contents;
    contents.workingImage = *source;
    contents.adjustments = adjustments.get();
    const std::optional<QString>& browsed = folderBrowseFileName.get();
    contents.fileName = browsed && !browsed->isEmpty() ? *browsed
                        : !doc->fileName.isEmpty()     ? doc->fileName
                                                       : QStringLiteral("Untitled");
    contents.textLayers = text().textLayers.get();
    contents.imageLayers = layers().imageLayers.get();
    contents.figureStrokes = figures().figureStrokes.get();
    contents.filmMask = masks().filmMaskCIImage->optional();
    contents.colorMask = masks().colorMaskCIImage->optional();
    ProjectPackage::write(contents, path);
    markEditsSaved();

    if (ProjectPackage::isProjectPackage(path)) {
        projectDocumentID_ = doc->id;
        currentProjectURL = QUrl::fromLocalFile(path);
    }
    AppSettings::setLastProjectURLPath(path);
    AppSettings::setStudioProjectsFolderURL(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void ImageEditorViewModel::openProject() {
    const std::optional<QUrl> picked = FileHandlingManager::presentProjectOpenPanel();
    if (!picked) return;
    // What was left out stays in the status line, after the name.
    if (openProject(*picked)) statusText = QStringLiteral("Project opened \u2192 ") + displayName(*picked) + projectRestoreNotes_;
}

bool ImageEditorViewModel::openProject(const QUrl& at) {
    const QString path = at.isLocalFile() ? at.toLocalFile() : QString();
    if (path.isEmpty()) {
        statusText = QStringLiteral("Could not read project");
        return false;
    }
    const ProjectPackage::Location location = ProjectPackage::locate(path);
    projectRestoreNotes_.clear();
    try {
        if (location.form == ProjectPackage::Form::package)
            return restoreProjectPackage(ProjectPackage::readPackage(location));
        return restoreLegacyProject(ProjectPackage::readLegacy(location));
    } catch (const ProjectOpenError& e) {
        statusText = QString::fromUtf8(e.what());
    } catch (const std::exception&) {
        statusText = location.form == ProjectPackage::Form::package ? QStringLiteral("Invalid project.json")
                                                                     : QStringLiteral("Could not read project");
    }
    return false;
}

bool ImageEditorViewModel::restoreProjectPackage(const OpenedProjectPackage& package) {
    const QuilmarProjectFile& record = package.record;
    const ColorAdjustments restored = record.adjustments.toAdjustments();
    const QUrl root = QUrl::fromLocalFile(package.root);
    const auto doc = std::make_shared<ImageDocument>(QUuid::createUuid(), root, record.fileName,
                                                     package.workingImage, restored);
    replaceDocument(doc, true);
    adjustments = restored;

    text().textLayers = record.textLayers;
    text().activeTextLayer = record.textLayers.empty() ? std::nullopt : std::optional(record.textLayers.back());
    text().textLayerSelected = text().activeTextLayer->has_value();

    layers().imageLayers = package.imageLayers;
    layers().activeImageLayerID = package.imageLayers.empty() ? std::nullopt : std::optional(package.imageLayers.back().id);
    QSet<QUuid> selected;
    if (text().activeTextLayer.get()) selected.insert(text().activeTextLayer.get()->id);
    if (layers().activeImageLayerID.get()) selected.insert(*layers().activeImageLayerID.get());
    layers().selectedLayerIDs = selected;

    figures().figureStrokes = record.figureStrokes;
    figures().activeFigureStrokeID = record.figureStrokes.empty() ? std::nullopt : std::optional(record.figureStrokes.back().id);

    // The masks come back switched off, as they were saved only as pixels.
    masks().filmMaskCIImage = package.filmMask ? OptionalImage(*package.filmMask) : OptionalImage();
    masks().colorMaskCIImage = package.colorMask ? OptionalImage(*package.colorMask) : OptionalImage();

    folderBrowseDirectory = root;
    folderBrowseFileName = record.fileName;

    QString note;
    if (package.isProjectPackage) {
        projectDocumentID_ = doc->id;
        currentProjectURL = root;
        AppSettings::setLastProjectURLPath(package.root);
    } else {
        // A bare "project.json" elsewhere never makes its folder a save target.
        note = QStringLiteral(" \u00B7 not a .zantprj package: Save Project will ask where to save");
    }
    markEditsSaved();
    renderPreviewImmediately();
    projectRestoreNotes_ = skippedSuffix(package.skipped) + note;
    statusText = QStringLiteral("Project restored \u00B7 %1 text \u00B7 %2 image \u00B7 %3 figures")
                     .arg(text().textLayers->size())
                     .arg(layers().imageLayers->size())
                     .arg(figures().figureStrokes->size()) +
                 projectRestoreNotes_;
    return true;
}

bool ImageEditorViewModel::restoreLegacyProject(const OpenedLegacyProject& project) {
    const QuilmarProjectFile& record = project.record;
    const ColorAdjustments restored = record.adjustments.toAdjustments();
    // The document points at a private copy of the photo, never at the user's
    // original, so nothing saved later lands on the original by itself.
    const auto doc = std::make_shared<ImageDocument>(QUuid::createUuid(), project.privateCopyURL, record.fileName,
                                                     project.workingImage, restored);
    replaceDocument(doc, true);
    adjustments = restored;
    text().textLayers = record.textLayers;
    layers().imageLayers = {};
    figures().figureStrokes = record.figureStrokes;
    markEditsSaved();
    renderPreviewImmediately();
    return true;
}
