#pragma once
#include <QUuid>

#include <optional>

class EditorScreen;
class CanvasRegistrar;
class QMenu;

// The figures' part of the canvas: their overlay, the figure tools' drag and the figure menu.
namespace FigureCanvasRegistrations {
void registerAll(CanvasRegistrar& registrar);
// The figure menu; with `strokeID` its commands first make that figure the active one.
void fillFigureMenu(QMenu& menu, EditorScreen& app, std::optional<QUuid> strokeID);
}  // namespace FigureCanvasRegistrations
