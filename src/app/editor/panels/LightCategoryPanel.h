#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"

#include <QWidget>

#include <optional>

class EditorScreen;
class CategoryTabGrid;
class ImageEditorViewModel;
class LookTileGrid;
class QPushButton;
class QSpinBox;

// The light overlays while LIGHT is chosen: six tabs of 26 tinted variants
// plus "None", flips and turns, Amount and Scale, and Compare, Defaults,
// Cancel and Apply. The panel keeps the adjustments from before the first
// item tap, which Cancel returns to.
class LightCategoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit LightCategoryPanel(EditorScreen& appModel, QWidget* parent = nullptr);

    int lightTab() const { return lightTab_; }
    const std::optional<int>& selectedIndex() const { return selectedIndex_; }
    const std::optional<ColorAdjustments>& draftSnapshot() const { return draftSnapshot_; }

    void selectTab(int tab);
    void tapItem(int index);
    void tapNone();
    void flipH();
    void flipV();
    void rotateLeft();
    void rotateRight();
    void stepAmount(int value);
    void stepScale(int value);
    void compare();
    void defaults();
    void cancel();
    void apply();

    LookTileGrid* itemGrid() const { return grid_; }
    CategoryTabGrid* tabGrid() const { return tabGrid_; }
    QSpinBox* amountStepper() const { return amount_; }
    QSpinBox* scaleStepper() const { return scale_; }
    QPushButton* applyButton() const { return apply_; }

private:
    void showTiles();
    void refresh();

    EditorScreen& appModel_;
    ImageEditorViewModel& editor_;
    int lightTab_ = 0;
    std::optional<int> selectedIndex_;
    std::optional<ColorAdjustments> draftSnapshot_;
    CategoryTabGrid* tabGrid_ = nullptr;
    LookTileGrid* grid_ = nullptr;
    QSpinBox* amount_ = nullptr;
    QSpinBox* scale_ = nullptr;
    QPushButton* apply_ = nullptr;
};
