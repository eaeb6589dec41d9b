#pragma once
#include <QWidget>

#include <vector>

class AdjustmentSliderRow;
class EditorScreen;
class QPushButton;

// The main photo adjustments as ten sliders in "Light", "Color" and
// "Effects", with "Reset All"; without a photo only a short prompt.
class ColorAdjustmentsInspector : public QWidget {
    Q_OBJECT
public:
    explicit ColorAdjustmentsInspector(EditorScreen& appModel, QWidget* parent = nullptr);

    const std::vector<AdjustmentSliderRow*>& rows() const { return rows_; }
    AdjustmentSliderRow* row(const QString& title) const;
    QPushButton* resetAllButton() const { return resetAll_; }
    void resetAll();

private:
    void rebuild();
    void refresh();

    EditorScreen& appModel_;
    bool builtWithDocument_ = false;
    bool built_ = false;
    std::vector<AdjustmentSliderRow*> rows_;
    QPushButton* resetAll_ = nullptr;
};
