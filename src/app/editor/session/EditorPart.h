#pragma once
#include "app/editor/session/EditorFields.h"
#include "platform/observation/Published.h"

// One named part of the editor's state (brush, selection, layers…): an
// observable object of its own, so a change to it refreshes only the views
// that show it. Each part clears what belonged to the previous photo when the
// document is replaced or closed.
class EditorPart : public ObservableObject {
public:
    // Closing keeps what the user may still want for the next photo (the
    // selection, the clone source); installing another photo clears it.
    enum class PhotoChange { replaced, closed };

    using ObservableObject::ObservableObject;
    virtual void resetForNewPhoto(PhotoChange change) = 0;
};
