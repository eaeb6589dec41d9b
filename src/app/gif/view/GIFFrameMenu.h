#pragma once
class GIFCreatorViewModel;
class QMenu;

// The fifteen items of a frame's right-click menu.
namespace GIFFrameMenu {
void fill(QMenu& menu, GIFCreatorViewModel& model, int index);
}
