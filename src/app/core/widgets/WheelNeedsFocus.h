#pragma once

class QWidget;

// A value control takes wheel turns only once the user clicked or focused
// it; otherwise the turn goes on to the panel around it, which scrolls.
void wheelNeedsFocus(QWidget* control);

// The same rule for every slider, spin box and pop-up of the program, present
// and future, in every module: installed once on the application.
void wheelNeedsFocusEverywhere();
