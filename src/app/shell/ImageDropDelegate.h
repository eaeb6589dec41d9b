#pragma once
#include "platform/observation/Binding.h"

class AppViewModel;
class QMimeData;

// Handles drags over the main window. Drags of file URLs and images are
// accepted (and light up the window while they hover), but only a dropped
// local file is opened: in the editor, which is then shown with the zoom reset.
class ImageDropDelegate {
public:
    ImageDropDelegate(AppViewModel& appModel, Binding<bool> isTargeted);

    // True when the drag offers a file URL or image data.
    static bool offersAcceptedType(const QMimeData* mime);

    void dropEntered();
    void dropExited();
    // Returns whether a file was handed to the editor (its own status line
    // reports whether it could be read).
    bool performDrop(const QMimeData* mime);

private:
    AppViewModel& app_;
    Binding<bool> isTargeted_;
};
