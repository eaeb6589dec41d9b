#pragma once
// The rows the selection panels end with: feather, the commands on the
// selected pixels, content-aware fill, and the commands on the selection.
// Enable states are worked out from the selection part on every refresh.

class ImageEditorViewModel;
class QPushButton;
class QWidget;

namespace SelectionOptionRows {

// The rectangle is set and both its sides exceed 0.002.
bool hasPixelSelection(const ImageEditorViewModel& editor);
bool hasSelectionMask(const ImageEditorViewModel& editor);
bool hasSelectionOrMask(const ImageEditorViewModel& editor);

// "Feather", 0 to 80, read out as whole pixels.
QWidget* featherRow(ImageEditorViewModel& editor, QWidget* parent);
// "Delete", "Fill", "Copy".
QWidget* selectionActionRow(ImageEditorViewModel& editor, QWidget* parent);
QPushButton* contentAwareFillButton(ImageEditorViewModel& editor, QWidget* parent);
// "Select All", "Deselect" and, when asked, "Invert" (which a mask alone enables).
QWidget* selectRow(ImageEditorViewModel& editor, bool showInvert, QWidget* parent);

// Enables `button` while `test` holds, asked again whenever the selection changes.
void enableWhile(QPushButton* button, ImageEditorViewModel& editor, bool (*test)(const ImageEditorViewModel&));

}  // namespace SelectionOptionRows
