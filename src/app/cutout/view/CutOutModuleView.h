#pragma once
#include <QPointer>
#include <QWidget>

class CaptionCheckBox;
class ColorWell;
class CutOutModel;
class CutOutStrokeLayer;
class EditorScreen;
class ImageCanvasView;
class QLabel;
class QPushButton;
class QSlider;
class SegmentedControl;

// The Cut Out screen: the mode, its controls and help, the editor canvas
// with the stroke layer over it, and the screen's own status line.
class CutOutModuleView : public QWidget {
    Q_OBJECT
public:
    CutOutModuleView(CutOutModel& model, EditorScreen& screen, QWidget* parent = nullptr);

    ImageCanvasView* canvas() const { return canvas_; }
    CutOutStrokeLayer* strokeLayer() const { return layer_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    QPointer<CutOutModel> model_;
    SegmentedControl* modes_ = nullptr;
    QLabel* toleranceLabel_ = nullptr;
    QSlider* tolerance_ = nullptr;
    QWidget* brushGroup_ = nullptr;
    QLabel* brushLabel_ = nullptr;
    QSlider* brush_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* primary_ = nullptr;
    CaptionCheckBox* solid_ = nullptr;
    ColorWell* fill_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* paste_ = nullptr;
    QPushButton* export_ = nullptr;
    QLabel* help_ = nullptr;
    ImageCanvasView* canvas_ = nullptr;
    CutOutStrokeLayer* layer_ = nullptr;
    QLabel* status_ = nullptr;
};
