#pragma once
#include "app/shell/AppViewModel.h"

#include <memory>

class QMessageBox;
class QObject;
class QWidget;

// The question asked before a photo with edits in no file is left (another
// photo or project opened, the photo closed, the program quit).
namespace UnsavedEditsPrompt {

// "Save", "Don't Save" and "Cancel" over `parent`; Escape cancels. When a
// save to the photo's file would leave something out (`leftOut`, as
// OutputOps::flatSaveLeavesOut words it) the text says so and Save becomes
// "Save Project…".
std::unique_ptr<QMessageBox> makeDialog(const QString& photoName, QWidget* parent, const QString& leftOut = {});
// Runs the dialog modally and gives the answer.
AppViewModel::UnsavedEditsChoice ask(const QString& photoName, const QString& leftOut = {});

// Asks before `window` closes; a cancelled answer keeps it open.
void guardClosing(QWidget* window, AppViewModel& app);
// Closes a guarded `window` whose question was answered already (Quit asked
// it): the close does not ask again. True when the window closed.
bool closeAnswered(QWidget* window);

}  // namespace UnsavedEditsPrompt
