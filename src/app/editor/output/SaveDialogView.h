#pragma once
#include "app/core/EnumTable.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class EditorScreen;
class ImageEditorViewModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class SegmentedControl;
class StepperControl;

// The sheet in which the user saves the edited photo: over its own file
// ("Save"), as a copy in a folder ("Save to Folder"), through the export panel
// ("Save As…") or as a project, with one set of options. It is built anew for
// every presentation and keeps nothing; closing it lowers
// EditorScreen::showSaveDialog.
class SaveDialogView : public QDialog {
    Q_OBJECT
public:
    enum class QualityTab { jpeg, webp };

    // The dialog's own values, with their values at every presentation.
    struct Fields {
        QString savePath;
        QString saveFileName;
        QString saveToPath;
        QString saveToFileName;
        QualityTab qualityTab = QualityTab::jpeg;
        double quality = 95;  // percent, 1…100
        bool backupOriginal = false;
        bool keepMetadata = true;
        bool preserveDate = false;
        double dpi = 72;  // 72…600
        bool dpiEnabled = true;
        bool showJPEGPreview = false;
        QImage jpegPreviewImage;
        qint64 jpegPreviewBytes = 0;
    };

    explicit SaveDialogView(EditorScreen& appModel, QWidget* parent = nullptr);
    ~SaveDialogView() override;

    const Fields& fields() const { return fields_; }

    // The folders and names the dialog opens with. "Save" is aimed at a file
    // only when the photo was opened from that file (folderBrowseFileName is
    // the document's name); otherwise Path and Filename stay empty and "Save"
    // uses the editor's save in place.
    static Fields hydratedPaths(const ImageEditorViewModel& editor, Fields from);
    // "Est. size ~ 5.1 MB": pixels × 0.45 (JPEG) or 0.35 (WEBP) × quality / 100, decimal units.
    static QString estimatedSizeLabel(QSizeF pixelSize, QualityTab tab, double quality);

    // The dialog's operations, as its buttons run them.
    void hydratePaths();
    void performSaveInPlace();
    void performSaveToFolder();
    void saveAs();
    void saveProject();
    // Encodes the photo as JPEG at the chosen quality on a worker and shows
    // the decoded result in the JPEG preview sheet.
    void openJPEGPreview();
    QString estimatedSizeLabel() const;
    // The JPEG preview sheet while it is shown.
    QDialog* jpegPreviewSheet() const { return previewSheet_; }

private:
    void build();
    void refresh();
    void dismiss();
    // On a worker: copies the photo's file to "<name>.bak" beside it when
    // asked (an existing backup is kept) and makes `folderToMake`; then runs
    // `then` here. A failure stops there, with an alert.
    void prepareThen(bool backupOriginal, const QString& folderToMake, std::function<void()> then);
    // Writes the composed photo to `path` and closes the dialog once it is
    // written; a failure is shown in an alert and the dialog stays.
    void exportThenDismiss(const QString& path);
    void setWriting(bool writing);
    void showJPEGPreview(const QImage& decoded, qint64 bytes);
    std::optional<double> dpiToWrite() const;

    EditorScreen& app_;
    ImageEditorViewModel& editor_;
    Fields fields_;
    QPointer<QDialog> previewSheet_;
    bool writing_ = false;
    bool previewPending_ = false;

    QLineEdit* savePathField_ = nullptr;
    QLineEdit* saveFileNameField_ = nullptr;
    QLineEdit* saveToPathField_ = nullptr;
    QLineEdit* saveToFileNameField_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* saveToButton_ = nullptr;
    QPushButton* saveAsButton_ = nullptr;
    QPushButton* saveProjectButton_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    SegmentedControl* tabPicker_ = nullptr;
    QSlider* qualitySlider_ = nullptr;
    StepperControl* qualityStepper_ = nullptr;
    QLabel* qualityValue_ = nullptr;
    QLabel* estimate_ = nullptr;
    QCheckBox* dpiToggle_ = nullptr;
    StepperControl* dpiStepper_ = nullptr;
    QLabel* dpiValue_ = nullptr;
};

template <>
struct EnumTraits<SaveDialogView::QualityTab> {
    static std::span<const EnumCase<SaveDialogView::QualityTab>> cases();
    static constexpr bool hasSystemImage = false;
};
