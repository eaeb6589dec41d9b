#pragma once
#include "app/editor/frames/FrameTilePhoto.h"
#include "app/editor/frames/PhotoFrameStyle.h"

#include <QWidget>

#include <vector>

class EditorScreen;
class FrameThumb;
class ImageCanvasView;
class ImageEditorViewModel;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;

// A page of its own for framing the photo: every frame style as a cell on
// the left, the view-only canvas on the right, "Apply Frame" in the header.
// A tap only picks the style; nothing is rendered or committed until Apply.
class FramesModuleView : public QWidget {
    Q_OBJECT
public:
    explicit FramesModuleView(EditorScreen& appModel, QWidget* parent = nullptr);

    // Picks the style; an equal one changes nothing.
    void tapStyle(PhotoFrameStyle style);

    const std::vector<FrameThumb*>& cells() const { return cells_; }
    QLabel* headerStatus() const { return headerStatus_; }
    QPushButton* applyButton() const { return apply_; }
    QLabel* statusLine() const { return statusLine_; }
    ImageCanvasView* canvas() const { return canvas_; }
    QSplitter* splitter() const { return splitter_; }
    QScrollArea* gridScroll() const { return scroll_; }
    // Columns of the grid at its present width.
    int columnCount() const;

private:
    void refresh();

    ImageEditorViewModel& editor_;
    QLabel* headerStatus_ = nullptr;
    QPushButton* apply_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* grid_ = nullptr;
    std::vector<FrameThumb*> cells_;
    ImageCanvasView* canvas_ = nullptr;
    QLabel* statusLine_ = nullptr;
    FrameTilePhoto tilePhoto_{240};
};
