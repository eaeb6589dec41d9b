#include "app/shell/AppViewModel.h"

#include "app/core/registry/AppRegistries.h"
#include "app/editor/EditorFeatures.h"
#include "app/editor/session/EditorScreen.h"
#include "app/gif/GIFModule.h"
#include "app/gif/ops/GIFCreatorViewModel.h"
#include "app/library/LibraryModule.h"
#include "app/shell/commands/ShellCommands.h"

#include "app/generation/ops/GrokImagineAPI.h"
#include "app/core/AppSettings.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "platform/system/UserDefaults.h"
#include "platform/tasks/Clock.h"
#include "platform/tasks/MainTask.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/project/ProjectOperations.h"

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
    registerLibraryModule(*registries_, *this);
    registerGIFModule(*registries_, *gifCreator);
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
    leaveCurrentPhotoThen([this, at] {
        // A photo that fails to open leaves the module and the zoom as they were.
        editor->openImage(at, [this](bool opened) {
            if (!opened) return;
            selectedModule = AppModule::editor;
            editorScreen_->resetZoom();
        });
    });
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
    OutputOps::saveEditsBeforeLeaving(*editor, [this, asked, then = std::move(then)](bool saved) {
        // Whatever the user did while the save ran, a different photo is not theirs to leave.
        if (saved && editor->document() == asked) then();
    });
}

void AppViewModel::openProject() {
    leaveCurrentPhotoThen([this] { ProjectOps::openProject(*editor); });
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
        ProjectOps::saveProjectInBackground(*editor, url,
                                            [this](std::optional<QString> failure) { finishAutoSavePass(failure); });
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
