#pragma once
#include "app/core/AppModule.h"
#include "app/core/PhotoPlacement.h"
#include "app/core/ShellRequests.h"
#include "platform/observation/Published.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class DesignViewModel;
class EditorScreen;
class GIFCreatorViewModel;
class AppRegistries;
class BatchModel;
class CollageModel;
class CombineModel;
class CutOutModel;
class GrabPhotosModel;
class GrokImagineAPI;
class ImageEditorViewModel;
class MainTask;
class Studio3DViewModel;

// The root state object: one per run, made by the application delegate before
// any window content. It holds what the shell shows and what passes between
// modules, owns the module state objects and runs the project autosave.
// Main thread only; nothing of it is stored between runs.
class AppViewModel : public ObservableObject, public ShellRequests, public PhotoPlacement {
    Q_OBJECT
public:
    // How the autosave writes a project. The program always uses the editor's
    // own project save, written on a worker; tests substitute a recorder,
    // which writes (or throws) at once.
    using ProjectWriter = std::function<void(ImageEditorViewModel& editor, const QUrl& projectURL)>;

    // Asks the user for one photo; nothing when cancelled.
    using OpenPanel = std::function<std::optional<QUrl>()>;

    struct Options {
        Clock* clock = nullptr;        // null: the system clock
        ProjectWriter projectWriter{}; // empty: ProjectOps::saveProjectInBackground(editor, to:)
        OpenPanel openPanel{};         // empty: the standard file dialog
    };

    static constexpr qint64 autoSaveIntervalMs = 45000;

    AppViewModel();
    explicit AppViewModel(Options options);
    ~AppViewModel() override;

    // --- observed fields, in declaration order
    Published<AppModule> selectedModule{this, AppModule::editor};
    Published<bool> isInspectorVisible{this, true};
    Published<bool> showGrokImagine{this, false};
    Published<bool> showPrivacyPolicy{this, false};
    Published<std::optional<qint64>> gifEditReturnIndex{this, std::nullopt};
    Published<std::optional<QUuid>> gifEditReturnToken{this, std::nullopt};
    Published<std::optional<QUrl>> pendingGIFFrameURL{this, std::nullopt};
    Published<std::optional<qint64>> pendingGIFFrameIndex{this, std::nullopt};
    Published<std::optional<QUuid>> pendingGIFFrameToken{this, std::nullopt};

    // --- owned module state objects (constant for the whole run)
    const std::unique_ptr<ImageEditorViewModel> editor;
    const std::unique_ptr<DesignViewModel> design;
    const std::unique_ptr<Studio3DViewModel> studio3D;
    // The GIF creator's frames and settings; its editor round trip runs through this object.
    const std::unique_ptr<GIFCreatorViewModel> gifCreator;
    GrokImagineAPI& grok;
    const std::unique_ptr<GrabPhotosModel> grabPhotos;


    // The editor's status line (observe the editor to follow it).
    QString statusText() const;
    static QString appDisplayName() { return QStringLiteral("Quilmar Studio"); }

    void undo();
    void redo();

    // Asks for a photo and opens it as openImage(at) does. A cancelled panel
    // changes nothing.
    void openImage() override;
    // Opens the photo in the editor; on success shows the editor with the
    // zoom reset. While Cut Out is in front the photo opens there instead (as
    // its own "Open Image…" does). Every way of opening a photo (panel, drop,
    // command line, automation) comes through here.
    void openImage(const QUrl& at) override;
    // A blank laser-bed page in the design module, which becomes the current module.
    void newDesignPage() override;
    AppModule currentModule() const override { return selectedModule.get(); }
    void showModule(AppModule module) override { selectedModule = module; }

    // Pictures the library puts onto the open photo, through the editor.
    void addImageLayer(const QImage& picture, QPointF at, double scale) override;
    bool coverPhoto(const QImage& picture) override;

    // The editor's screen state (category, zoom, pan, active tool, its sheets).
    EditorScreen& editorScreen() const { return *editorScreen_; }
    // The photo modules' state objects; they outlive their screens.
    BatchModel& batch() const { return *batch_; }
    CollageModel& collage() const { return *collage_; }
    CombineModel& combine() const { return *combine_; }
    CutOutModel& cutOut() const { return *cutOut_; }

    // The commands, menu entries and module views every module registered.
    AppRegistries& registries() const { return *registries_; }

    // What the user answers when leaving a photo whose edits are in no file.
    enum class UnsavedEditsChoice { save, dontSave, cancel };
    using UnsavedEditsPrompt = std::function<UnsavedEditsChoice(const QString& photoName)>;
    // The question asked before the open photo is left; without one (tests,
    // automation runs) nothing is asked.
    void setUnsavedEditsPrompt(UnsavedEditsPrompt prompt) { unsavedEditsPrompt_ = std::move(prompt); }
    // Runs `then` once the open photo may be left: at once when it has no
    // unsaved edits or the user chose not to keep them; when they chose to
    // save, after the save (which runs on a worker) succeeded. Never after
    // "Cancel" or a failed save, nor when another photo was opened meanwhile.
    void leaveCurrentPhotoThen(std::function<void()> then) override;
    // Open Project: asks about unsaved edits first, then the editor's panel.
    void openProject();

    // --- GIF frame round trip (AppViewModelGIF.cpp)
    void openGIFFrameInEditor(const QUrl& url, qint64 index);
    bool returnEditedFrameToGIF();
    bool isEditingGIFFrame() const { return gifEditReturnIndex.get().has_value(); }

private:
    void registerModules();
    std::unique_ptr<GIFCreatorViewModel> makeGIFCreator();
    void startAutoSaveLoop();
    void scheduleAutoSavePass(const std::shared_ptr<MainTask>& task);
    void autoSavePass();
    void finishAutoSavePass(const std::optional<QString>& failure);

    Clock& clock_;
    ProjectWriter projectWriter_;
    OpenPanel openPanel_;
    std::unique_ptr<EditorScreen> editorScreen_;
    std::unique_ptr<AppRegistries> registries_;
    std::unique_ptr<BatchModel> batch_;
    std::unique_ptr<CollageModel> collage_;
    std::unique_ptr<CombineModel> combine_;
    std::unique_ptr<CutOutModel> cutOut_;
    std::shared_ptr<MainTask> autoSaveTask_;
    UnsavedEditsPrompt unsavedEditsPrompt_;
    // A pass still writing makes the next one skip its turn.
    bool autoSaveWriting_ = false;
};
