#pragma once
#include "app/editor/layers/LayersLiteRows.h"

#include <QWidget>

#include <vector>

class EditorScreen;
class ImageEditorViewModel;
class QLabel;
class QVBoxLayout;

// The compact layer list under the active tool's option panel: image rows,
// text rows, then the figures, each group topmost first. A row picks its
// layer, shows or hides it, and while selected sets its opacity (and an
// image layer's blend mode); a figure row picks or deletes its figure. It
// holds no layer data: every control reads and writes the editor.
class LayersLitePanel : public QWidget {
    Q_OBJECT
public:
    explicit LayersLitePanel(EditorScreen& app, QWidget* parent = nullptr);
    ~LayersLitePanel() override;

    // The rows as last shown.
    const std::vector<LayersLiteRow>& shownRows() const { return shown_; }
    // The widget of the row with that id, or null.
    QWidget* rowWidget(const QUuid& id) const;
    QLabel* emptyNote() const { return emptyNote_; }
    // Says how many layers the list leaves out; hidden when it lists all.
    QLabel* unlistedNote() const { return unlistedNote_; }

private:
    struct RowView;

    void refresh();
    void rebuild(const std::vector<LayersLiteRow>& rows);
    QWidget* makeLayerRow(const LayersLiteRow& row, QWidget* parent, RowView& view);
    QWidget* makeFigureRow(const LayersLiteRow& row, QWidget* parent, RowView& view);
    static void showRow(const LayersLiteRow& row, RowView& view);

    ImageEditorViewModel& editor_;
    QVBoxLayout* column_ = nullptr;
    QLabel* emptyNote_ = nullptr;
    QLabel* unlistedNote_ = nullptr;
    QWidget* rows_ = nullptr;
    std::vector<LayersLiteRow> shown_;
    std::vector<RowView> views_;
};
