#pragma once
#include <QWidget>

// One line of text that shrinks down to 70 % of its font before it is cut
// short with "…" (a tile caption in a narrow column).
class ShrinkingLabel : public QWidget {
    Q_OBJECT
public:
    explicit ShrinkingLabel(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    void setAlignment(Qt::Alignment alignment);
    void setColor(const QColor& color);
    // The font size (pixels) the text is drawn at in `width`, and the text shown.
    int fittedPixelSize(int width) const;
    QString shownText(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color_;
};
