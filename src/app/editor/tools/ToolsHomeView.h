#pragma once
#include <QWidget>

class AppViewModel;

// The tools module: the tools palette laid out as the whole module area.
class ToolsHomeView : public QWidget {
    Q_OBJECT
public:
    explicit ToolsHomeView(AppViewModel& appModel, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppViewModel& app_;
};
