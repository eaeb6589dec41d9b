/*
 * A checkbox that mirrors a bound flag: a user toggle writes the flag through the binding, and
 * refresh reads it back into the box.
 */
#include "app/core/widgets/CaptionCheckBox.h"

#include "platform/observation/RefreshCoalescer.h"
#include "platform/ui/TextStyle.h"

#include <QSignalBlocker>

CaptionCheckBox::CaptionCheckBox(const QString& text, Binding<bool> value, QWidget* parent)
    : QCheckBox(text, parent), value_(std::move(value)) {
    setObjectName(QStringLiteral("checkbox.") + text);
    setFont(TextStyle::font(TextRole::caption));
    connect(this, &QCheckBox::toggled, this, [this](bool on) { value_.set(on); });
    new RefreshCoalescer(value_.source, [this] { refresh(); }, this);
    refresh();
}

void CaptionCheckBox::refresh() {
    // Blocked, so setting the box from the model does not fire toggled and write the same value
    // straight back.
    const QSignalBlocker quiet(this);
    setChecked(value_.get());
}
