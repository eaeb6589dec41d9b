#pragma once
#include "app/core/AppModule.h"

#include <functional>

class EditorScreen;
class QWidget;

// One factory per editor category: the right-hand panel asks here for a
// fresh panel each time a category is chosen. The Edit, Colour, Film and
// Light panels register themselves; the other categories register theirs
// from their own folders (one registerFactory line each). A category with
// no factory shows the empty panel area.
namespace EditorCategoryPanels {

using Factory = std::function<QWidget*(EditorScreen& appModel, QWidget* parent)>;

// Replaces any earlier factory of the category.
void registerFactory(EditorCategory category, Factory factory);
bool hasFactory(EditorCategory category);
// A new panel of the category (the empty panel area when none is registered).
QWidget* make(EditorCategory category, EditorScreen& appModel, QWidget* parent);

}  // namespace EditorCategoryPanels
