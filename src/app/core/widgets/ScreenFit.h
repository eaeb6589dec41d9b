#pragma once
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Windows open within the available area of their screen: a window asks for
// its size, and a screen too small for it gets one that fits, placed inside.
// A dialog whose content is taller or wider than the screen scrolls inside.
namespace ScreenFit {

// The room a window's content may take on `screen`: its available area less
// the window manager's frame (the frame a shown window has, else an allowance).
QRect roomFor(const QWidget* window, const QScreen* screen);

// Sizes the top-level `window` to `wanted`, or to the room its screen leaves,
// and places its frame inside the available area.
void sizeWithin(QWidget* window, QSize wanted);

// Makes the top-level `window` fit now: shrinks it, puts its content in a
// scroll area when the content cannot shrink enough, and moves it inside.
void fit(QWidget* window);

// Every dialog and window of the program, present and future, fits when it is
// shown: installed once on the application.
void fitEveryWindow();

}  // namespace ScreenFit
