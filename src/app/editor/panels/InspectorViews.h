#pragma once
// The inspector column's views: the adjustments in a scrolling column, the
// active tool's options, the cut-out button and the photo's name and size.

#include <QWidget>

class EditorScreen;
class ColorAdjustmentsInspector;
class QLabel;
class QPushButton;

class InspectorPanelView : public QWidget {
    Q_OBJECT
public:
    explicit InspectorPanelView(EditorScreen& appModel, QWidget* parent = nullptr);
    ColorAdjustmentsInspector* inspector() const { return inspector_; }

private:
    ColorAdjustmentsInspector* inspector_;
};

// The option panel of the active studio tool (the tools category's panel).
class ToolsInspector : public QWidget {
    Q_OBJECT
public:
    explicit ToolsInspector(EditorScreen& appModel, QWidget* parent = nullptr);
};

class CutOutInspector : public QWidget {
    Q_OBJECT
public:
    explicit CutOutInspector(EditorScreen& appModel, QWidget* parent = nullptr);
    QPushButton* runButton() const { return run_; }

private:
    QPushButton* run_;
};

class ViewerInspector : public QWidget {
    Q_OBJECT
public:
    explicit ViewerInspector(EditorScreen& appModel, QWidget* parent = nullptr);
    QLabel* nameLabel() const { return name_; }
    QLabel* sizeLabel() const { return size_; }
    // "4032 × 3024": each side without its fraction.
    static QString sizeText(double width, double height);

private:
    QLabel* name_;
    QLabel* size_;
};
