#pragma once
#include "app/shell/AppViewModel.h"

#include <QStringList>

#include <memory>
#include <optional>

class QMessageBox;
class QObject;
class QWidget;

// The question asked before a photo with edits in no file is left (another
// photo or project opened, the photo closed, the program quit).
namespace UnsavedEditsPrompt {

// "Save", "Don't Save" and "Cancel" over `parent`; Escape cancels. When a
// save to the photo's file would leave something out (`leftOut`, as
// OutputOps::flatSaveLeavesOut words it) the text says so and Save becomes
// "Save Project…"; `lookInAFile` (a flat file already holds the photo as
// shown) makes it say that only the layers as layers would be lost.
std::unique_ptr<QMessageBox> makeDialog(const QString& photoName, QWidget* parent, const QString& leftOut = {},
                                        bool lookInAFile = false);
// Runs the dialog modally and gives the answer.
AppViewModel::UnsavedEditsChoice ask(const QString& photoName, const QString& leftOut = {}, bool lookInAFile = false);

// The question before the program quits. With `photoName` it is makeDialog's
// question with the other modules' losses added; without, it asks "Quit"
// or "Cancel" (the default) over those losses alone. Escape cancels.
std::unique_ptr<QMessageBox> makeQuitDialog(const std::optional<QString>& photoName, const QStringList& otherWork,
                                            QWidget* parent, const QString& leftOut = {}, bool lookInAFile = false);
AppViewModel::UnsavedEditsChoice askBeforeQuitting(const std::optional<QString>& photoName,
                                                   const QStringList& otherWork, const QString& leftOut = {},
                                                   bool lookInAFile = false);

// Asks before `window` closes (the question before quitting); a cancelled answer keeps it open.
void guardClosing(QWidget* window, AppViewModel& app);
// Closes a guarded `window` whose question was answered already (Quit asked
// it): the close does not ask again. True when the window closed.
bool closeAnswered(QWidget* window);

}  // namespace UnsavedEditsPrompt
