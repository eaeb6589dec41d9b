/*
 * Builds and runs the save sheet. All values live in fields_: each widget writes into it through
 * its signal, and refresh() writes fields_ back into the widgets and decides which buttons are
 * enabled, blocking signals so that it does not trigger itself. Save and Save to Folder first pass
 * through prepareThen, which makes the backup and the folder on a worker, and then through
 * exportThenDismiss or the editor's save in place. writing_ stays set throughout, so the buttons
 * wait. The JPEG preview renders and encodes on a worker and opens its sheet when the result comes
 * back.
 */
#include "app/editor/output/SaveDialogView.h"

#include "app/editor/session/EditorScreen.h"
#include "app/core/KVTheme.h"
#include "app/core/widgets/ButtonLook.h"
#include "app/core/widgets/FlagSheet.h"
#include "app/core/widgets/SegmentedControl.h"
#include "app/core/widgets/StepperControl.h"
#include "app/editor/output/FileHandlingManager.h"
#include "app/editor/output/JPEGPreviewSheet.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/tasks/WorkExecutor.h"
#include "platform/ui/ModalAlert.h"
#include "platform/ui/TextStyle.h"
#include "app/editor/output/LayeredPhoto.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/project/ProjectOperations.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Tab = SaveDialogView::QualityTab;

// Rows must follow QualityTab's enumerator order: the picker's index becomes a tab through
// allCases().at(index), and refresh sets the index from int(qualityTab). The static_assert checks
// that order.
constexpr EnumCase<Tab> kTabs[] = {
    {Tab::jpeg, "JPEG Quality", "JPEG Quality", nullptr},
    {Tab::webp, "WEBP Quality", "WEBP Quality", nullptr},
};
static_assert(enumTableInOrder(kTabs));

// The one title shared by every alert about a failed save, backup or folder.
const QString kSaveFailed = QStringLiteral("The photo could not be saved");

// A dot at index 0 does not count as an extension: ".profile" stays whole, while "photo.tar.gz"
// becomes "photo.tar".
QString withoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Follows the same rule: "photo.JPG" gives "JPG" with its case kept, and "README" or ".profile"
// give an empty string.
QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

// dim recolours only WindowText, using the theme's dim text colour.
QLabel* label(const QString& text, TextRole role, QWidget* parent, bool dim = false) {
    auto* l = new QLabel(text, parent);
    l->setFont(TextStyle::font(role));
    if (dim) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, KVTheme::textDim());
        l->setPalette(p);
    }
    return l;
}

// Accent fill with white text marks the main action of each group.
QPushButton* prominent(const QString& title, const char* name, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    QPalette p = b->palette();
    p.setColor(QPalette::Button, KVTheme::accent());
    p.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(p);
    return b;
}

QPushButton* bordered(const QString& title, const char* name, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// One row: the label in a 64-point column, then a rounded field with the same placeholder.
QLineEdit* labeledField(const QString& text, const char* name, QVBoxLayout* into, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    auto* l = label(text, TextRole::caption, parent);
    l->setFixedWidth(64);
    row->addWidget(l);
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(text);
    row->addWidget(field, 1);
    into->addLayout(row);
    return field;
}

// Returns the column inside the new group box, not the box itself, so callers add their rows
// straight into the group.
QVBoxLayout* groupBox(QVBoxLayout* into, QWidget* parent, int spacing) {
    auto* box = new QGroupBox(parent);
    auto* col = new QVBoxLayout(box);
    col->setSpacing(spacing);
    col->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    into->addWidget(box);
    return col;
}

// The keys as this desktop names them ("Ctrl+Shift+S"), as the menus show them.
QString keys(const char* portable) {
    return QKeySequence(QString::fromLatin1(portable)).toString(QKeySequence::NativeText);
}

// The leading stretch pushes whatever is added later to the right edge.
QHBoxLayout* trailingRow(QVBoxLayout* into) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    into->addLayout(row);
    return row;
}

}  // namespace

// Hands kTabs to the EnumTraits specialisation that the header declares for QualityTab.
std::span<const EnumCase<Tab>> EnumTraits<Tab>::cases() { return kTabs; }

// ---- values

SaveDialogView::Fields SaveDialogView::hydratedPaths(const ImageEditorViewModel& editor, Fields f) {
    const ImageDocumentRef& doc = editor.document.get();
    const auto& folder = editor.folderBrowseDirectory.get();
    const auto& browsed = editor.folderBrowseFileName.get();
    // Only the file the open photo came from: after a failed open the browse
    // fields name another file, and blank canvases and projects have none.
    const bool fromItsFile = doc && doc->pickedFileURL && folder && browsed && *browsed == doc->fileName;
    // Save points at the photo's own folder and file, and Save to starts in that same folder.
    if (fromItsFile) {
        f.savePath = folder->toLocalFile();
        f.saveFileName = *browsed;
        f.saveToPath = f.savePath;
    } else if (doc && doc->pickedFileURL) {
        f.saveToPath = QFileInfo(doc->pickedFileURL->toLocalFile()).absolutePath();
    }
    // Example: "beach.png" on the JPEG tab gives "beach-edited.png" and on the WEBP tab
    // "beach-edited.webp"; "scan" with no extension gives "scan-edited.jpg".
    const QString name = doc ? doc->fileName : QStringLiteral("No Image");
    const QString own = extensionOf(name);
    const QString extension = f.qualityTab == Tab::webp ? QStringLiteral("webp")
                              : own.isEmpty()           ? QStringLiteral("jpg")
                                                        : own;
    f.saveToFileName = withoutExtension(name) + QStringLiteral("-edited.") + extension;
    return f;
}

QString SaveDialogView::estimatedSizeLabel(QSizeF pixelSize, QualityTab tab, double quality) {
    // A zero area counts as one pixel, which still shows as "0 KB".
    const double pixels = std::max(pixelSize.width() * pixelSize.height(), 1.0);
    const double factor = tab == Tab::webp ? 0.35 : 0.45;
    // Example: 1000×800 on the WEBP tab at quality 80 gives 800,000 × 0.35 × 0.8 = 224,000 bytes,
    // shown as "Est. size ~ 224 KB".
    const double bytes = pixels * factor * quality / 100.0;
    // The test is strictly greater than, so exactly 1,000,000 bytes shows as "1000 KB".
    if (bytes > 1000000) return QString::asprintf("Est. size ~ %.1f MB", bytes / 1000000.0);
    return QString::asprintf("Est. size ~ %.0f KB", bytes / 1000.0);
}

QString SaveDialogView::estimatedSizeLabel() const {
    return estimatedSizeLabel(editor_.imagePixelSize(), fields_.qualityTab, fields_.quality);
}

// When DPI is unchecked the export receives nullopt instead of the stepper's value.
std::optional<double> SaveDialogView::dpiToWrite() const {
    return fields_.dpiEnabled ? std::optional<double>(fields_.dpi) : std::nullopt;
}

// ---- operations

void SaveDialogView::hydratePaths() {
    // Recomputed from the current fields, so the tab chosen at that moment decides the Save to
    // extension.
    fields_ = hydratedPaths(editor_, fields_);
    refresh();
}

// refresh re-reads writing_ to enable or disable the buttons.
void SaveDialogView::setWriting(bool writing) {
    writing_ = writing;
    refresh();
}

void SaveDialogView::prepareThen(bool backupOriginal, const QString& folderToMake, std::function<void()> then) {
    const ImageDocumentRef& doc = editor_.document.get();
    // Nothing of the user's to back up without a file they picked.
    const QString source = backupOriginal && doc && doc->pickedFileURL ? doc->pickedFileURL->toLocalFile() : QString();
    // With nothing to do on disk, `then` runs at once on this thread and writing_ is never set.
    if (source.isEmpty() && folderToMake.isEmpty()) return then();
    setWriting(true);
    // Copying the original and making the folder touch the disk: a worker does it.
    WorkExecutor::standard().run(this, [this, source, folderToMake, then = std::move(then)]() -> WorkExecutor::Delivery {
        QString failure;
        if (!source.isEmpty()) {
            // The backup sits beside the source: "/p/beach.jpg" becomes "/p/beach.jpg.bak".
            const QString backup = source + QStringLiteral(".bak");
            // The first backup stays.
            if (!QFileInfo::exists(backup) && !QFileInfo(backup).isSymLink()) {
                QFile file(source);
                // A failed copy records QFile's reason in the alert text.
                if (!file.copy(backup))
                    failure = QStringLiteral("The backup copy %1 could not be made: %2")
                                  .arg(QFileInfo(backup).fileName(), file.errorString());
            }
        }
        // The folder is made only after the backup succeeded; mkpath also creates missing parent
        // folders and succeeds when the folder is already there.
        if (failure.isEmpty() && !folderToMake.isEmpty() && !QDir().mkpath(folderToMake))
            failure = QStringLiteral("The folder %1 could not be created").arg(folderToMake);
        // Runs back on the dialog's side. writing_ is cleared before either the alert or `then`,
        // so `then` can set it again for its own write.
        return [this, failure, then] {
            setWriting(false);
            if (!failure.isEmpty()) {
                ModalAlert::presentLater(kSaveFailed, failure);
                return;
            }
            then();
        };
    });
}

void SaveDialogView::exportThenDismiss(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const std::optional<QString> type = FileHandlingManager::exportTypeForFileName(name);
    // An unknown extension stops here with an alert: nothing is written and writing_ is never set.
    if (!type) {
        ModalAlert::present(kSaveFailed,
                            QStringLiteral("Files ending in .%1 cannot be written. Choose a name ending in .jpg, .png, "
                                           ".webp, .heic, .tif, .gif or .bmp.")
                                .arg(extensionOf(name)));
        return;
    }
    setWriting(true);
    // Quality goes as a fraction, so 95 becomes 0.95. The callback holds a QPointer and returns at
    // once if the dialog has been deleted before the write ends.
    OutputOps::exportToURL(editor_, QUrl::fromLocalFile(path), *type, fields_.quality / 100.0, fields_.keepMetadata,
                           fields_.preserveDate, dpiToWrite(), [self = QPointer(this)](std::optional<QString> failure) {
                               if (!self) return;
                               self->setWriting(false);
                               // A failed write keeps the dialog and its values.
                               if (failure) ModalAlert::presentLater(kSaveFailed, *failure);
                               else self->dismiss();
                           });
}

void SaveDialogView::performSaveInPlace() {
    // Ignores clicks while a backup, folder creation or write from an earlier click is still
    // running.
    if (writing_) return;
    prepareThen(fields_.backupOriginal, QString(), [this] {
        // Empty Path or Filename means hydratedPaths found no file of the photo's own, or the user
        // cleared them. The editor's save in place then runs, and the dialog closes only when it
        // reports the photo written.
        if (fields_.savePath.isEmpty() || fields_.saveFileName.isEmpty()) {
            setWriting(true);
            OutputOps::saveInPlace(editor_, [self = QPointer(this)](bool written) {
                if (!self) return;
                self->setWriting(false);
                if (written) self->dismiss();
            });
            return;
        }
        // Otherwise the composed photo goes to Path/Filename with the dialog's options, like Save
        // to Folder.
        exportThenDismiss(QDir(fields_.savePath).filePath(fields_.saveFileName));
    });
}

void SaveDialogView::performSaveToFolder() {
    if (writing_) return;
    // The folder typed in Path is created first; the backup option still applies to the photo's
    // original file.
    prepareThen(fields_.backupOriginal, fields_.saveToPath,
                [this] { exportThenDismiss(QDir(fields_.saveToPath).filePath(fields_.saveToFileName)); });
}

void SaveDialogView::saveAs() {
    // The export panel is handed the MIME type matching the tab, plus the quality as a fraction.
    OutputOps::exportCurrentImage(
        editor_, fields_.qualityTab == Tab::webp ? QStringLiteral("image/webp") : QStringLiteral("image/jpeg"),
        fields_.quality / 100.0);
    // The sheet closes as soon as exportCurrentImage returns, whatever the export's outcome.
    dismiss();
}

void SaveDialogView::saveProject() {
    ProjectOps::saveProject(editor_);
    dismiss();
}

void SaveDialogView::openJPEGPreview() {
    // previewPending_ blocks a second render until showJPEGPreview clears it.
    if (previewPending_) return;
    const double q = fields_.quality / 100.0;
    // Only the layers are gathered here; composing the full-size photo waits for the worker.
    const std::optional<LayeredPhoto> rendered = LayeredPhoto::of(editor_);
    if (!rendered) {
        editor_.statusText = QStringLiteral("JPEG preview failed");
        return;
    }
    previewPending_ = true;
    // The full-size render, the encoding and the decoding run on a worker.
    WorkExecutor::standard().run(this, [this, image = *rendered, context = editor_.processor.context(),
                                        q]() -> WorkExecutor::Delivery {
        const std::optional<QByteArray> data = FileHandlingManager::jpegPreviewData(image.composed(), *context, q);
        QImage decoded;
        // A failed encode leaves `decoded` null, which showJPEGPreview reports as a failed
        // preview.
        if (data) decoded.loadFromData(*data, "JPEG");
        // What the file would hold: the length of the data just encoded.
        const qint64 bytes = data ? data->size() : 0;
        return [this, decoded, bytes] { showJPEGPreview(decoded, bytes); };
    });
}

void SaveDialogView::showJPEGPreview(const QImage& decoded, qint64 bytes) {
    // Cleared first, so another preview can be asked for even after a failure.
    previewPending_ = false;
    if (decoded.isNull()) {
        editor_.statusText = QStringLiteral("JPEG preview failed");
        return;
    }
    fields_.jpegPreviewImage = decoded;
    fields_.jpegPreviewBytes = bytes;
    fields_.showJPEGPreview = true;
    // The sheet shows quality truncated to an integer, and its close action closes it through
    // FlagSheet and clears showJPEGPreview.
    auto* sheet = new JPEGPreviewSheet(fields_.jpegPreviewImage, int(fields_.quality), fields_.jpegPreviewBytes,
                                       [this] { FlagSheet::close(previewSheet_); fields_.showJPEGPreview = false; }, this);
    // The second callback also clears showJPEGPreview, for when the sheet closes by some other
    // path.
    FlagSheet::open(sheet, previewSheet_, this, [this] { fields_.showJPEGPreview = false; });
}

void SaveDialogView::dismiss() {
    // Lowers the editor screen's flag before closing the window.
    app_.showSaveDialog = false;
    close();
}

// ---- view

SaveDialogView::SaveDialogView(EditorScreen& appModel, QWidget* parent)
    : QDialog(parent), app_(appModel), editor_(*appModel.editor) {
    setObjectName(QStringLiteral("SaveDialogView"));
    setWindowTitle(QStringLiteral("Save"));
    setFixedWidth(560);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, KVTheme::panel());
    setPalette(pal);
    // build must come before hydratePaths, because hydratePaths calls refresh, which uses the
    // widget pointers that build creates.
    build();
    hydratePaths();
    // The height is measured only after the fields are filled, so the dialog is sized around its
    // real content.
    resize(560, sizeHint().height());
    // Buttons that need a photo follow the editor while the sheet is open.
    connect(&editor_, &ObservableObject::changed, this, &SaveDialogView::refresh);
}

SaveDialogView::~SaveDialogView() = default;

void SaveDialogView::build() {
    // Only creates and wires widgets; the values shown come from refresh, called afterwards from
    // the constructor.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 20, 20, 20);
    root->setSpacing(14);

    QFont titleFont = TextStyle::font(TextRole::title2);
    titleFont.setBold(true);
    auto* title = new QLabel(QStringLiteral("Save"), this);
    title->setFont(titleFont);
    root->addWidget(title);

    // Save over the photo's file
    QVBoxLayout* saveBox = groupBox(root, this, 8);
    saveBox->addWidget(label(QStringLiteral("Save (%1)").arg(keys("Ctrl+S")), TextRole::headline, this));
    savePathField_ = labeledField(QStringLiteral("Path"), "save.path", saveBox, this);
    saveFileNameField_ = labeledField(QStringLiteral("Filename"), "save.fileName", saveBox, this);
    saveButton_ = prominent(QStringLiteral("Save"), "save.save", this);
    trailingRow(saveBox)->addWidget(saveButton_);

    // Save a copy into a folder
    QVBoxLayout* toBox = groupBox(root, this, 8);
    toBox->addWidget(label(QStringLiteral("Save to"), TextRole::headline, this));
    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(6);
    auto* pathLabel = label(QStringLiteral("Path"), TextRole::caption, this);
    pathLabel->setFixedWidth(64);
    pathRow->addWidget(pathLabel);
    saveToPathField_ = new QLineEdit(this);
    saveToPathField_->setObjectName(QStringLiteral("saveTo.path"));
    saveToPathField_->setPlaceholderText(QStringLiteral("Folder"));
    pathRow->addWidget(saveToPathField_, 1);
    auto* browse = bordered(QStringLiteral("\u2026"), "saveTo.browse", this);
    pathRow->addWidget(browse);
    toBox->addLayout(pathRow);
    saveToFileNameField_ = labeledField(QStringLiteral("Filename"), "saveTo.fileName", toBox, this);
    saveToButton_ = prominent(QStringLiteral("Save to Folder"), "saveTo.save", this);
    trailingRow(toBox)->addWidget(saveToButton_);
    // Without a folder the button waits; the panel says for what.
    auto* saveToWhy = new DisabledReason(saveToButton_, this);
    saveToWhy->setReason(QStringLiteral("Choose a folder in Path to save a copy there"));
    toBox->addWidget(saveToWhy);

    // Hand-overs
    auto* handRow = new QHBoxLayout;
    handRow->setSpacing(12);
    saveAsButton_ = prominent(QStringLiteral("Save As\u2026 (%1)").arg(keys("Ctrl+Shift+S")), "save.saveAs", this);
    saveProjectButton_ =
        bordered(QStringLiteral("Save Project\u2026 (%1)").arg(keys("Ctrl+Alt+Shift+S")), "save.saveProject", this);
    handRow->addWidget(saveAsButton_);
    handRow->addWidget(saveProjectButton_);
    handRow->addStretch(1);
    root->addLayout(handRow);

    // Options
    QVBoxLayout* optBox = groupBox(root, this, 10);
    QStringList tabNames;
    // Segments are named in kTabs order, so segment i is allCases()[i].
    for (Tab t : allCases<Tab>()) tabNames << rawValue(t);
    tabPicker_ = new SegmentedControl(tabNames, this);
    tabPicker_->setObjectName(QStringLiteral("quality.tab"));
    optBox->addWidget(tabPicker_);
    auto* qualityRow = new QHBoxLayout;
    qualitySlider_ = new QSlider(Qt::Horizontal, this);
    qualitySlider_->setObjectName(QStringLiteral("quality.slider"));
    // The slider and the stepper both span 1…100, the quality range of Fields.
    qualitySlider_->setRange(1, 100);
    qualitySlider_->setSingleStep(1);
    qualityRow->addWidget(qualitySlider_, 1);
    qualityStepper_ = new StepperControl(1, 100, this);
    qualityStepper_->setObjectName(QStringLiteral("quality.stepper"));
    qualityRow->addWidget(qualityStepper_);
    qualityValue_ = label(QString(), TextRole::caption, this);
    qualityValue_->setObjectName(QStringLiteral("quality.value"));
    // Monospaced digits keep the fixed 36-wide value label from shifting as the number changes.
    qualityValue_->setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::caption)));
    qualityValue_->setFixedWidth(36);
    qualityValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    qualityRow->addWidget(qualityValue_);
    optBox->addLayout(qualityRow);
    auto* estimateRow = new QHBoxLayout;
    estimate_ = label(QString(), TextRole::caption, this, true);
    estimate_->setObjectName(QStringLiteral("quality.estimate"));
    estimateRow->addWidget(estimate_);
    estimateRow->addStretch(1);
    previewButton_ = bordered(QStringLiteral("JPEG Preview"), "quality.jpegPreview", this);
    estimateRow->addWidget(previewButton_);
    optBox->addLayout(estimateRow);
    optBox->addWidget(label(QStringLiteral("We recommend saving at quality 95 or higher for best results."),
                            TextRole::caption, this, true));
    // Binds a checkbox to a bool member of Fields. Its starting state is set here because refresh
    // never rewrites these three boxes.
    auto toggle = [&](const QString& text, const char* name, bool Fields::*field) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(fields_.*field);
        // No refresh follows, since nothing shown depends on these options.
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) { fields_.*field = on; });
        optBox->addWidget(box);
    };
    toggle(QStringLiteral("Backup original"), "option.backup", &Fields::backupOriginal);
    toggle(QStringLiteral("Maintain Metadata (EXIF, GPS, IPTC, XMP)"), "option.metadata", &Fields::keepMetadata);
    toggle(QStringLiteral("Preserve File Date"), "option.date", &Fields::preserveDate);
    auto* dpiRow = new QHBoxLayout;
    dpiToggle_ = new QCheckBox(QStringLiteral("DPI"), this);
    dpiToggle_->setObjectName(QStringLiteral("dpi.toggle"));
    dpiRow->addWidget(dpiToggle_);
    // Same 72…600 range as Fields::dpi.
    dpiStepper_ = new StepperControl(72, 600, this);
    dpiStepper_->setObjectName(QStringLiteral("dpi.stepper"));
    dpiRow->addWidget(dpiStepper_);
    dpiValue_ = label(QString(), TextRole::caption, this);
    dpiValue_->setObjectName(QStringLiteral("dpi.value"));
    dpiValue_->setFont(TextStyle::monospacedDigits(TextStyle::font(TextRole::caption)));
    dpiRow->addWidget(dpiValue_);
    dpiRow->addStretch(1);
    optBox->addLayout(dpiRow);

    // Closing
    auto* closeRow = trailingRow(root);
    auto* cancel = bordered(QStringLiteral("Cancel"), "save.cancel", this);
    auto* done = prominent(QStringLiteral("Done"), "save.done", this);
    closeRow->addWidget(cancel);
    closeRow->addWidget(done);

    // Fields write through to the dialog's values.
    auto bindText = [this](QLineEdit* edit, QString Fields::*field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            fields_.*field = text;
            refresh();
        });
    };
    bindText(savePathField_, &Fields::savePath);
    bindText(saveFileNameField_, &Fields::saveFileName);
    bindText(saveToPathField_, &Fields::saveToPath);
    bindText(saveToFileNameField_, &Fields::saveToFileName);
    connect(tabPicker_, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        fields_.qualityTab = allCases<Tab>().at(std::size_t(index));
        refresh();
    });
    // One handler serves both the slider and the stepper; refresh then pushes the value into both
    // with their signals blocked.
    auto setQuality = [this](int value) {
        fields_.quality = value;
        refresh();
    };
    connect(qualitySlider_, &QSlider::valueChanged, this, setQuality);
    connect(qualityStepper_, &StepperControl::valueChanged, this, setQuality);
    connect(dpiToggle_, &QCheckBox::toggled, this, [this](bool on) {
        fields_.dpiEnabled = on;
        refresh();
    });
    connect(dpiStepper_, &StepperControl::valueChanged, this, [this](int value) {
        fields_.dpi = value;
        refresh();
    });
    // Cancelling the folder panel leaves Path as it was.
    connect(browse, &QPushButton::clicked, this, [this] {
        if (const std::optional<QUrl> folder = FileHandlingManager::presentFolderPanel()) {
            fields_.saveToPath = folder->toLocalFile();
            refresh();
        }
    });
    connect(saveButton_, &QPushButton::clicked, this, &SaveDialogView::performSaveInPlace);
    connect(saveToButton_, &QPushButton::clicked, this, &SaveDialogView::performSaveToFolder);
    connect(saveAsButton_, &QPushButton::clicked, this, &SaveDialogView::saveAs);
    connect(saveProjectButton_, &QPushButton::clicked, this, &SaveDialogView::saveProject);
    connect(previewButton_, &QPushButton::clicked, this, &SaveDialogView::openJPEGPreview);
    // Cancel and Done both only dismiss; neither undoes anything already written.
    connect(cancel, &QPushButton::clicked, this, &SaveDialogView::dismiss);
    connect(done, &QPushButton::clicked, this, &SaveDialogView::dismiss);
}

void SaveDialogView::refresh() {
    auto setText = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text) edit->setText(text);  // keeps the cursor while typing
    };
    setText(savePathField_, fields_.savePath);
    setText(saveFileNameField_, fields_.saveFileName);
    setText(saveToPathField_, fields_.saveToPath);
    setText(saveToFileNameField_, fields_.saveToFileName);
    // Rounds half away from zero: 94.5 shows as 95.
    const int quality = int(std::lround(fields_.quality));
    // Blocking keeps setValue, setChecked and setCurrentIndex from running handlers that would
    // call refresh again. The line edits are not blocked because equal text is skipped.
    const QSignalBlocker b1(qualitySlider_), b2(qualityStepper_), b3(tabPicker_), b4(dpiStepper_), b5(dpiToggle_);
    qualitySlider_->setValue(quality);
    qualityStepper_->setValue(quality);
    qualityValue_->setText(QString::number(quality));
    // Depends on QualityTab's order matching the picker's segments.
    tabPicker_->setCurrentIndex(int(fields_.qualityTab));
    estimate_->setText(estimatedSizeLabel());
    dpiToggle_->setChecked(fields_.dpiEnabled);
    dpiStepper_->setValue(int(std::lround(fields_.dpi)));
    dpiStepper_->setEnabled(fields_.dpiEnabled);
    dpiValue_->setText(QString::number(std::lround(fields_.dpi)) + QStringLiteral(" DPI"));

    // One write at a time: the buttons wait while one runs.
    const bool hasPhoto = editor_.hasDocument() && !writing_;
    saveButton_->setEnabled(hasPhoto);
    // Whitespace-only Path counts as empty: "  " keeps Save to Folder disabled.
    saveToButton_->setEnabled(hasPhoto && !fields_.saveToPath.trimmed().isEmpty());
    saveAsButton_->setEnabled(hasPhoto);
    saveProjectButton_->setEnabled(hasPhoto);
    // The preview encodes JPEG only, so it is offered only on the JPEG tab.
    previewButton_->setEnabled(hasPhoto && fields_.qualityTab == Tab::jpeg);
}
