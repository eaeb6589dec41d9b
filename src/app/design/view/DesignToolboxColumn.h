#pragma once
// The left column of the design screen: the 17 circuit parts and the 79
// drawing tools in their eleven groups, two buttons a row, scrolling.

#include <QAbstractButton>
#include <QScrollArea>

#include <vector>

class DesignViewModel;

// One toolbox button: a symbol over a title of at most two lines.
class DesignToolboxButton : public QAbstractButton {
    Q_OBJECT
public:
    DesignToolboxButton(const QString& symbol, const QString& title, const QColor& activeBackground,
                        QWidget* parent = nullptr);
    void setActive(bool active);
    bool isActive() const { return active_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString symbol_;
    QColor activeBackground_;
    bool active_ = false;
};

class DesignToolboxColumn : public QScrollArea {
    Q_OBJECT
public:
    explicit DesignToolboxColumn(DesignViewModel& design, QWidget* parent = nullptr);
    // Highlights the armed part or, without one, the active tool.
    void refresh();
    int buttonCount() const { return int(circuitButtons_.size() + toolButtons_.size()); }

private:
    DesignViewModel& design_;
    std::vector<DesignToolboxButton*> circuitButtons_;
    std::vector<DesignToolboxButton*> toolButtons_;
};
