#pragma once
// The one question before the program quits (Ctrl+Q, Quit, the window's
// close). While only the photo's edits are at stake it is the editor's own
// question; while the design page holds objects, the GIF creator holds
// frames in no saved GIF or the 3D scene holds objects of the user's own,
// one question names every module that would lose work, together with the
// photo's.

#include "app/shell/AppViewModel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace QuitQuestion {

// What quitting would lose besides the photo's edits, one sentence per
// module ("The design page has 22 objects."); empty when nothing.
QStringList workLostOnQuit(const AppViewModel& app);

// Asks it: the photo's name while its edits are in no file (none: no Save
// is offered) and the other modules' losses; "don't save" quits.
using Prompt =
    std::function<AppViewModel::UnsavedEditsChoice(const std::optional<QString>& photoName, const QStringList& otherWork)>;
// The program installs its dialog; without one (tests, automation runs)
// only the editor's own question is asked.
void setPrompt(Prompt prompt);

// Runs `then` once the program may quit: as leaveCurrentPhotoThen while only
// the photo is at stake; else after the one question ("Cancel" keeps
// everything), and after the photo's save when that was chosen.
void leaveProgramThen(AppViewModel& app, std::function<void()> then);

}  // namespace QuitQuestion
