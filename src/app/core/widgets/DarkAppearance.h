#pragma once

class QApplication;
class QPalette;

// The program's look: the Fusion style with a dark palette built from KVTheme.
namespace DarkAppearance {
QPalette palette();
void apply(QApplication& app);
}  // namespace DarkAppearance
