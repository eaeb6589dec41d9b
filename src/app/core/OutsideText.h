#pragma once
// Text that comes from outside (a page, a reply, a file's name or contents)
// is shown as plain text and cut to a length a screen can hold: markup in it
// never formats anything or loads a file, and a huge body never stalls a layout.

#include <QString>

class QLabel;

namespace OutsideText {

inline constexpr int kLineChars = 300;     // a name, an address, a list row
inline constexpr int kMessageChars = 2000;  // an error body, an alert

// Without the marks that reorder text on screen (embeddings, overrides,
// isolates, direction marks), which outside text could use to make a name
// or a message read other than it is.
QString withoutBidiControls(const QString& text);

// Without bidi controls, at most `maxChars` characters, whole graphemes, "…" at the end when cut.
QString cut(const QString& text, int maxChars = kMessageChars);

// Sets the label to plain text and shows the text cut.
void show(QLabel* label, const QString& text, int maxChars = kMessageChars);

}  // namespace OutsideText
