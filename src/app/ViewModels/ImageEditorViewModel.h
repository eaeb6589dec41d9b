#pragma once
#include "app/Models/TextOverlaySettings.h"
#include "platform/observation/Published.h"

#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

// The photo editor's state object: one per run, owned by AppViewModel.
// Every editor view, menu command and automation step drives it. Operations
// report their outcome in statusText and return nothing unless noted.
class ImageEditorViewModel : public ObservableObject {
    Q_OBJECT
public:
    explicit ImageEditorViewModel(QObject* parent = nullptr);
    ~ImageEditorViewModel() override;

    // --- status and history
    Published<QString> statusText{this, QString()};
    Published<bool> canUndo{this, false};
    Published<bool> canRedo{this, false};

    // --- projects
    // The project package last saved or opened; the autosave writes here.
    Published<std::optional<QUrl>> currentProjectURL{this, std::nullopt};

    // --- brush settings
    Published<double> brushHardness{this, 100.0};

    // --- text
    // Text and style of the quick text tool and of new text layers.
    Published<TextOverlaySettings> textOverlay{this, TextOverlaySettings()};

    // --- sheets the main window presents
    Published<bool> showOCREditSheet{this, false};
    Published<bool> showStraightenSheet{this, false};
    Published<double> straightenDraftDegrees{this, 0.0};

    // True while a photo is open.
    bool hasDocument() const;
    // Pixel size of the working image, else of the open photo, else zero.
    QSizeF imagePixelSize() const;

    // Copies textOverlay into the active text layer, when there is one.
    void syncLiveTextFromOverlay();

    void undo();
    void redo();
    void revertToPristine();

    // Opens the file as the new document. On failure the status reads
    // "Could not open " + the file name, the current document stays, and the
    // result is false.
    bool openImage(const QUrl& at);

    // Writes the open document as a project package at `to` and makes it the
    // current project. Throws std::runtime_error with the reason on failure
    // ("No image to save in project" when nothing is open); reports nothing.
    void saveProject(const QUrl& to);
};
