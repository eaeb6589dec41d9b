#include "app/gif/view/GIFPanels.h"

#include "platform/system/Folders.h"

#include <QFileDialog>

GIFPanels GIFPanels::standard() {
    GIFPanels p;
    p.openPhotos = [](QWidget* parent) {
        return QFileDialog::getOpenFileUrls(parent, QStringLiteral("Choose a photo or RAW file"), QUrl(),
                                            QStringLiteral("Images (*.jpg *.jpeg *.png *.gif *.tif *.tiff *.bmp *.webp "
                                                           "*.heic *.heif *.dng *.cr2 *.cr3 *.nef *.arw *.orf *.rw2 "
                                                           "*.raf *.pef *.srw *.raw)"));
    };
    p.openMovie = [](QWidget* parent) -> std::optional<QUrl> {
        const QUrl u = QFileDialog::getOpenFileUrl(parent, QStringLiteral("Choose a movie or clip to convert to GIF"),
                                                   QUrl(),
                                                   QStringLiteral("Movies (*.mov *.mp4 *.m4v *.mpeg *.mpg *.avi *.mkv)"));
        return u.isEmpty() ? std::nullopt : std::optional<QUrl>(u);
    };
    p.chooseFolder = [](QWidget* parent) -> std::optional<QUrl> {
        const QUrl u = QFileDialog::getExistingDirectoryUrl(parent, QStringLiteral("Choose a folder to browse"));
        return u.isEmpty() ? std::nullopt : std::optional<QUrl>(u);
    };
    p.saveGIF = [](QWidget* parent) -> std::optional<QUrl> {
        const QString start = Folders::pictures() + QStringLiteral("/animation.gif");
        const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Save GIF animation"), start,
                                                          QStringLiteral("GIF (*.gif)"));
        if (path.isEmpty()) return std::nullopt;
        return QUrl::fromLocalFile(path.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive) ? path : path + ".gif");
    };
    return p;
}
