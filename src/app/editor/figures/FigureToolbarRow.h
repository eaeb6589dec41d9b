#pragma once
#include "app/editor/brush/PaintToolModels.h"

#include <QWidget>

#include <map>

class EditorScreen;
class SymbolButton;

// The row of figure tools shown above the canvas while the FIGURE category is chosen:
// one button per figure tool, then a close button that returns to EDIT.
class FigureToolbarRow : public QWidget {
    Q_OBJECT
public:
    explicit FigureToolbarRow(EditorScreen& appModel, QWidget* parent = nullptr);

    SymbolButton* toolButton(FigureDrawTool tool) const;
    SymbolButton* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    EditorScreen& appModel_;
    std::map<FigureDrawTool, SymbolButton*> buttons_;
    SymbolButton* close_ = nullptr;
};
