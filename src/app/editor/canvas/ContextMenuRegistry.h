#pragma once
#include <QUuid>

#include <functional>
#include <optional>

class EditorScreen;
class QMenu;

// The canvas's right-click menus and who contributes to them. The canvas
// picks the menu (ImageCanvasView::fillContextMenu); each feature adds its own items to the
// menus it belongs in, in registration order.
namespace ContextMenuRegistry {

enum class Menu { photo, layer, figure };

// Adds items to `menu`; `figure` is the figure a figure menu acts on (none:
// the active figure).
using Filler = std::function<void(QMenu& menu, EditorScreen& app, std::optional<QUuid> figure)>;

// Returns a handle for remove (0 for an empty filler).
int add(Menu which, Filler filler);
void remove(int handle);

// Runs every filler of the menu, in registration order.
void fill(Menu which, QMenu& menu, EditorScreen& app, std::optional<QUuid> figure = std::nullopt);
bool hasFillers(Menu which);

}  // namespace ContextMenuRegistry
