#pragma once
// Small pieces the tool option panels share beyond the kit: a column for a
// chrome's extra slot, hint lines, command buttons, a slider with its whole
// value read out, the on-show write of the active effect, and a refresh
// that follows several editor parts at once.

#include "app/core/AppModule.h"
#include "app/editor/tools/BrushChrome.h"
#include "platform/observation/Binding.h"

#include <QString>

#include <functional>
#include <initializer_list>

class ImageEditorViewModel;
class ObservableObject;
class QLabel;
class QObject;
class QPushButton;
class QVBoxLayout;

namespace OptionPanelParts {

// A column of controls (leading-aligned, `spacing` apart) for a chrome's extra slot.
QWidget* column(QWidget* parent, int spacing = 8);
QVBoxLayout* columnLayout(QWidget* column);

// A hint line (caption 2, dim), named "hint".
QLabel* hint(const QString& text, QWidget* parent);

// A push button in the caption font that makes one call.
QPushButton* button(const QString& text, bool semibold, std::function<void()> action, QWidget* parent);

// A label, the value's integer part (toward zero) followed by `unit`, and a
// slider over [lo, hi] underneath; the slider writes the value as it moves.
QWidget* sliderRow(const QString& title, Binding<double> value, double lo, double hi, const QString& unit,
                   QWidget* parent);
// "%lld" of the integer part, then the unit.
QString wholeValue(double value, const QString& unit);

// The position of `value` among its enumeration's cases.
template <typename E>
int caseIndex(E value) {
    const auto& all = allCases<E>();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == value) return int(i);
    return -1;
}

// Sets the editor's active effect to `tool` (an equal value notifies no one).
void showAsEffect(ImageEditorViewModel& editor, StudioTool tool);

// Runs `refresh` now and once per event-loop turn in which any source changed.
void follow(QObject* owner, std::initializer_list<ObservableObject*> sources, std::function<void()> refresh);

// A brush chrome whose extra slot holds one hint line.
BrushChrome* hintChrome(EditorScreen& app, const QString& title, BrushChrome::Switches switches, const QString& hint,
                        QWidget* parent);

}  // namespace OptionPanelParts
