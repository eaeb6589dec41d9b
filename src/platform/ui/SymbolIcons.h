#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

class QIcon;
class QPainter;
class QPixmap;
class QRectF;

// Icons for system symbol names ("gearshape", "arrow.uturn.backward", …).
// One table maps each name to an SVG shipped inside the program, so icons
// draw the same whether or not an icon theme is installed. A name missing
// from the table draws a plain fallback glyph instead of nothing.
namespace SymbolIcons {

// Every symbol name the table knows, sorted.
QStringList knownSymbols();

// The resource path of the symbol's SVG, or empty when the name is unknown.
QString resourcePath(const QString& symbolName);

// True when the name is in the table and its SVG loads.
bool resolves(const QString& symbolName);

// The symbol tinted with color, sized logicalSize × logicalSize at the given
// device pixel ratio. Results are cached.
QPixmap pixmap(const QString& symbolName, int logicalSize, const QColor& color, qreal devicePixelRatio = 1.0);

// Draws the symbol centred in rect (square, fitted to the shorter side).
void paint(QPainter& painter, const QRectF& rect, const QString& symbolName, const QColor& color);

// An icon with normal and disabled tints, for stock widgets.
QIcon icon(const QString& symbolName, const QColor& color, const QColor& disabledColor = QColor());

}  // namespace SymbolIcons
