#pragma once
// How another module hands the editor a finished picture (a collage, a
// stitched strip): it becomes the working image as one undo step, or the
// new untitled photo when none is open.

class ImageEditorViewModel;
namespace imaging {
class Image;
}

namespace ResultIntake {
void takeImage(ImageEditorViewModel& editor, const imaging::Image& image);
}
