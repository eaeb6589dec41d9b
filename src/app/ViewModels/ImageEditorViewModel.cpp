#include "app/ViewModels/ImageEditorViewModel.h"

#include <QFileInfo>

#include <stdexcept>

ImageEditorViewModel::ImageEditorViewModel(QObject* parent) : ObservableObject(parent) {}

ImageEditorViewModel::~ImageEditorViewModel() = default;

bool ImageEditorViewModel::hasDocument() const {
    // No photo can be open until decoding exists.
    return false;
}

QSizeF ImageEditorViewModel::imagePixelSize() const {
    return QSizeF(0, 0);
}

void ImageEditorViewModel::syncLiveTextFromOverlay() {
    // No text layer can exist without a photo, so there is none to update.
}

void ImageEditorViewModel::undo() {
    // The history is empty while no edit can be made: nothing to step back.
}

void ImageEditorViewModel::redo() {
    // Nothing was undone, so there is nothing to redo.
}

void ImageEditorViewModel::revertToPristine() {
    // Without a document there is nothing to revert.
}

bool ImageEditorViewModel::openImage(const QUrl& at) {
    // No decoder is available yet, so every file fails the way an unreadable one does.
    const QString name = at.isLocalFile() ? QFileInfo(at.toLocalFile()).fileName() : at.fileName();
    statusText = QStringLiteral("Could not open ") + name;
    return false;
}

void ImageEditorViewModel::saveProject(const QUrl& to) {
    Q_UNUSED(to);
    // Nothing can be open, so there is never an image to write.
    throw std::runtime_error("No image to save in project");
}
