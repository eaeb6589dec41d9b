#pragma once
#include <QColor>

// The program's colours. Each is made once, on first use.
namespace KVTheme {

const QColor& bg();      // window background
const QColor& panel();   // panels: the editor's category strip and right-hand panel
const QColor& panel2();  // the window's strips and bars
const QColor& text();    // default foreground
const QColor& textDim(); // secondary labels
const QColor& accent();  // selection, highlights, status line
const QColor& hatch();   // base of the canvas's diagonal-hatch backdrop
const QColor& headerBlue();  // header bars of panels and sheets, section headers of tool panels
const QColor& danger();  // destructive actions and warnings

// c with its alpha multiplied by opacity (0…1).
QColor withOpacity(const QColor& c, double opacity);

}  // namespace KVTheme
