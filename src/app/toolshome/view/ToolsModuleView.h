#pragma once
#include <QPointer>
#include <QWidget>

class EditorScreen;
class ImageCanvasView;
class QLabel;
class QSlider;
class SegmentedControl;

// The Tools screen: the editor's seven brushes and its brush radius over a
// canvas of their own. Everything shown is the editor's own setting, so a
// change here is a change in the editor and the other way round.
class ToolsModuleView : public QWidget {
    Q_OBJECT
public:
    explicit ToolsModuleView(EditorScreen& screen, QWidget* parent = nullptr);

    ImageCanvasView* canvas() const { return canvas_; }
    static QString hintFor(const QString& brushTitle);
    // "28px": the radius cut to a whole number.
    static QString radiusText(double radius);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    QPointer<EditorScreen> screen_;
    SegmentedControl* brushes_ = nullptr;
    QSlider* radius_ = nullptr;
    QLabel* readout_ = nullptr;
    ImageCanvasView* canvas_ = nullptr;
    QLabel* hint_ = nullptr;
};
