#pragma once
// The option panels' building blocks bound to the editor: each control reads
// and writes one editor field or makes one editor call. The widgets
// themselves live in core/widgets; this is where they meet the editor.

#include "app/core/widgets/NumberRow.h"
#include "app/core/widgets/PanelFooter.h"
#include "platform/observation/Binding.h"

#include <QString>

#include <functional>
#include <optional>

class EditorScreen;
enum class StudioTool;
class CaptionCheckBox;
class ColorWell;
class ImageEditorViewModel;
class PanelFrame;
class PanelHeaderBar;
class PopUpPicker;
class SelectableTile;
class QWidget;
class SquareIconButton;

namespace ToolPanelKit {

// The header of a tool panel: back opens the tools palette, help shows the
// title's help, pin toggles pinning, close clears the tool unless pinned
// (then the status line says so and `onClose` is not run).
PanelHeaderBar* header(EditorScreen& app, const QString& title, QWidget* parent);
PanelHeaderBar* header(EditorScreen& app, const QString& title, std::function<void()> onBack,
                       std::function<void()> onClose, QWidget* parent);

// Header plus body column.
PanelFrame* frame(EditorScreen& app, const QString& title, QWidget* parent);

// A number row with stepper and slider on `value` (field 48 wide unless given).
NumberRow* stepperSlider(const QString& label, Binding<double> value, double lo, double hi, QWidget* parent,
                         int fieldWidth = 48);
// "Brush Size" on brushRadius (1…200) with the size preset circles under it.
void addBrushSize(PanelFrame* frame, ImageEditorViewModel& editor, int fieldWidth = 48);
// paintOpacity shown × 100, written ÷ 100.
Binding<double> opacityPercent(ImageEditorViewModel& editor);

// A five-column grid of 36-pixel tiles named "<prefix>.<index>", one per
// choice; `setUp` gives each tile its figure, its click and its selection.
QWidget* choiceGrid(QWidget* parent, const QString& name, const QString& prefix, int count,
                    const std::function<void(int index, SelectableTile* tile)>& setUp);
// "More…" with its symbol, on a row of its own.
void addMoreButton(PanelFrame* frame, std::function<void()> onClick);

// The add and subtract buttons over brushSubtractMode.
QWidget* brushPlusMinus(ImageEditorViewModel& editor, QWidget* parent, std::optional<StudioTool> tool = std::nullopt);
// A square mode button; `selected` is asked again whenever the brush settings change.
SquareIconButton* modeButton(ImageEditorViewModel& editor, const QString& symbol, std::function<bool()> selected,
                             std::function<void()> action, QWidget* parent);

// Solid, pattern, multicolour and gradient slots: a click makes the kind
// current and raises its picker's flag.
QWidget* fillSlotsRow(ImageEditorViewModel& editor, QWidget* parent);

// The footer: undo, redo (enabled by canUndo/canRedo), compare (revert to
// the original) where the layout has it, and Apply, which commits with `label`.
PanelFooter* footer(EditorScreen& app, const QString& label, PanelFooter::Layout layout, bool applyNeedsPhoto,
                    QWidget* parent);

// A colour well on the paint colour: shown opaque, written with alpha 1.
ColorWell* paintColorWell(ImageEditorViewModel& editor, int width, QWidget* parent);
// The 22 blend modes over paintBlendMode.
PopUpPicker* blendModePicker(ImageEditorViewModel& editor, QWidget* parent);
CaptionCheckBox* checkbox(const QString& text, Binding<bool> value, QWidget* parent);

}  // namespace ToolPanelKit
