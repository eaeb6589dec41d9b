/*
 * Runs the formats module's export actions. Each may fill an empty scene or page with the battery
 * tray, asks a save panel for a file, takes the work as FormatInputs and hands the write to a
 * worker through writeInBackground; rasterizing a PDF page goes instead to a JobQueue made on
 * first use. Outcomes come back as Written or an error text and are applied on the main thread to
 * message, lastBytes and selected. Each action, cancelled ones included, bumps generation_ first,
 * and an outcome whose generation is no longer current is dropped, so only the latest action
 * writes the status line. pending_ counts writes in flight for isWriting.
 */
#include "app/formats/ops/FormatsModel.h"

#include "app/design/ops/DesignViewModel.h"
#include "app/editor/output/LayeredPhoto.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "platform/codecs/ImageDecoder.h"
#include "app/formats/ops/FlattenActions.h"
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/PictureWriters.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "app/core/ReplaceWorkQuestion.h"
#include "platform/tasks/JobQueue.h"
#include "platform/tasks/WorkExecutor.h"

#include <QFileInfo>
#include <QPointer>
#include <QStringList>

namespace {

using K = StudioFormatKind;

// The kinds read from the design page; prepareForExport flattens the tray onto an empty page for
// them.
bool isDesignKind(K k) {
    switch (k) {
    case K::png: case K::svg: case K::dxf: case K::pdf: case K::eps: case K::ai: case K::dxlx: case K::pdfX:
    case K::csvCuts: return true;
    default: return false;
    }
}

// The kinds read from the 3D scene; an empty scene gets the battery tray before they are written.
bool isSceneKind(K k) {
    switch (k) {
    case K::stl: case K::obj: case K::threemf: case K::ply: case K::amf: case K::gcode: case K::threedmfAlias:
        return true;
    default: return false;
    }
}

// Takes the editor's preview out of its published value; with no photo open it gives nullopt,
// which also picks the design-page wording in saveTitle.
std::optional<QImage> previewOf(const ImageEditorViewModel& editor) {
    const OptionalBitmap& p = editor.previewImage.get();
    if (!p) return std::nullopt;
    return *p;
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// The photo as File ▸ Export… writes it, its visible image and text layers
// drawn in: full size, composed on whichever thread calls.
std::function<QImage()> fullPhotoOf(const ImageEditorViewModel& editor) {
    std::optional<LayeredPhoto> layered = LayeredPhoto::of(editor);
    // An empty function when LayeredPhoto::of gives nothing; callers test it before calling, as
    // exportPhotoPDF does.
    if (!layered) return {};
    // The layers are moved and the processor copied into the closure, so the closure itself does
    // not refer to editor when the worker runs it later.
    return [layered = std::move(*layered), processor = editor.processor] {
        return processor.makeCGImage(layered.composed(), codecs::kMaxImageSide);
    };
}

// Appends a non-empty note after a middle dot: ("Wrote PNG", "3000 px") gives "Wrote PNG · 3000
// px"; an empty note leaves the text as it is.
QString withNote(const QString& text, const QString& note) {
    return note.isEmpty() ? text : text + QStringLiteral(" \u00B7 ") + note;
}

}  // namespace

// A path that is missing, a directory or unreadable reports 0, so the status line shows 0 bytes
// instead of failing.
qint64 writtenFileSize(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() ? info.size() : 0;
}

// With no executor given, WorkExecutor::standard() is used; the reference is stored, so the
// executor must outlive this object.
FormatsModel::FormatsModel(FormatSources sources, Panels panels, QObject* parent, WorkExecutor* executor)
    : ObservableObject(parent), sources_(sources), panels_(std::move(panels)),
      executor_(executor ? *executor : WorkExecutor::standard()) {}

FormatsModel::~FormatsModel() = default;  // the queue goes first: its installs capture this

// Takes the scene and the page as they are now; only the full-size photo stays a recipe, rendered
// later by the writing worker.
FormatInputs FormatsModel::snapshot() const {
    return {sources_.studio.document.get(), sources_.design.document(), previewOf(sources_.editor),
            fullPhotoOf(sources_.editor)};
}

// Fills what the kind reads when it is empty. A design kind on an empty page flattens the battery
// tray onto it, building the tray first only when the scene is empty too; a scene kind on an empty
// scene builds the tray. A page or scene that holds objects is left as it is.
void FormatsModel::prepareForExport(K kind) {
    Studio3DViewModel& studio = sources_.studio;
    if (isDesignKind(kind) && sources_.design.document().objects.empty()) {
        // The user's scene is kept: the cut sheet needs only the tray's numbers.
        if (studio.document->objects.empty()) studio.buildBatteryTray();
        FlattenActions::flattenBatteryLaserToDesign(studio, sources_.design);
    } else if (isSceneKind(kind) && studio.document->objects.empty()) {
        studio.buildBatteryTray();
    }
}

// Names what the file is made from: (pdf, photo open) gives "Export photo as " followed by
// title(pdf), while (pdf, no photo) names the design page instead.
QString FormatsModel::saveTitle(K kind, bool photo) {
    QString source;
    switch (kind) {
    case K::jpeg: case K::heic: case K::tiff: case K::gif: case K::webp: case K::bmp:
        source = QStringLiteral("photo");
        break;
    case K::png: case K::pdf: case K::pdfX:
        source = photo ? QStringLiteral("photo") : QStringLiteral("design page");
        break;
    case K::psdProxy: source = QStringLiteral("photo and design page"); break;
    case K::svg: case K::dxf: case K::eps: case K::ai: case K::dxlx: case K::csvCuts:
        source = QStringLiteral("design page");
        break;
    case K::stl: case K::obj: case K::threemf: case K::ply: case K::amf: case K::gcode: case K::threedmfAlias:
        source = QStringLiteral("3D scene");
        break;
    case K::txt: case K::jsonScene: source = QStringLiteral("3D scene and design page"); break;
    }
    return QStringLiteral("Export ") + source + QStringLiteral(" as ") + title(kind);
}

void FormatsModel::pickAndExport(K kind) {
    selected = kind;
    exportKind(kind);
}

// Raises pending_ and notifies before the work starts, so isWriting is true at once; the matching
// decrement happens in the delivery, and only while this object still exists.
void FormatsModel::writeInBackground(std::function<QString(const QString&)> write, const QString& path,
                                     std::function<void(const Outcome&)> done) {
    ++pending_;
    notifyChanged();
    // A QPointer rather than this: the delivery checks it and returns without effect once the
    // model is gone, so done is not run on a destroyed model.
    QPointer<FormatsModel> self(this);
    executor_.run(this, [self, write = std::move(write), path, done = std::move(done)]() -> WorkExecutor::Delivery {
        Outcome outcome;
        // Exceptions from write become the error arm of Outcome, a FormatHubError by its status
        // text and any other std::exception by what(); after a write that returned, the size is
        // read back from disk.
        try {
            const QString note = write(path);
            outcome = Written{writtenFileSize(path), note};
        } catch (const FormatHubError& e) {
            outcome = e.statusText();
        } catch (const std::exception& e) {
            outcome = QString::fromStdString(e.what());
        }
        // Delivered on the main thread only while this object lives.
        return [self, outcome, done] {
            if (!self) return;
            --self->pending_;
            done(outcome);
            self->notifyChanged();
        };
    });
}

// The tray built by prepareForExport stays even when the panel is cancelled. No panel set, or a
// cancelled one, ends with "Save cancelled" after bumping generation_, so an earlier write still
// running cannot overwrite that message.
void FormatsModel::exportKind(K kind) {
    prepareForExport(kind);
    const std::optional<QUrl> url =
        panels_.save ? panels_.save(QStringLiteral("export.") + StudioFormats::fileExtension(kind),
                                    StudioFormats::contentType(kind),
                                    saveTitle(kind, previewOf(sources_.editor).has_value()))
                     : std::nullopt;
    if (!url) {
        ++generation_;
        message = QStringLiteral("Save cancelled");
        return;
    }
    // The bytes are the kind asked for; the name says so.
    const QString path = StudioFormats::pathNamedFor(kind, url->toLocalFile());
    // The dimension and the inputs are taken at this moment, so edits made while the worker writes
    // do not reach the file.
    const PrintDimensionMode dim = dimension.get();
    const FormatInputs inputs = snapshot();
    const quint64 generation = ++generation_;
    writeInBackground(
        [kind, inputs, dim](const QString& p) {
            // The captured inputs are const inside this lambda, so the hub gets a copy it may
            // change.
            FormatInputs in = inputs;
            const QString note = FormatConversionHub::useFullPhoto(in, kind);
            FormatConversionHub::write(kind, in, p, dim);
            return note;
        },
        path,
                      [this, kind, dim, path, generation](const Outcome& outcome) {
                          if (generation != generation_) return;  // a later action owns the status line
                          if (const QString* error = std::get_if<QString>(&outcome)) {
                              message = *error;
                              return;
                          }
                          const Written& written = std::get<Written>(outcome);
                          lastBytes = written.bytes;
                          // For example, an STL of 25 triangles written to tray.stl reads "Wrote "
                          // + title + " · " + the dimension's raw value + " → tray.stl (1334
                          // bytes)", with the hub's note added after another dot.
                          message = withNote(QStringLiteral("Wrote ") + title(kind) + QStringLiteral(" \u00B7 ") +
                                                 rawValue(dim) + QStringLiteral(" \u2192 ") + fileName(path) +
                                                 QStringLiteral(" (") + QString::number(lastBytes.get()) +
                                                 QStringLiteral(" bytes)"),
                                             written.note);
                      });
}

// Lists only what would be lost: the page when page is set and it holds objects, the scene when
// scene is set and objectsAtRisk is above zero. With nothing at risk it returns true without
// asking; otherwise ReplaceWorkQuestion::mayReplace decides, with the parts joined by " and ".
bool FormatsModel::mayReplaceWork(const FormatSources& sources, bool page, bool scene) {
    using ReplaceWorkQuestion::countOf;
    const QString objects = QStringLiteral("object"), many = QStringLiteral("objects");
    QStringList lost;
    if (const int n = int(sources.design.document().objects.size()); page && n > 0)
        lost << QStringLiteral("the design page (") + countOf(n, objects, many) + QLatin1Char(')');
    if (const int n = sources.studio.objectsAtRisk(); scene && n > 0)
        lost << QStringLiteral("the 3D scene (") + countOf(n, objects, many) + QLatin1Char(')');
    if (lost.isEmpty()) return true;
    return ReplaceWorkQuestion::mayReplace(
        {QStringLiteral("Replace your work?"),
         QStringLiteral("This replaces ") + lost.join(QStringLiteral(" and ")) + QStringLiteral(" with the battery tray."),
         QStringLiteral("Replace")});
}

// A refusal leaves the scene untouched and only sets the status. Consent sets the tray's cell kind
// before buildBatteryTray runs, then exports STL the same way a tile click does.
void FormatsModel::buildAATrayThenExportSTL() {
    if (!mayReplaceWork(sources_, false, true)) {
        ++generation_;
        message = keptWorkMessage();
        return;
    }
    sources_.studio.document.mutate([](Studio3DDocument& d) { d.tray.cell = BatteryCellKind::aa; });
    sources_.studio.buildBatteryTray();
    selected = K::stl;
    exportKind(K::stl);
}

void FormatsModel::flattenTrayThenExportSVG() {
    // Both page and scene are asked about, since building replaces the scene and flattening
    // replaces the page.
    if (!mayReplaceWork(sources_, true, true)) {
        ++generation_;
        message = keptWorkMessage();
        return;
    }
    sources_.studio.buildBatteryTray();
    FlattenActions::flattenBatteryLaserToDesign(sources_.studio, sources_.design);
    selected = K::svg;
    exportKind(K::svg);
}

// Needs an open photo: without a preview no panel opens and the status says so.
void FormatsModel::exportPhotoPDF() {
    const std::optional<QImage> preview = previewOf(sources_.editor);
    if (!preview) {
        ++generation_;
        message = QStringLiteral("Open a photo first");
        return;
    }
    const std::optional<QUrl> url =
        panels_.save ? panels_.save(QStringLiteral("photo.pdf"), QStringLiteral("application/pdf"),
                                    QStringLiteral("Export photo as PDF"))
                     : std::nullopt;
    if (!url) {
        ++generation_;
        message = QStringLiteral("Save cancelled");
        return;
    }
    const QString path = StudioFormats::pathNamedFor(K::pdf, url->toLocalFile());
    const QImage image = *preview;
    // The full-size recipe is taken here but composed on the worker; when it is empty or yields a
    // null image, the preview is written instead.
    const std::function<QImage()> full = fullPhotoOf(sources_.editor);
    const quint64 generation = ++generation_;
    writeInBackground(
        [image, full](const QString& p) {
            const QImage photo = full ? full() : QImage();
            PictureWriters::writePhotoPDF(photo.isNull() ? image : photo, p);
            return QString();
        },
        path,
                      [this, path, generation](const Outcome& outcome) {
                          if (generation != generation_) return;
                          if (const QString* error = std::get_if<QString>(&outcome)) {
                              message = *error;
                              return;
                          }
                          lastBytes = std::get<Written>(outcome).bytes;
                          // selected moves to PDF only after a successful write.
                          selected = K::pdf;
                          message = QStringLiteral("Wrote photo PDF \u2192 ") + fileName(path) + QStringLiteral(" (") +
                                    QString::number(lastBytes.get()) + QStringLiteral(" bytes)");
                      });
}

// Two panels run in turn: first the PDF to read, which must be a local file, then the output. The
// suggested output name is the PDF's complete base name with the new extension, so "plans.v2.pdf"
// suggests "plans.v2.png".
void FormatsModel::rasterizePDF(bool asJPEG) {
    const std::optional<QUrl> source = panels_.openPDF ? panels_.openPDF() : std::nullopt;
    if (!source || !source->isLocalFile()) {
        ++generation_;
        message = QStringLiteral("PDF open cancelled");
        return;
    }
    const QString ext = asJPEG ? QStringLiteral("jpg") : QStringLiteral("png");
    const QString type = asJPEG ? QStringLiteral("image/jpeg") : QStringLiteral("image/png");
    const QString sourcePath = source->toLocalFile();
    const std::optional<QUrl> url =
        panels_.save ? panels_.save(QFileInfo(sourcePath).completeBaseName() + QLatin1Char('.') + ext, type,
                                    asJPEG ? QStringLiteral("Save PDF page as JPEG") : QStringLiteral("Save PDF page as PNG"))
                     : std::nullopt;
    if (!url) {
        ++generation_;
        message = QStringLiteral("Save cancelled");
        return;
    }
    const QString path = StudioFormats::pathNamedFor(asJPEG ? K::jpeg : K::png, url->toLocalFile());
    const quint64 generation = ++generation_;
    // A large page takes a while: a job the status line shows, with Cancel.
    JobQueue::Job job;
    job.name = QStringLiteral("PDF page");
    job.text = QStringLiteral("Drawing the PDF page\u2026");
    // begin only builds the work. The work returns an Install closure that sets the status
    // afterwards and checks generation_ like the other deliveries.
    job.begin = [this, sourcePath, path, asJPEG, generation]() -> std::optional<JobQueue::Started> {
        JobQueue::Started started;
        started.work = [this, sourcePath, path, asJPEG, generation](JobProgress& progress) -> JobQueue::Install {
            Outcome outcome;
            try {
                PictureWriters::writeRasterizedPDF(sourcePath, path, asJPEG, 0, &progress);
                outcome = Written{writtenFileSize(path), {}};
            } catch (const JobCancelled&) {
                throw;
            } catch (const FormatHubError& e) {
                outcome = e.statusText();
            } catch (const std::exception& e) {
                outcome = QString::fromStdString(e.what());
            }
            return [this, outcome, path, asJPEG, generation] {
                if (generation != generation_) return;
                if (const QString* error = std::get_if<QString>(&outcome)) {
                    message = *error;
                    return;
                }
                lastBytes = std::get<Written>(outcome).bytes;
                selected = asJPEG ? K::jpeg : K::png;
                message = QStringLiteral("Rasterized PDF page \u2192 ") + fileName(path) + QStringLiteral(" (") +
                          QString::number(lastBytes.get()) + QStringLiteral(" bytes)");
            };
        };
        return started;
    };
    // Lowers pending_ whatever the outcome. A cancel writes its own status only when no later
    // action has started.
    job.finished = [this, generation](JobQueue::Outcome outcome) {
        --pending_;
        if (outcome == JobQueue::Outcome::cancelled && generation == generation_)
            message = QStringLiteral("PDF page cancelled \u00B7 no file was written");
        notifyChanged();
    };
    // pending_ rises only once the job is fully built, just before enqueue; the job's text shows
    // until the queue or the install replaces it.
    ++pending_;
    message = job.text;
    pdfJobs().enqueue(std::move(job));
}

// Made on first use with the model's executor and the system clock; the queue's status callback
// writes straight into message.
JobQueue& FormatsModel::pdfJobs() {
    if (!pdfJobs_)
        pdfJobs_ = std::make_unique<JobQueue>(executor_, Clock::system(), [this](const QString& status) { message = status; });
    return *pdfJobs_;
}

// sources is a struct of references, so the tray built and the page flattened here change the live
// studio and design. The hub's note is discarded and errors reach the caller.
qint64 FormatsModel::exportForAudit(K kind, FormatSources sources, const QString& path, PrintDimensionMode dimension) {
    if (sources.studio.document->objects.empty()) sources.studio.buildBatteryTray();
    if (sources.design.document().objects.empty())
        FlattenActions::flattenBatteryLaserToDesign(sources.studio, sources.design);
    FormatInputs inputs{sources.studio.document.get(), sources.design.document(), previewOf(sources.editor),
                        fullPhotoOf(sources.editor)};
    FormatConversionHub::useFullPhoto(inputs, kind);
    FormatConversionHub::write(kind, inputs, path, dimension);
    return writtenFileSize(path);
}
