#pragma once
#include <QString>
#include <QWidget>

class EditorScreen;
class ColorWell;
class CaptionCheckBox;
class DoubleSlider;
class ImageEditorViewModel;
class QLabel;
class QPushButton;

// The figure category's panel: the colour, line width, outline width and
// dash the next figure is drawn with, the active figure tool, the number of
// live figures, and add-bend, merge and delete on the figures. Every control
// reads and writes the editor's figure settings.
class FigureInsertPanel : public QWidget {
    Q_OBJECT
public:
    explicit FigureInsertPanel(EditorScreen& app, QWidget* parent = nullptr);

    // The dash setting for the next figure; the active figure, when it is in
    // the list, takes it too.
    static void writeDash(ImageEditorViewModel& editor, bool dashed);
    // "Line Width 23" for 23.9: the width truncated toward zero.
    static QString lineWidthLabel(double width);
    // "Outline 2": the width rounded as printf's "%.0f" does.
    static QString outlineLabel(double width);

    ColorWell* colorWell() const { return well_; }
    DoubleSlider* lineWidth() const { return lineWidth_; }
    DoubleSlider* outline() const { return outline_; }
    CaptionCheckBox* dashed() const { return dashed_; }
    QPushButton* addBend() const { return addBend_; }
    QPushButton* merge() const { return merge_; }
    QPushButton* remove() const { return delete_; }

private:
    void refresh();

    ImageEditorViewModel& editor_;
    ColorWell* well_ = nullptr;
    QLabel* lineWidthLabel_ = nullptr;
    DoubleSlider* lineWidth_ = nullptr;
    QLabel* outlineLabel_ = nullptr;
    DoubleSlider* outline_ = nullptr;
    CaptionCheckBox* dashed_ = nullptr;
    QLabel* active_ = nullptr;
    QPushButton* addBend_ = nullptr;
    QPushButton* merge_ = nullptr;
    QPushButton* delete_ = nullptr;
    QLabel* count_ = nullptr;
};
