#pragma once
// How another module hands the editor a finished picture (a collage, a
// stitched strip): it becomes a new, untitled photo, so a save asks where
// and never writes over a photo it was made from. The caller asks about the
// open photo's unsaved edits first. `status` says what arrived, so no line
// about the photo it replaced ("Opened …") stays over it.

#include <QString>

class ImageEditorViewModel;
namespace imaging {
class Image;
}

namespace ResultIntake {
void takeImage(ImageEditorViewModel& editor, const imaging::Image& image, const QString& status);
}
