#pragma once
// Pieces the paint pickers share: the slider row, the bottom buttons, field
// bindings into the fill settings and the swatch images they keep.

#include "platform/observation/Binding.h"

#include <QImage>
#include <QString>

class NumberRow;
class QHBoxLayout;
class QDialog;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace PaintPickerParts {

// A field of a settings record: writes a changed copy, so equal values stay silent.
template <typename S, typename F>
Binding<F> field(Published<S>& record, F S::*member, ObservableObject* owner) {
    return Binding<F>{[&record, member] { return record.get().*member; },
                      [&record, member](const F& v) {
                          S s = record.get();
                          s.*member = v;
                          record = s;
                      },
                      owner};
}

// Label in a column of `labelWidth`, slider, a 48-wide field; stores as typed.
NumberRow* sliderRow(const QString& label, Binding<double> value, double lo, double hi, int labelWidth,
                     QWidget* parent);

struct BottomRow {
    QHBoxLayout* row = nullptr;
    QPushButton* restore = nullptr;  // null unless asked for
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
};
// "Restore Defaults" (when asked), a spacer, "Cancel", and "OK" in the accent colour.
BottomRow addBottomRow(QDialog* sheet, QVBoxLayout* column, bool withRestore);
QPushButton* prominent(const QString& title, QWidget* parent);

// Swatches drawn once per category, index and size for the life of the program.
const QImage& patternSwatch(int category, int index, int size);
const QImage& multicolorSwatch(int index, int size);

}  // namespace PaintPickerParts
