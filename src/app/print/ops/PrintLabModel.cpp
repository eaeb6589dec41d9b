/*
 * Holds the print lab's paper, cell layout, trim-guide and status fields, and turns its buttons
 * into work through FormatsModel. Each save opens the host's save panel, then writes in the
 * background; savedReport turns the outcome into the status message. Printing hands off to the
 * editor's system print panel. While followEditorStatus_ is set, every editor change copies the
 * editor's status text into the message. Every save path and the kept-work path clear that flag,
 * and so does resetToInitial.
 */
#include "app/print/ops/PrintLabModel.h"

#include "app/core/ShellRequests.h"
#include "app/design/ops/DesignViewModel.h"
#include "app/editor/output/OutputOperations.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/formats/ops/FlattenActions.h"
#include "app/formats/ops/FormatConversionHub.h"
#include "app/formats/ops/FormatsModel.h"
#include "app/formats/ops/MeshWriters.h"
#include "app/print/ops/PrintLayoutPDF.h"
#include "app/studio3d/ops/Studio3DViewModel.h"

#include <QPointer>

namespace {
// Rows follow the enum's declaration order, which the static_assert checks; the view indexes its
// radio buttons by the enum's value, so that order must hold.
constexpr EnumCase<PrintCellMode> kModes[] = {
    {PrintCellMode::cellSize, "Cell Size", "Cell Size", nullptr},
    {PrintCellMode::tile, "Tile", "Tile", nullptr},
    {PrintCellMode::oneByOne, "1\u00D71", "1\u00D71", nullptr},
};
static_assert(enumTableInOrder(kModes));
}  // namespace

std::span<const EnumCase<PrintCellMode>> EnumTraits<PrintCellMode>::cases() { return kModes; }

// N for an N × N grid: Cell Size gives 3 × 3 = 9 cells, Tile 4 × 4 = 16, and 1×1 a single cell.
int cellsPerSide(PrintCellMode mode) {
    switch (mode) {
    case PrintCellMode::cellSize: return 3;
    case PrintCellMode::tile: return 4;
    case PrintCellMode::oneByOne: return 1;
    }
    // Only reached for a value outside the enum; a single cell keeps the layout drawable.
    return 1;
}

PrintLabModel::PrintLabModel(FormatsModel& formats, ShellRequests& shell, QObject* parent)
    : ObservableObject(parent), formats_(formats), shell_(shell) {
    ImageEditorViewModel& editor = formats_.sources().editor;
    // The flag gates this copy, so the print outcome that lands later reaches the lab, and saves
    // keep their own message.
    connect(&editor, &ObservableObject::changed, this, [this, &editor] {
        if (followEditorStatus_) message = editor.statusText.get();
    });
}

// Puts every field back to its header initial value, and stops following the editor's status.
void PrintLabModel::resetToInitial() {
    paper = QStringLiteral("A4");
    message = initialMessage();
    cellMode = PrintCellMode::oneByOne;
    cutBorder = true;
    followEditorStatus_ = false;
}

bool PrintLabModel::hasPreview() const { return formats_.sources().editor.previewImage.get().has_value(); }

// A document can be open before its preview exists; printing needs only the document.
bool PrintLabModel::hasPhoto() const { return formats_.sources().editor.document.get() != nullptr; }

void PrintLabModel::print() {
    ImageEditorViewModel& editor = formats_.sources().editor;
    // The print job finishes on a worker; its outcome reaches the editor's status later.
    followEditorStatus_ = true;
    OutputOps::printImageWithSystemPanel(editor);
    // Shows the editor's status at once; later editor changes keep updating it while the flag
    // stays set.
    message = editor.statusText.get();
}

// Without a preview there is no page to lay out, so the format hub's PDF is written instead.
void PrintLabModel::savePhotoPDF() {
    const OptionalBitmap& preview = formats_.sources().editor.previewImage.get();
    if (!preview) {
        exportPrint(StudioFormatKind::pdf);
        return;
    }
    // The page is saved as it is shown: the chosen paper with the photo fitted
    // on it (1×1) or repeated in its cells.
    followEditorStatus_ = false;
    const FormatsModel::Panels& panels = formats_.panels();
    const StudioFormatKind kind = StudioFormatKind::pdf;
    const bool single = cellMode.get() == PrintCellMode::oneByOne;
    // A missing save panel counts as a cancel, and nothing is written.
    const std::optional<QUrl> url =
        panels.save ? panels.save(QStringLiteral("print.") + StudioFormats::fileExtension(kind), StudioFormats::contentType(kind),
                                  single ? FormatsModel::saveTitle(kind, true) : QStringLiteral("Save print layout as PDF"))
                    : std::nullopt;
    if (!url) return;
    // Everything the worker needs is copied now, so later edits to the fields cannot change a
    // write already under way.
    const QImage shown = *preview;
    const std::function<QImage()> full = formats_.snapshot().fullPhoto;
    const PrintCellMode mode = cellMode.get();
    const bool guides = cutBorder.get();
    const QString paperName = paper.get();
    formats_.writeInBackground(
        [shown, full, mode, guides, paperName](const QString& p) {
            // The cells are drawn from the full-size photo with its layers, as File ▸ Export… writes it.
            const QImage photo = full ? full() : QImage();
            // When there is no full-photo source, or it yields a null image, the shown preview is
            // laid out instead.
            MeshWriters::writeWhole(p, PrintLayoutPDF::bytes(photo.isNull() ? shown : photo, mode, guides, paperName));
            // An empty note adds nothing to the "Saved …" line.
            return QString();
        },
        url->toLocalFile(), savedReport(kind));
}

void PrintLabModel::laserDesignToPDFX() {
    const FormatSources& s = formats_.sources();
    // The design page is filled only when it is empty, and the studio gets the tray only when its
    // own scene is empty.
    if (s.design.document().objects.empty()) {
        // Only an empty scene gets the tray: the user's own scene stays.
        if (s.studio.document->objects.empty()) s.studio.buildBatteryTray();
        FlattenActions::flattenBatteryLaserToDesign(s.studio, s.design);
    }
    // exportPrint repeats these checks, but only after the save panel, so this order fills the
    // design before the title is chosen.
    exportPrint(StudioFormatKind::pdfX);
}

void PrintLabModel::trayToGCode() {
    // If the current work may not be replaced, the kept-work message shows and nothing is built or
    // written.
    if (!FormatsModel::mayReplaceWork(formats_.sources(), false, true)) {
        followEditorStatus_ = false;
        message = FormatsModel::keptWorkMessage();
        return;
    }
    // The tray is rebuilt every time, whatever scene the studio held.
    formats_.sources().studio.buildBatteryTray();
    exportPrint(StudioFormatKind::gcode);
}

void PrintLabModel::openFormatsHub() { shell_.showModule(AppModule::formats); }

void PrintLabModel::exportPrint(StudioFormatKind kind) {
    followEditorStatus_ = false;
    const FormatsModel::Panels& panels = formats_.panels();
    const std::optional<QUrl> url =
        panels.save ? panels.save(QStringLiteral("print.") + StudioFormats::fileExtension(kind), StudioFormats::contentType(kind),
                                  FormatsModel::saveTitle(kind, kind != StudioFormatKind::pdfX && hasPreview()))
                    : std::nullopt;
    // A cancelled panel leaves both scenes untouched, since the fill-ins below run only after a
    // path was chosen.
    if (!url) return;
    const FormatSources& s = formats_.sources();
    if (s.studio.document->objects.empty()) s.studio.buildBatteryTray();
    if (s.design.document().objects.empty()) FlattenActions::flattenBatteryLaserToDesign(s.studio, s.design);
    FormatInputs inputs = formats_.snapshot();
    // The laser button promises the design page, whatever photo is open.
    if (kind == StudioFormatKind::pdfX) inputs.preview.reset();
    // G-code is written for a 3D FDM print; every other kind is written as a flat 2D page.
    const PrintDimensionMode dim = kind == StudioFormatKind::gcode ? PrintDimensionMode::d3FDM : PrintDimensionMode::d2Flat;
    formats_.writeInBackground(
        [kind, inputs, dim](const QString& p) {
            // The captured inputs are const inside the lambda, and useFullPhoto may change them,
            // so they are copied first.
            FormatInputs in = inputs;
            const QString note = FormatConversionHub::useFullPhoto(in, kind);
            FormatConversionHub::write(kind, in, p, dim);
            return note;
        },
        url->toLocalFile(), savedReport(kind));
}

std::function<void(const FormatsModel::Outcome&)> PrintLabModel::savedReport(StudioFormatKind kind) {
    // The model may be gone when the write finishes; the QPointer turns that into a no-op.
    QPointer<PrintLabModel> self(this);
    // Paper and layout are read now, so the report names the settings the file was written with,
    // e.g. "Saved <kind> · A4 · 1×1 · 52344 bytes".
    const QString paperName = paper.get(), layout = title(cellMode.get());
    return [self, kind, paperName, layout](const FormatsModel::Outcome& outcome) {
        if (!self) return;
        if (const QString* error = std::get_if<QString>(&outcome)) {
            self->message = *error;
            return;
        }
        const FormatsModel::Written& written = std::get<FormatsModel::Written>(outcome);
        self->message = QStringLiteral("Saved ") + title(kind) + QStringLiteral(" \u00B7 ") + paperName +
                        QStringLiteral(" \u00B7 ") + layout + QStringLiteral(" \u00B7 ") +
                        QString::number(written.bytes) + QStringLiteral(" bytes");
        // The hub's note, such as one from useFullPhoto, is added after the byte count.
        if (!written.note.isEmpty()) self->message = self->message.get() + QStringLiteral(" \u00B7 ") + written.note;
    };
}
