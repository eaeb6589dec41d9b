#pragma once
#include "platform/observation/Binding.h"

#include <QCheckBox>

// A checkbox in the caption font over a bound flag.
class CaptionCheckBox : public QCheckBox {
    Q_OBJECT
public:
    CaptionCheckBox(const QString& text, Binding<bool> value, QWidget* parent = nullptr);
    void refresh();

private:
    Binding<bool> value_;
};
