#pragma once
#include "app/core/AppModule.h"

#include <QWidget>

#include <map>

class EditorScreen;
class CanvasBackground;
class ImageCanvasView;
class FigureToolbarRow;
class QAbstractButton;
class QScrollArea;
class SymbolButton;

// The editor module's area of the main window: the category strip with the settings gear,
// the figure toolbar while FIGURE is chosen, and the canvas beside the right-hand panel.
// It keeps no state of its own; everything it shows comes from EditorScreen.
class EditorWorkspaceView : public QWidget {
    Q_OBJECT
public:
    explicit EditorWorkspaceView(EditorScreen& appModel, QWidget* parent = nullptr);

    // A tap on a category button: choose it, drop the tool unless it may stay, and for TOOLS
    // either close the palette (a tool is active) or pick the Brush.
    void chooseCategory(EditorCategory category);

    // What the canvas is told, worked out from the category and the active tool.
    bool interactiveBrush() const;
    bool interactiveFigure() const;

    SymbolButton* categoryButton(EditorCategory category) const;
    QAbstractButton* settingsButton() const;
    QScrollArea* categoryStrip() const { return strip_; }
    FigureToolbarRow* figureToolbar() const { return figureRow_; }
    QWidget* emptyState() const { return emptyState_; }
    QAbstractButton* openButton() const { return openButton_; }
    QWidget* canvasArea() const { return canvasArea_; }
    ImageCanvasView* canvas() const { return canvas_; }
    QWidget* rightPanel() const { return rightPanel_; }

private:
    QWidget* buildCategoryStrip();
    QWidget* buildCanvasArea();
    QWidget* buildEmptyState(QWidget* parent);
    void rebuildCanvas();
    void refresh();

    EditorScreen& appModel_;
    QScrollArea* strip_ = nullptr;
    std::map<EditorCategory, SymbolButton*> categoryButtons_;
    SymbolButton* gear_ = nullptr;
    FigureToolbarRow* figureRow_ = nullptr;
    QWidget* canvasArea_ = nullptr;
    CanvasBackground* background_ = nullptr;
    ImageCanvasView* canvas_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QAbstractButton* openButton_ = nullptr;
    QWidget* rightPanel_ = nullptr;
};
