#pragma once
#include <QStringList>
#include <QWidget>

// A row of mutually exclusive segments of equal width in one rounded frame.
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
