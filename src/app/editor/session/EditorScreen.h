#pragma once
#include "app/core/AppModule.h"
#include "platform/observation/Published.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class ImageEditorViewModel;
class QImage;
class ShellRequests;
class AppRegistries;

// What the editor's screen shows besides the photo session: the category, the
// canvas's zoom, pan and view mode, comparing, the active tool and its pinned
// panel, tool help and the editor's sheets. One per run, made beside the
// session by the root state; editor views and commands drive it. Main thread only.
class EditorScreen : public ObservableObject {
    Q_OBJECT
public:
    EditorScreen(ImageEditorViewModel& editor, ShellRequests& shell, AppRegistries& registries, QObject* parent = nullptr);
    ~EditorScreen() override;

    // The photo session this screen shows.
    ImageEditorViewModel* const editor;
    // What the editor asks of the program (open a photo, switch module…).
    ShellRequests& shell;
    // The program's commands and menus, for the editor's context menus and buttons.
    AppRegistries& registries;

    // --- observed fields
    Published<EditorCategory> editorCategory{this, EditorCategory::edit};
    Published<CanvasViewMode> canvasViewMode{this, CanvasViewMode::fit};
    Published<double> zoomScale{this, 1.0};
    Published<QSizeF> canvasPanOffset{this, QSizeF(0, 0)};
    Published<bool> compareOriginal{this, false};
    Published<bool> showToolsPalette{this, false};
    Published<bool> showSaveDialog{this, false};
    Published<bool> showHistogram{this, false};
    Published<bool> showCanvasRulers{this, false};
    Published<std::optional<StudioTool>> activeStudioTool{this, std::nullopt};
    Published<bool> pinnedToolPanel{this, false};

    Published<bool> showToolHelp{this, false};
    Published<QString> toolHelpTitle{this, QStringLiteral("Help")};
    Published<QString> toolHelpBody{this, QString()};
    Published<bool> showRenameSheet{this, false};
    Published<QString> renameDraft{this, QString()};
    Published<bool> showSymbolsPicker{this, false};
    Published<bool> showLoadTemplateSheet{this, false};
    Published<bool> showSaveTemplateSheet{this, false};
    Published<QString> templateNameDraft{this, QStringLiteral("My Text")};
    Published<QStringList> templateNames{this, QStringList()};

    // The settings' default hardness, taken by the brush at once.
    void applyDefaultBrushHardness(double hardness);

    // Zoom 1, no pan, fit; fields already at those values stay silent.
    void resetZoom();
    // Opens the save dialog (the main window presents it).
    void saveImage() { showSaveDialog = true; }

    // --- the screen's own commands (EditorScreen+Commands.cpp)
    void exportImage();
    void captureScreenToEditor();
    void sampleColorToPasteboard();
    void beginRenameCurrentFile();
    void commitRenameCurrentFile();
    void saveTextTemplate();
    void loadTextTemplate(const QString& named);
    void refreshTemplateList();

    // --- what other modules put onto the open photo (EditorScreen+Commands.cpp)
    // The picture as a new image layer centred at `at` (fractions, y down), `scale` of the canvas width wide.
    void addImageLayer(const QImage& picture, QPointF at, double scale);
    // The photo's pixels replaced by the picture, one undo step; false without a photo.
    bool coverPhoto(const QImage& picture);

    // --- what the program asks of the editor's files (EditorScreen+Commands.cpp)
    // The unsaved-edits prompt's "Save": `done` gets whether the edits are now in a file.
    void saveEditsBeforeLeaving(std::function<void(bool saved)> done);
    // Asks for a project and opens it.
    void openProject();
    // Writes the open photo's project to `to` on a worker; `done` gets the
    // failure text, or none on success.
    void saveProjectInBackground(const QUrl& to, std::function<void(std::optional<QString> failure)> done);

    // --- tool selection and the tool panel (editor/tools/EditorScreen+Tools.cpp)
    void selectTool(StudioTool tool);
    void closeActiveStudioToolIfAllowed();
    void togglePinnedToolPanel();
    void clearStudioToolOnCategoryChange(EditorCategory category);
    void presentToolHelp(const QString& title);
};
