/*
 * Builds the widgets the paint picker sheets share, and keeps their swatch images. sliderRow turns
 * a binding and a range into an inline NumberRow with no stepper. addBottomRow lays out an
 * optional "Restore Defaults", a spacer, Cancel and an accent OK (made by prominent) at the foot
 * of a sheet's column. It wires only Cancel, to reject, so each caller decides what OK and Restore
 * do. The two swatch functions keep one image per argument set in function-local static maps, so a
 * returned reference stays valid for the life of the program.
 */
#include "app/editor/tools/PaintPickerParts.h"

#include "app/core/KVTheme.h"
#include "app/core/widgets/NumberRow.h"
#include "app/editor/brush/PaintSwatchFactory.h"
#include "platform/ui/TextStyle.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>
#include <tuple>

namespace PaintPickerParts {

NumberRow* sliderRow(const QString& label, Binding<double> value, double lo, double hi, int labelWidth,
                     QWidget* parent) {
    NumberRow::Spec spec;
    spec.label = label;
    spec.lo = lo;
    spec.hi = hi;
    spec.stepper = false;
    spec.layout = NumberRow::Layout::inlined;
    spec.labelWidth = labelWidth;
    spec.dimLabel = false;
    return new NumberRow(spec, std::move(value), parent);
}

QPushButton* prominent(const QString& title, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    // The object name equals the title, so tests and automation can find the button by its visible
    // text.
    b->setObjectName(title);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, KVTheme::accent());
    p.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(p);
    // setDefault makes this the button Enter triggers. Cancel turns autoDefault off below so that
    // focusing it does not take that role.
    b->setDefault(true);
    return b;
}

BottomRow addBottomRow(QDialog* sheet, QVBoxLayout* column, bool withRestore) {
    BottomRow r;
    // The row has no parent yet; column->addLayout below takes ownership of it.
    auto* row = r.row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    const QFont font = TextStyle::font(TextRole::caption);
    if (withRestore) {
        r.restore = new QPushButton(QStringLiteral("Restore Defaults"), sheet);
        r.restore->setObjectName(QStringLiteral("Restore Defaults"));
        r.restore->setFont(font);
        row->addWidget(r.restore);
    }
    row->addStretch(1);
    r.cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
    r.cancel->setObjectName(QStringLiteral("Cancel"));
    r.cancel->setFont(font);
    r.cancel->setAutoDefault(false);
    r.ok = prominent(QStringLiteral("OK"), sheet);
    r.ok->setFont(font);
    row->addWidget(r.cancel);
    row->addWidget(r.ok);
    // The stretch goes in before the row, so the buttons sit at the bottom of the sheet whatever
    // height the content above leaves.
    column->addStretch(1);
    column->addLayout(row);
    // Only Cancel is connected here. The caller must connect OK and Restore, or they do nothing.
    QObject::connect(r.cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    return r;
}

const QImage& patternSwatch(int category, int index, int size) {
    // std::map never moves its elements on insert, so references handed out earlier stay valid as
    // more swatches are added. For example, (2, 5, 32) is drawn on the first call and the same
    // image is returned on every later call.
    static std::map<std::tuple<int, int, int>, QImage> cache;
    const auto key = std::make_tuple(category, index, size);
    auto it = cache.find(key);
    // The factory runs only on a miss. An image is never evicted or redrawn, even if the factory
    // would now draw it differently.
    if (it == cache.end()) it = cache.emplace(key, PaintSwatchFactory::patternSwatch(category, index, size)).first;
    return it->second;
}

const QImage& multicolorSwatch(int index, int size) {
    static std::map<std::pair<int, int>, QImage> cache;
    const auto key = std::make_pair(index, size);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, PaintSwatchFactory::multicolorSwatch(index, size)).first;
    return it->second;
}

}  // namespace PaintPickerParts
