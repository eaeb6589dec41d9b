#pragma once
// The five paint pickers hang on the editor's flags: a panel that owns some
// of them presents a picker while its flag is up and lowers the flag when the
// picker closes in any way.

class EditorScreen;
class QDialog;
class QObject;
class QWidget;

namespace PaintPickerSheets {

enum Picker : unsigned {
    color = 1u << 0,
    pattern = 1u << 1,
    multicolor = 1u << 2,
    gradient = 1u << 3,
    tip = 1u << 4,
    fills = color | pattern | multicolor | gradient,
    all = fills | tip,
};

// Presents the pickers in `which` for `owner` for as long as it lives.
void attach(QWidget* owner, EditorScreen& app, unsigned which);
// The picker open for `owner`, if any (tests and automation).
QDialog* openSheet(QWidget* owner);

QDialog* makeTipPicker(EditorScreen& app, QWidget* parent);
QDialog* makeColorPicker(EditorScreen& app, QWidget* parent);
QDialog* makePatternPicker(EditorScreen& app, QWidget* parent);
QDialog* makeMulticolorPicker(EditorScreen& app, QWidget* parent);
QDialog* makeGradientPicker(EditorScreen& app, QWidget* parent);

}  // namespace PaintPickerSheets

struct RGBAColor;

namespace PaintGradientPresets {
// The two colours of a gradient preset; any number past 1 is the white preset.
void colors(int preset, RGBAColor& a, RGBAColor& b);
}  // namespace PaintGradientPresets
