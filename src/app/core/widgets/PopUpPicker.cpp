/*
 * A combo box kept in step with a bound index in both directions.
 */
#include "app/core/widgets/PopUpPicker.h"

#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"

#include <QSignalBlocker>

PopUpPicker::PopUpPicker(const QStringList& titles, Binding<int> index, QWidget* parent)
    : QComboBox(parent), index_(std::move(index)) {
    setFont(TextStyle::font(TextRole::caption));
    addItems(titles);
    setMaxVisibleItems(titles.size());
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Ignores −1, which the combo reports when it has no current item.
        if (i >= 0) index_.set(i);
    });
    new RefreshCoalescer(index_.source, [this] { refresh(); }, this);
    refresh();
}

void PopUpPicker::refresh() {
    // Blocks currentIndexChanged so that showing the bound value does not write it back.
    const QSignalBlocker quiet(this);
    setCurrentIndex(index_.get());
}
