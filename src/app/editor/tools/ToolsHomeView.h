#pragma once
#include <QWidget>

class EditorScreen;

// The tools module: the tools palette laid out as the whole module area.
class ToolsHomeView : public QWidget {
    Q_OBJECT
public:
    explicit ToolsHomeView(EditorScreen& appModel, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    EditorScreen& app_;
};
