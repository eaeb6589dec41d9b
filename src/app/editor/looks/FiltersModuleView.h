#pragma once
#include "app/editor/looks/FilterPreset.h"

#include <QColor>
#include <QWidget>

#include <vector>

class EditorScreen;
class ImageCanvasView;
class ImageEditorViewModel;
class QAbstractButton;
class QLabel;
class QScrollArea;

// A page of its own for the quick tones: a strip of coloured preset tiles
// above the view-only canvas; a tap applies the preset at once.
class FiltersModuleView : public QWidget {
    Q_OBJECT
public:
    explicit FiltersModuleView(EditorScreen& appModel, QWidget* parent = nullptr);

    static QColor presetColor(FilterPreset preset);

    void tapPreset(FilterPreset preset);

    // One per preset, in declaration order.
    const std::vector<QAbstractButton*>& tiles() const { return tiles_; }
    bool isMarked(FilterPreset preset) const;
    QLabel* headerTitle() const { return selectedTitle_; }
    QScrollArea* strip() const { return strip_; }
    ImageCanvasView* canvas() const { return canvas_; }

private:
    void refresh();

    ImageEditorViewModel& editor_;
    QLabel* selectedTitle_ = nullptr;
    QScrollArea* strip_ = nullptr;
    std::vector<QAbstractButton*> tiles_;
    ImageCanvasView* canvas_ = nullptr;
};
