/*
 * Builds the default GIFPanels. Three hooks use Qt file dialogs and saving uses the editor's save
 * panel. The two single-URL pickers turn the empty URL from a cancelled dialog into nullopt, which
 * callers treat as "do nothing".
 */
#include "app/gif/view/GIFPanels.h"

#include "app/editor/output/FileHandlingManager.h"
#include "app/gif/ops/GIFCreatorViewModel.h"

#include <QFileDialog>

GIFPanels GIFPanels::standard() {
    GIFPanels p;
    p.openPhotos = [](QWidget* parent) {
        // Several files may be picked at once. Cancelling returns an empty list, and the filter
        // takes common image types and RAW camera extensions.
        return QFileDialog::getOpenFileUrls(parent, QStringLiteral("Choose a photo or RAW file"), QUrl(),
                                            QStringLiteral("Images (*.jpg *.jpeg *.png *.gif *.tif *.tiff *.bmp *.webp "
                                                           "*.heic *.heif *.dng *.cr2 *.cr3 *.nef *.arw *.orf *.rw2 "
                                                           "*.raf *.pef *.srw *.raw)"));
    };
    p.openMovie = [](QWidget* parent) -> std::optional<QUrl> {
        // The movie filter comes from the view model, so the dialog accepts the same file types
        // the model imports.
        const QUrl u = QFileDialog::getOpenFileUrl(parent, QStringLiteral("Choose a movie or clip to convert to GIF"),
                                                   QUrl(),
                                                   GIFCreatorViewModel::movieFileFilter());
        // An empty URL means the dialog was cancelled.
        return u.isEmpty() ? std::nullopt : std::optional<QUrl>(u);
    };
    p.chooseFolder = [](QWidget* parent) -> std::optional<QUrl> {
        const QUrl u = QFileDialog::getExistingDirectoryUrl(parent, QStringLiteral("Choose a folder to browse"));
        return u.isEmpty() ? std::nullopt : std::optional<QUrl>(u);
    };
    // The panel adds ".gif" to a typed name before it asks about replacing a file.
    p.saveGIF = [](QWidget*) {
        // The parent widget is ignored. The panel is given the default name "animation.gif", the
        // GIF MIME type and a title.
        return FileHandlingManager::presentSavePanel(QStringLiteral("animation.gif"), QStringLiteral("image/gif"), std::nullopt,
                                                     QStringLiteral("Save GIF animation"));
    };
    return p;
}
