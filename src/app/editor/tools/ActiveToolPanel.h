#pragma once
#include "app/core/AppModule.h"

#include <QWidget>

#include <optional>

class EditorScreen;
class ImageEditorViewModel;
class QVBoxLayout;

// The tools category of the editor's right panel: the active tool's option
// panel (the paint panel when no tool is active), a divider, and the compact
// layer list under it. Each change of tool builds a fresh panel.
class ActiveToolPanel : public QWidget {
    Q_OBJECT
public:
    explicit ActiveToolPanel(EditorScreen& app, QWidget* parent = nullptr);

    QWidget* optionPanel() const { return panel_; }
    // Where the compact layer list goes, under the divider.
    QWidget* layerListSlot() const { return layerSlot_; }
    std::optional<StudioTool> shownTool() const { return shown_; }

    // Builds the option panel of `tool` (the paint panel for none).
    static QWidget* makeOptionPanel(EditorScreen& app, std::optional<StudioTool> tool, QWidget* parent);

private:
    void follow();
    void rebuild();

    EditorScreen& app_;
    QVBoxLayout* column_ = nullptr;
    QWidget* panel_ = nullptr;
    QWidget* layerSlot_ = nullptr;
    std::optional<StudioTool> shown_;
    bool built_ = false;
};

// The right panel's factory for the tools category.
QWidget* makeToolsCategoryPanel(ImageEditorViewModel& editor, EditorScreen& app, QWidget* parent);
