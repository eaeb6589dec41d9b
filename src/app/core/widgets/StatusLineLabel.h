#pragma once
#include <QColor>
#include <QString>
#include <QWidget>

// One line of text, right-aligned, elided at the end when it does not fit
// in its maximum width.
class StatusLineLabel : public QWidget {
    Q_OBJECT
public:
    explicit StatusLineLabel(int maxWidth, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    QColor color_;
    int maxWidth_;
};
