#pragma once
#include "app/shell/AppViewModel.h"

#include <memory>

class QMessageBox;
class QObject;
class QWidget;

// The question asked before a photo with edits in no file is left (another
// photo or project opened, the photo closed, the program quit).
namespace UnsavedEditsPrompt {

// "Save", "Don't Save" and "Cancel" over `parent`; Escape cancels.
std::unique_ptr<QMessageBox> makeDialog(const QString& photoName, QWidget* parent);
// Runs the dialog modally and gives the answer.
AppViewModel::UnsavedEditsChoice ask(const QString& photoName);

// Asks before `window` closes; a cancelled answer keeps it open.
void guardClosing(QWidget* window, AppViewModel& app);

}  // namespace UnsavedEditsPrompt
