#pragma once
#include <QWidget>

#include <vector>

class AdjustmentSliderRow;
class EditorScreen;
class ColorAdjustmentsInspector;
class ImageEditorViewModel;
class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;

// The colour adjustments while COLOR is chosen: profile, negative, the
// automatic corrections, ten sliders, the HDR and magic colour switches, the
// inspector, and the colour mask that limits where the adjustments show.
// Every control writes the editor's live adjustments without a history
// step; only "Auto Color" records one.
class ColorCategoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit ColorCategoryPanel(EditorScreen& appModel, QWidget* parent = nullptr);

    void autoLevels();
    void autoContrast();
    void autoColor();
    void setPaintColorMask(bool on);

    AdjustmentSliderRow* slider(const QString& title) const;
    QComboBox* profilePicker() const { return profile_; }
    QCheckBox* switchNamed(const QString& title) const;
    QPushButton* applyMaskedButton() const { return applyMasked_; }
    QPushButton* clearMaskButton() const { return clearMask_; }
    QToolButton* moreToggle() const { return more_; }
    QToolButton* maskToggle() const { return mask_; }
    ColorAdjustmentsInspector* inspector() const { return inspector_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* addSwitch(const QString& title, QWidget* parent);
    void refresh();

    EditorScreen& appModel_;
    ImageEditorViewModel& editor_;
    QComboBox* profile_ = nullptr;
    std::vector<AdjustmentSliderRow*> sliders_;
    std::vector<QCheckBox*> switches_;
    QPushButton* applyMasked_ = nullptr;
    QPushButton* clearMask_ = nullptr;
    QToolButton* more_ = nullptr;
    QToolButton* mask_ = nullptr;
    ColorAdjustmentsInspector* inspector_ = nullptr;
};
