#pragma once
#include <QUuid>

#include <optional>

class AppViewModel;
class CanvasRegistrar;
class QMenu;

// The figures' part of the canvas: their overlay, the figure tools' drag and the figure menu.
namespace FigureCanvasRegistrations {
void registerAll(CanvasRegistrar& registrar);
// The figure menu; with `strokeID` its commands first make that figure the active one.
void fillFigureMenu(QMenu& menu, AppViewModel& app, std::optional<QUuid> strokeID);
}  // namespace FigureCanvasRegistrations
