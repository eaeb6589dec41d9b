/*
 * Shows a decoded JPEG preview it is handed, with the quality and encoded byte count in a header
 * row beside a Close button. Below the header sits either a PreviewPicture, which paints the image
 * at fittedImageSize of its own size, centred and clipped to a rounded rectangle, or a fixed-size
 * message when the image is null. Close runs the caller's callback when one is given; otherwise it
 * rejects the dialog.
 */
#include "app/editor/output/JPEGPreviewSheet.h"

#include "app/core/KVTheme.h"
#include "platform/ui/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Caps both the picture widget's maximum size and every size fittedImageSize returns.
constexpr QSize kMaxImage(720, 520);

// The decoded preview, scaled up or down to the space it is given, never cropped.
class PreviewPicture : public QWidget {
public:
    PreviewPicture(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setObjectName(QStringLiteral("jpegPreview.image"));
        setMaximumSize(kMaxImage);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // Small pictures are scaled up in the hint as well: a 400 × 300 image gives 693 × 520
    // (520·400/300 in integer division, which fits under 720).
    QSize sizeHint() const override { return image_.size().scaled(kMaxImage, Qt::KeepAspectRatio).boundedTo(kMaxImage); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Centring example: a widget of 800 × 600 and an image of 1000 × 500 fit to 720 × 360, so
        // the target starts at x = 40, y = 120.
        const QSize fitted = JPEGPreviewSheet::fittedImageSize(image_.size(), size());
        const QRectF target((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0, fitted.width(),
                            fitted.height());
        QPainterPath clip;
        clip.addRoundedRect(target, 8, 8);
        p.setClipPath(clip);
        // The dark fill sits under the image and shows through its transparent pixels, inside the
        // same rounded clip.
        p.fillRect(target, QColor::fromRgbF(0, 0, 0, 0.35f));
        p.drawImage(target, image_);
    }

private:
    QImage image_;
};

QLabel* dimmed(const QString& text, TextRole role, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(TextStyle::font(role));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, KVTheme::textDim());
    l->setPalette(pal);
    return l;
}

}  // namespace

QString JPEGPreviewSheet::sizeLabel(qint64 byteCount) {
    // Zero and negative counts give an empty label.
    if (byteCount < 1) return {};
    // The switch is strictly above one million: 1,000,000 bytes reads "1000 KB", 2,345,678 reads
    // "2.3 MB".
    if (byteCount > 1000000) return QString::asprintf("%.1f MB", double(byteCount) / 1000000.0);
    return QString::asprintf("%.0f KB", double(byteCount) / 1000.0);
}

QSize JPEGPreviewSheet::fittedImageSize(QSize image, QSize space) {
    // Returns a default-constructed, invalid QSize.
    if (image.isEmpty() || space.isEmpty()) return {};
    // The space is bounded first, so a large widget still draws at most 720 × 520.
    return image.scaled(space.boundedTo(kMaxImage), Qt::KeepAspectRatio);
}

JPEGPreviewSheet::JPEGPreviewSheet(QImage image, int quality, qint64 byteCount, std::function<void()> onClose,
                                   QWidget* parent)
    : QDialog(parent), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("sheet.jpegPreview"));
    setWindowTitle(QStringLiteral("JPEG Preview"));
    setMinimumSize(480, 360);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, KVTheme::panel());
    setPalette(pal);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("JPEG Preview \u2014 quality ") + QString::number(quality), this);
    title->setObjectName(QStringLiteral("jpegPreview.title"));
    title->setFont(TextStyle::font(TextRole::headline));
    header->addWidget(title);
    header->addStretch(1);
    auto* size = dimmed(sizeLabel(byteCount), TextRole::caption, this);
    size->setObjectName(QStringLiteral("jpegPreview.size"));
    size->setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::caption)));
    header->addWidget(size);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("jpegPreview.close"));
    // When a callback is set it decides alone how the sheet goes away; reject() runs only without
    // one.
    connect(close, &QPushButton::clicked, this, [this] {
        if (onClose_) onClose_();
        else reject();
    });
    header->addWidget(close);
    col->addLayout(header);

    // A null image, as when encoding failed, gets the message label instead of a picture.
    if (!image.isNull()) {
        col->addWidget(new PreviewPicture(std::move(image), this), 1, Qt::AlignCenter);
    } else {
        auto* none = dimmed(QStringLiteral("Could not encode preview"), TextRole::body, this);
        none->setObjectName(QStringLiteral("jpegPreview.none"));
        none->setAlignment(Qt::AlignCenter);
        none->setFixedSize(400, 240);
        col->addWidget(none, 1, Qt::AlignCenter);
    }
}
