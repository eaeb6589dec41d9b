#pragma once
#include <QStringList>
#include <QWidget>

// A row of mutually exclusive segments in one rounded frame; it takes the
// width it is given and divides it equally.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& segments, QWidget* parent = nullptr);

    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    const QStringList& segments() const { return segments_; }

    QSize sizeHint() const override;

signals:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QStringList segments_;
    int current_ = 0;
};
