#pragma once
#include "app/core/AppModule.h"

#include <QWidget>

class EditorScreen;
class QPushButton;
class QScrollArea;

// The editor's right-hand panel: the chosen category's panel, built afresh
// each time the category changes, in a scroll area above the footer every
// category shares: "Compare", "Reset", "Cancel" and "Apply".
class EditorRightPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditorRightPanel(EditorScreen& appModel, QWidget* parent = nullptr);

    QWidget* categoryPanel() const { return panel_; }
    EditorCategory shownCategory() const { return shown_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QPushButton* compareButton() const { return compare_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }

    // The footer's actions.
    void toggleCompare();
    void resetAdjustments();
    void cancelAdjustments();
    void applyAdjustments();

private:
    void showCategory(EditorCategory category);
    void refresh();

    EditorScreen& appModel_;
    QScrollArea* scroll_ = nullptr;
    QWidget* panel_ = nullptr;
    EditorCategory shown_ = EditorCategory::edit;
    QPushButton* compare_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
};
