// Which project package the open photo belongs to, and what its restore left out.

#include "app/editor/project/ProjectKeptItems.h"
#include "app/editor/session/ImageEditorViewModel.h"

// Ties the open photo to a project package and to what its restore left out, each keyed by a
// document ID. endProjectLinkUnlessOwnedBy drops each one when a photo with another ID, or none,
// is installed.
void ImageEditorViewModel::endProjectLinkUnlessOwnedBy(const ImageDocumentRef& newDocument) {
    if (!newDocument || newDocument->id != projectKeptDocumentID_) projectKept_.reset();
    if (newDocument && !projectDocumentID_.isNull() && newDocument->id == projectDocumentID_) return;
    projectDocumentID_ = QUuid();
    currentProjectURL = std::nullopt;
}

void ImageEditorViewModel::linkProject(const QUrl& url, const QUuid& documentID) {
    projectDocumentID_ = documentID;
    currentProjectURL = url;
}

void ImageEditorViewModel::keepProjectItems(const ProjectKeptItems& kept, const QUuid& documentID) {
    // An empty set is stored as null, so keptProjectItems then returns null.
    projectKept_ = kept.isEmpty() ? nullptr : std::make_shared<const ProjectKeptItems>(kept);
    projectKeptDocumentID_ = documentID;
}

std::shared_ptr<const ProjectKeptItems> ImageEditorViewModel::keptProjectItems(const QUuid& documentID) const {
    return projectKept_ && projectKeptDocumentID_ == documentID ? projectKept_ : nullptr;
}
