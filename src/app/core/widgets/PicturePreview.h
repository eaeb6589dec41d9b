#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

// A rendered result fitted into the area with padding, or, while there is
// none, the placeholder for missing content: a symbol, a title and a line.
class PicturePreview : public QWidget {
    Q_OBJECT
public:
    PicturePreview(QString title, QString symbol, QWidget* parent = nullptr);

    void setImage(const QImage& image);
    void setDescription(const QString& text);
    const QImage& image() const { return image_; }
    // Where the picture is drawn (empty without one).
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString title_;
    QString symbol_;
    QString description_;
    QImage image_;
};
