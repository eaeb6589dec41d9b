#pragma once
// The strip over the artboard: new page from a preset, the display unit,
// exact position, size and stroke, the measuring shortcuts, grid and snap,
// the words of the text tools and the sides of the polygon tools while one
// of them is chosen, and the live measurement readout. It keeps no state of
// its own.

#include "app/design/model/DesignUnits.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class DesignViewModel;
class NumberField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class DesignPropertyBar : public QWidget {
    Q_OBJECT
public:
    // `newPage` replaces the page with a preset (the screen asks first when
    // the page holds objects).
    DesignPropertyBar(DesignViewModel& design, std::function<void(DesignPagePreset)> newPage,
                      QWidget* parent = nullptr);
    void refresh();

private:
    // The picker names the page on screen: its preset, else its size.
    void showPageSize();
    DesignViewModel& design_;
    std::function<void(DesignPagePreset)> newPage_;
    QComboBox* page_ = nullptr;
    QComboBox* unit_ = nullptr;
    NumberField* fields_[5] = {};
    QWidget* textRow_ = nullptr;
    QLineEdit* text_ = nullptr;
    QWidget* sidesRow_ = nullptr;
    NumberField* sides_ = nullptr;
    QCheckBox* grid_ = nullptr;
    QCheckBox* snap_ = nullptr;
    QLabel* readout_ = nullptr;
    // The frame the fields held when their object stopped being selected;
    // set while they show nothing.
    std::optional<std::array<double, 4>> goneFrame_;
    // What they showed while an object was selected.
    std::optional<std::array<double, 4>> objectFrame_;
};
