#pragma once
// Save Project and Open Project.

#include <QString>

#include <functional>
#include <optional>

class ImageEditorViewModel;
class QUrl;

namespace ProjectOps {

// Save Project: writes the current project without asking, else asks for
// a package name. Status "Project saved → <name>"; a failure is shown in a
// modal alert and leaves any earlier package at that place as it was.
void saveProject(ImageEditorViewModel& editor);
// Where Save Project writes: the current project, else the package the user
// names in the save panel; none when they cancel.
std::optional<QUrl> projectSaveTarget(const ImageEditorViewModel& editor);
// Writes the open document as a project package at `to` and, when that is
// a "*.zantprj" package, makes it the current project. Throws
// ProjectSaveError ("No image to save in project" when nothing is open).
// Writes on the calling thread: for callers that need the outcome at once.
void saveProject(ImageEditorViewModel& editor, const QUrl& to);
// The same save with the package written on a worker from a snapshot
// taken now. `done` runs on the main thread with the failure text, or
// none on success. The package becomes the current project only while
// the photo it was saved from is still the open one.
void saveProjectInBackground(ImageEditorViewModel& editor, const QUrl& to,
                             std::function<void(std::optional<QString> failure)> done);
// Open Project: asks for a project and opens it ("Project opened → <name>").
void openProject(ImageEditorViewModel& editor);
// Opens a package folder, its "project.json" or a legacy single-file
// project. False, with the status set, when nothing was restored; the
// editor is then as it was. Reads on the calling thread: for callers that
// need the outcome at once.
bool openProject(ImageEditorViewModel& editor, const QUrl& at);
// The same open with the reading and decoding on a worker, through the
// editor's job queue ("Opening <name>…", progress, Cancel). The project
// replaces the photo only if nothing was opened or edited since its turn
// came and no later Open Project was asked for; a cancel changes nothing.
// Status "Project opened → <name>" when restored. `done` runs on the main
// thread once, with whether the project was restored.
void openProjectInBackground(ImageEditorViewModel& editor, const QUrl& at,
                             std::function<void(bool restored)> done = {});

}  // namespace ProjectOps
