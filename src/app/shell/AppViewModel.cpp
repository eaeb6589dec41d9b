#include "app/shell/AppViewModel.h"

#include "app/core/registry/AppRegistries.h"
#include "app/editor/EditorFeatures.h"
#include "app/editor/session/EditorScreen.h"
#include "app/generation/GenerationModule.h"
#include "app/grabber/GrabberModule.h"
#include "app/grabber/ops/GrabPhotosModel.h"
#include "app/gif/GIFModule.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/library/LibraryModule.h"
#include "app/studio3d/Studio3DModule.h"
#include "app/viewer/ViewerModule.h"
#include "app/viewer/ops/ViewerViewModel.h"
#include "app/batch/BatchModule.h"
#include "app/batch/ops/BatchModel.h"
#include "app/collage/CollageModule.h"
#include "app/collage/ops/CollageModel.h"
#include "app/combine/CombineModule.h"
#include "app/combine/ops/CombineModel.h"
#include "app/cutout/CutOutModule.h"
#include "app/cutout/ops/CutOutModel.h"
#include "app/toolshome/ToolsHomeModule.h"
#include "app/formats/FormatsModule.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/print/PrintModule.h"
#include "app/print/ops/PrintLabModel.h"
#include "app/shell/commands/ShellCommands.h"

#include "app/generation/ops/GrokImagineAPI.h"
#include "app/core/AppSettings.h"
#include "app/design/DesignModule.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/MainTask.h"

#include <exception>

namespace {
const QString kAutoSaved = QStringLiteral("Auto-saved project");

}  // namespace

AppViewModel::AppViewModel() : AppViewModel(Options{}) {}

AppViewModel::AppViewModel(Options options)
    : editor(std::make_unique<ImageEditorViewModel>()),
      design(std::make_unique<DesignViewModel>()),
      studio3D(std::make_unique<Studio3DViewModel>()),
      gifCreator(makeGIFCreator()),
      grok(GrokImagineAPI::shared()),
      // A finished grab's summary also shows in the editor's status line.
      grabPhotos(std::make_unique<GrabPhotosModel>([this](const QString& text) { editor->statusText = text; })),
      clock_(options.clock ? *options.clock : Clock::system()),
      projectWriter_(std::move(options.projectWriter)),
      openPanel_(std::move(options.openPanel)),
      registries_(std::make_unique<AppRegistries>()) {
    // The photo panel of the module that opens photos, asked for when used.
    if (!openPanel_) openPanel_ = [this]() -> std::optional<QUrl> {
        const auto& panel = registries_->modules.fileIntake().photoPanel;
        return panel ? panel() : std::nullopt;
    };
    editorScreen_ = std::make_unique<EditorScreen>(*editor, *this, *registries_);
    batch_ = std::make_unique<BatchModel>(*editor);
    collage_ = std::make_unique<CollageModel>(*editor, *this);
    combine_ = std::make_unique<CombineModel>(*editor, *this);
    cutOut_ = std::make_unique<CutOutModel>(*editor, *this);
    registerModules();
    AppSettings::ensureStudioProjectsFolder();
    startAutoSaveLoop();
}

AppViewModel::~AppViewModel() {
    // Dropping the task drops its pending wait; nothing runs against a dead object.
    autoSaveTask_.reset();
}

QString AppViewModel::statusText() const {
    return editor->statusText();
}

// Every module and the shell itself register here, once per root state; the
// editor's sheets come first, so they win over the shell's when both are raised.
void AppViewModel::registerModules() {
    registerEditorFeatures(*registries_, *editorScreen_);
    registerLibraryModule(*registries_, *this, *this);
    registerDesignModule(*registries_, *design, *editorScreen_, *this, [this] { return openPanel_(); });
    registerStudio3DModule(*registries_, *studio3D, *editor, *this);
    // The viewer's state is a child object, so it lives exactly as long as this one.
    registerViewerModule(*registries_, *new ViewerViewModel(*this, nullptr, this));
    registerBatchModule(*registries_, *batch_);
    registerCollageModule(*registries_, *collage_);
    registerCombineModule(*registries_, *combine_);
    registerCutOutModule(*registries_, *cutOut_, *editorScreen_);
    registerToolsHomeModule(*registries_, *editorScreen_);
    registerGrabberModule(*registries_, *grabPhotos);
    registerGenerationModule(*registries_, grok, *editor, *this, showGrokImagine, *this);
    registerGIFModule(*registries_, *gifCreator, editorScreen_.get());
    // The formats and print state objects are children, so they live exactly as long as this one.
    FormatsModel* formats = makeFormatsModel(FormatSources{*editor, *design, *studio3D}, this);
    registerFormatsModule(*registries_, *formats);
    registerPrintModule(*registries_, *new PrintLabModel(*formats, *this, this));
    ShellCommands::registerAll(*registries_, *this);
}

std::unique_ptr<GIFCreatorViewModel> AppViewModel::makeGIFCreator() {
    GIFCreatorViewModel::Options o;
    o.editorLink.openFrameInEditor = [this](const QUrl& url, qint64 index) { openGIFFrameInEditor(url, index); };
    o.editorLink.pendingFrame = [this]() -> std::optional<std::pair<QUrl, qint64>> {
        const auto url = pendingGIFFrameURL.get();
        const auto index = pendingGIFFrameIndex.get();
        if (!url || !index) return std::nullopt;
        return std::make_pair(*url, *index);
    };
    o.editorLink.clearPendingFrame = [this] {
        pendingGIFFrameURL = std::nullopt;
        pendingGIFFrameIndex = std::nullopt;
        pendingGIFFrameToken = std::nullopt;
    };
    return std::make_unique<GIFCreatorViewModel>(std::move(o));
}

void AppViewModel::undo() {
    editor->undo();
}

void AppViewModel::redo() {
    editor->redo();
}

void AppViewModel::openImage() {
    const std::optional<QUrl> url = openPanel_();
    if (!url) return;
    openImage(*url);
}

void AppViewModel::openImage(const QUrl& at) {
    // Cut Out shows the editor's photo and cuts it there: a picture opened
    // while it is in front opens into it.
    if (selectedModule() == AppModule::cutOut)
        return cutOut_->openPhoto(at, [this] { editorScreen_->resetZoom(); });
    leaveCurrentPhotoThen([this, at] {
        // A photo that fails to open leaves the module and the zoom as they were.
        editor->openImage(at, [this](bool opened) {
            if (!opened) return;
            selectedModule = AppModule::editor;
            editorScreen_->resetZoom();
        });
    });
}

void AppViewModel::addImageLayer(const QImage& picture, QPointF at, double scale) {
    editorScreen_->addImageLayer(picture, at, scale);
}

bool AppViewModel::coverPhoto(const QImage& picture) {
    return editorScreen_->coverPhoto(picture);
}

void AppViewModel::newDesignPage() {
    design->newBlankPage(DesignPagePreset::laser300x200);
    selectedModule = AppModule::design;
}

void AppViewModel::leaveCurrentPhotoThen(std::function<void()> then) {
    if (!unsavedEditsPrompt_ || !editor->hasUnsavedEdits()) return then();
    switch (unsavedEditsPrompt_(editor->fileName())) {
    case UnsavedEditsChoice::dontSave: return then();
    case UnsavedEditsChoice::cancel: return;
    case UnsavedEditsChoice::save: break;
    }
    const ImageDocumentRef asked = editor->document();
    editorScreen_->saveEditsBeforeLeaving([this, asked, then = std::move(then)](bool saved) {
        // Whatever the user did while the save ran, a different photo is not theirs to leave.
        if (saved && editor->document() == asked) then();
    });
}

void AppViewModel::openProject() {
    leaveCurrentPhotoThen([this] { editorScreen_->openProject(); });
}

void AppViewModel::startAutoSaveLoop() {
    if (autoSaveTask_) autoSaveTask_->cancel();
    autoSaveTask_ = MainTask::create(clock_, this);
    scheduleAutoSavePass(autoSaveTask_);
}

void AppViewModel::scheduleAutoSavePass(const std::shared_ptr<MainTask>& task) {
    if (task->isCancelled()) return;
    std::weak_ptr<MainTask> weak = task;
    task->sleep(autoSaveIntervalMs, [this, weak](bool /*endedEarly*/) {
        // A wait cut short by cancellation still finishes its pass.
        autoSavePass();
        if (auto t = weak.lock()) scheduleAutoSavePass(t);
    });
}

void AppViewModel::autoSavePass() {
    // Read directly: only a stored false turns the autosave off.
    const std::optional<bool> on = UserDefaults::standard().boolValue(QString::fromLatin1(AppSettings::Key::autoSaveProjects));
    if (on.has_value() && !*on) return;

    const std::optional<QUrl> project = editor->currentProjectURL();
    if (!project) return;
    const QString path = project->isLocalFile() ? project->toLocalFile() : QString();
    if (path.isEmpty()) return;
    if (autoSaveWriting_) return;

    autoSaveWriting_ = true;
    const QUrl url = QUrl::fromLocalFile(path);
    if (!projectWriter_) {
        editorScreen_->saveProjectInBackground(url, [this](std::optional<QString> failure) { finishAutoSavePass(failure); });
        return;
    }
    std::optional<QString> failure;
    try {
        projectWriter_(*editor, url);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QString();
    }
    finishAutoSavePass(failure);
}

// failure: none on success; an empty text when the reason is unknown.
void AppViewModel::finishAutoSavePass(const std::optional<QString>& failure) {
    autoSaveWriting_ = false;
    if (!failure) {
        editor->statusText = kAutoSaved;
        return;
    }
    // Failures stay quiet, except that an earlier success must not keep
    // claiming the project is saved.
    if (editor->statusText() != kAutoSaved) return;
    editor->statusText = failure->isEmpty() ? QStringLiteral("Auto-save failed")
                                            : QStringLiteral("Auto-save failed: ") + *failure;
}
