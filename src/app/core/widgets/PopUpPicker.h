#pragma once
#include "platform/observation/Binding.h"

#include <QComboBox>

// A pop-up list of titles over a bound index (the blend-mode pickers).
class PopUpPicker : public QComboBox {
    Q_OBJECT
public:
    PopUpPicker(const QStringList& titles, Binding<int> index, QWidget* parent = nullptr);
    void refresh();

private:
    Binding<int> index_;
};
