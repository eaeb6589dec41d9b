#pragma once
#include "app/editor/adjustments/ColorAdjustments.h"
#include "platform/ui/TextStyle.h"

#include <QWidget>

class ImageEditorViewModel;
class PanelDoubleSlider;
class QLabel;

// One labelled slider on a field of the editor's live adjustments: the title
// and the value text (printf-style `format`) above a small slider. Moving it
// writes the field in place, without a history step; the value text shows
// whatever the field holds, also beyond the slider's range.
class AdjustmentSliderRow : public QWidget {
    Q_OBJECT
public:
    struct Spec {
        QString title;
        double ColorAdjustments::*field;
        double minimum, maximum;
        double step = 0;  // 0: continuous
        const char* format = "%.2f";
        TextRole role = TextRole::caption;
        int spacing = 2;
    };

    AdjustmentSliderRow(ImageEditorViewModel& editor, Spec spec, QWidget* parent = nullptr);

    // Re-reads the field.
    void refresh();
    PanelDoubleSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return value_; }
    const Spec& spec() const { return spec_; }

private:
    ImageEditorViewModel& editor_;
    Spec spec_;
    PanelDoubleSlider* slider_;
    QLabel* value_;
};
