/*
 * Builds the two colour adjustment dialogs on the shared AdjustmentDialogFrame by feeding
 * `addRows` a table of labelled rows. Each row binds one value with its range and reset value. The
 * frame's Reset writes every row's reset value. A change to the first row's value source redraws
 * all rows together.
 */
#include "app/editor/panels/ColorDialogs.h"

#include <QVBoxLayout>

#include <vector>

namespace {

// One slider row: its label, the bound value, the range it may take and the value Reset restores.
struct RowSpec {
    const char* label;
    Binding<double> value;
    double minimum, maximum, reset;
};

// Adds the rows, follows their values and makes "Reset" write each row's reset value.
void addRows(AdjustmentDialogFrame& dialog, const std::vector<RowSpec>& rows,
             const std::function<QString(double)>& text) {
    // Each row's refresh callback is collected here so that a single follow callback can redraw
    // every row at once.
    std::vector<std::function<void()>> refreshers;
    for (const RowSpec& r : rows) {
        auto row = AdjustmentDialogRows::labeled(QString::fromUtf8(r.label), r.value, r.minimum, r.maximum, text,
                                                 &dialog);
        dialog.controls()->addWidget(row.widget);
        refreshers.push_back(row.refresh);
    }
    // The lambda copies the whole `rows` vector, so the bindings stay usable after `addRows`
    // returns.
    dialog.setResetAction([rows] {
        for (const RowSpec& r : rows) r.value.set(r.reset);
    });
    // Only the first row's source is followed, and its callback refreshes all rows, not just that
    // one.
    dialog.follow(rows.front().value.source, [refreshers] {
        for (const auto& f : refreshers) f();
    });
}

}  // namespace

ColorBalanceSheet::ColorBalanceSheet(Binding<double> cyanRed, Binding<double> magentaGreen, Binding<double> yellowBlue,
                                     Actions actions, QWidget* parent)
    : AdjustmentDialogFrame(QStringLiteral("Color Balance"),
                            QStringLiteral("Shift color pairs like Pixelmund Color Balance (midtones lite)."), 380, 14,
                            QStringLiteral("Reset"), std::move(actions), parent) {
    setObjectName(QStringLiteral("sheet.colorBalance"));
    // Each pair is a −1…1 value with 0 as neutral, and `percentText` shows it as a percent.
    addRows(*this,
            {{"Cyan ↔ Red", cyanRed, -1, 1, 0},
             {"Magenta ↔ Green", magentaGreen, -1, 1, 0},
             {"Yellow ↔ Blue", yellowBlue, -1, 1, 0}},
            &AdjustmentDialogRows::percentText);
}

SelectiveColorSheet::SelectiveColorSheet(Binding<double> hue, Binding<double> width, Binding<double> sat,
                                         Binding<double> light, Actions actions, QWidget* parent)
    : AdjustmentDialogFrame(QStringLiteral("Selective Color"),
                            QStringLiteral("Adjust saturation and lightness around a hue range."), 380, 14,
                            QStringLiteral("Reset"), std::move(actions), parent) {
    setObjectName(QStringLiteral("sheet.selectiveColor"));
    // These reset values are the same ones `tapEffectTile` writes before it opens this sheet, so
    // Reset returns the dialog to its opening state.
    addRows(*this,
            {{"Hue center", hue, 0, 1, 0.5},
             {"Hue width", width, 0.05, 1, 0.35},
             {"Saturation Δ", sat, -1, 1, 0.25},
             {"Lightness Δ", light, -1, 1, 0.05}},
            &AdjustmentDialogRows::decimalText);
}
