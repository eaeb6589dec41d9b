#pragma once
#include <QWidget>

#include <map>

class EditorScreen;
class DoubleSlider;
class ImageCanvasView;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

// A page for putting one caption on the open photo: a form over the live
// text on the left, the view-only canvas on the right, and "Add Text to
// Photo" in the header. It holds no state of its own.
class TextModuleView : public QWidget {
    Q_OBJECT
public:
    explicit TextModuleView(EditorScreen& appModel, QWidget* parent = nullptr);

    QPushButton* addButton() const { return add_; }
    QPlainTextEdit* captionField() const { return caption_; }
    QCheckBox* boldToggle() const { return bold_; }
    QCheckBox* shadowToggle() const { return shadow_; }
    // "Size", "Horizontal", "Vertical", "Opacity", "Red", "Green", "Blue".
    DoubleSlider* slider(const QString& label) const;
    ImageCanvasView* canvas() const { return canvas_; }
    QSplitter* splitter() const { return splitter_; }

private:
    QWidget* buildForm();
    void refresh();
    void fitCaption();

    EditorScreen& app_;
    QPushButton* add_ = nullptr;
    QPlainTextEdit* caption_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* shadow_ = nullptr;
    std::map<QString, DoubleSlider*> sliders_;
    ImageCanvasView* canvas_ = nullptr;
    QSplitter* splitter_ = nullptr;
};
