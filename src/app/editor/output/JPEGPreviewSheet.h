#pragma once
#include <QDialog>
#include <QImage>

#include <functional>

// The photo as it looks once encoded as JPEG at the save dialog's quality,
// with the size of that encoding. It only shows what it is given.
class JPEGPreviewSheet : public QDialog {
    Q_OBJECT
public:
    JPEGPreviewSheet(QImage image, int quality, qint64 byteCount, std::function<void()> onClose,
                     QWidget* parent = nullptr);

    // "850 KB", "2.3 MB" (decimal units); empty below one byte.
    static QString sizeLabel(qint64 byteCount);

    // The picture scaled to fit `space` (at most 720 × 520) with its aspect kept.
    static QSize fittedImageSize(QSize image, QSize space);

private:
    std::function<void()> onClose_;
};
