#pragma once

// Focus is shown where it is, and only there. Installed once on the
// application:
// - sliders, pop-ups and push buttons in a style of their own (which the
//   style draws no focus for) get a ring while they hold focus the keyboard
//   gave them (Tab, Shift+Tab, a shortcut);
// - when a part of a window hides while it holds the focus (a module's
//   screen on a module change, a palette closing), the focus goes to what
//   holds that part, not on along the Tab order, where a focus ring would
//   appear on a control nobody chose.
void keyboardFocusRingEverywhere();
