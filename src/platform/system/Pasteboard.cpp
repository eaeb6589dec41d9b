#include "platform/system/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Pasteboard {

bool writeImage(const QImage& image, const QByteArray& tiff) {
    if (image.isNull() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* item = new QMimeData;
    item->setImageData(image);
    if (!tiff.isEmpty()) item->setData(QStringLiteral("image/tiff"), tiff);
    clipboard->setMimeData(item);  // takes the item and drops what was there
    return true;
}

bool writeText(const QString& text) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->clear();
    clipboard->setText(text);
    return true;
}

}  // namespace Pasteboard
