#pragma once
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class EditorScreen;
class QMenu;

// The right-click menu of image and text layers. Built each time it opens;
// every entry acts on the active layer or the selection at the moment it runs
// ("image first": the active image layer, else the text operation).
namespace LayerContextMenu {

void fill(QMenu& menu, EditorScreen& app, std::optional<QUuid> figure);
// "Text N" with the smallest N from count + 1 up that no saved template has.
QString proposedTemplateName(const QStringList& saved);
// "Hide Boundary" when the active image layer, else the active text layer, shows its boundary.
QString boundaryTitle(const EditorScreen& app);
// Turns the active image layer's boundary, else the active text layer's.
void toggleBoundary(EditorScreen& app);
// Copies the active text layer's text, else the active image layer's picture.
void copyToClipboard(EditorScreen& app);

}  // namespace LayerContextMenu
