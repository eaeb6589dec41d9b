#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"

#include <QWidget>

#include <optional>

class EditorScreen;
class CategoryTabGrid;
class ImageEditorViewModel;
class LookTileGrid;
class PanelDoubleSlider;
class QCheckBox;
class QPushButton;
class QSpinBox;
class QToolButton;

// The film looks while FILM is chosen: eight tabs of look tiles showing the
// photo in each look, the look's Amount, the film mask, and Compare,
// Defaults, Cancel and Apply. The panel keeps a copy of the adjustments
// from before the first look tap, which Cancel returns to.
class FilmCategoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit FilmCategoryPanel(EditorScreen& appModel, QWidget* parent = nullptr);

    static const QStringList& tabs();

    int filmTab() const { return filmTab_; }
    const std::optional<ColorAdjustments>& draftSnapshot() const { return draftSnapshot_; }
    QStringList shownLooks() const;

    void selectTab(int tab);
    void tapLook(const QString& name);
    void setAmount(double value);
    void setPaintFilmMask(bool on);
    void compare();
    void defaults();
    void cancel();
    void apply();

    LookTileGrid* lookGrid() const { return grid_; }
    CategoryTabGrid* tabGrid() const { return tabGrid_; }
    PanelDoubleSlider* amountSlider() const { return amountSlider_; }
    QSpinBox* amountStepper() const { return amountStepper_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* applyMaskedButton() const { return applyMasked_; }
    QPushButton* clearMaskButton() const { return clearMask_; }
    QToolButton* maskToggle() const { return maskToggle_; }

private:
    void showTiles();
    void refresh();

    EditorScreen& appModel_;
    ImageEditorViewModel& editor_;
    int filmTab_ = 0;
    std::optional<ColorAdjustments> draftSnapshot_;
    CategoryTabGrid* tabGrid_ = nullptr;
    LookTileGrid* grid_ = nullptr;
    PanelDoubleSlider* amountSlider_ = nullptr;
    QSpinBox* amountStepper_ = nullptr;
    QToolButton* maskToggle_ = nullptr;
    QCheckBox* paintMask_ = nullptr;
    QCheckBox* showBrushMask_ = nullptr;
    QPushButton* applyMasked_ = nullptr;
    QPushButton* clearMask_ = nullptr;
    QPushButton* apply_ = nullptr;
};
