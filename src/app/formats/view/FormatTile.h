#pragma once
#include <QAbstractButton>

// One kind of the catalogue: its title over ".extension", highlighted when selected.
class FormatTile : public QAbstractButton {
    Q_OBJECT
public:
    FormatTile(const QString& title, const QString& extension, QWidget* parent = nullptr);
    void setSelected(bool on);
    bool isSelected() const { return selected_; }
    QString extensionText() const { return extension_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString extension_;
    bool selected_ = false;
};

// Tiles in as many columns of at least 120 points as fit, 8 points apart.
class TileGrid : public QWidget {
    Q_OBJECT
public:
    explicit TileGrid(QWidget* parent = nullptr);
    void addTile(QWidget* tile);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int columnsFor(int width) const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void place();
    std::vector<QWidget*> tiles_;
};
