#pragma once
#include "app/core/AppModule.h"

#include <functional>

class QUrl;

// What a module or editor feature may ask of the program's shell. The shell's
// root object implements it; features receive it at registration and never
// include the shell.
class ShellRequests {
public:
    // Asks for one photo and opens it in the editor; a cancelled panel changes nothing.
    virtual void openImage() = 0;
    // Opens the photo in the editor (asking about unsaved edits first) and shows the editor.
    virtual void openImage(const QUrl& at) = 0;
    virtual AppModule currentModule() const = 0;
    virtual void showModule(AppModule module) = 0;
    // A blank laser-bed page in the design module, which becomes the current module.
    virtual void newDesignPage() = 0;
    // Runs `then` once the open photo may be left: at once without unsaved
    // edits, after the user's answer and any save they chose otherwise.
    virtual void leaveCurrentPhotoThen(std::function<void()> then) = 0;

protected:
    ~ShellRequests() = default;
};
