#pragma once
#include <QWidget>

class QPushButton;

// The last row of an option panel: undo, redo, the compare button where the
// panel has one, a spacer and the prominent Apply. Only the layout lives
// here; the owner connects the buttons and enables them.
class PanelFooter : public QWidget {
    Q_OBJECT
public:
    enum class Layout {
        compareFirst,      // compare, undo, redo · Apply (the brush chrome)
        compareAfterRedo,  // undo, redo, compare · Apply (the fill and stamp panels)
        noCompare,         // undo, redo · Apply (the paint panel)
    };

    explicit PanelFooter(Layout layout, QWidget* parent = nullptr);

    QPushButton* compare() const { return compare_; }  // null without one
    QPushButton* undo() const { return undo_; }
    QPushButton* redo() const { return redo_; }
    QPushButton* apply() const { return apply_; }

private:
    QPushButton* compare_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* redo_ = nullptr;
    QPushButton* apply_ = nullptr;
};
