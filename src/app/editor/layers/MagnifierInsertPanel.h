#pragma once
#include <QWidget>

class EditorScreen;
class ImageEditorViewModel;
class PanelDoubleSlider;
class QLabel;
class QPushButton;

// The MAGNIFIER category: the loupe's zoom and diameter, and one button that
// bakes a loupe into the middle of the photo.
class MagnifierInsertPanel : public QWidget {
    Q_OBJECT
public:
    explicit MagnifierInsertPanel(EditorScreen& appModel, QWidget* parent = nullptr);

    // "Zoom ×2.0" and "Diameter 220": one decimal, and the whole part.
    static QString zoomLabel(double zoom);
    static QString diameterLabel(double diameter);

    PanelDoubleSlider* zoomSlider() const { return zoom_; }
    PanelDoubleSlider* diameterSlider() const { return diameter_; }
    QLabel* zoomText() const { return zoomText_; }
    QLabel* diameterText() const { return diameterText_; }
    QPushButton* placeButton() const { return place_; }

private:
    void refresh();

    ImageEditorViewModel& editor_;
    PanelDoubleSlider* zoom_ = nullptr;
    PanelDoubleSlider* diameter_ = nullptr;
    QLabel* zoomText_ = nullptr;
    QLabel* diameterText_ = nullptr;
    QPushButton* place_ = nullptr;
};
