#include "app/formats/ops/FormatsModel.h"

#include "app/design/ops/DesignViewModel.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/formats/ops/FlattenActions.h"
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/PictureWriters.h"
#include "app/studio3d/ops/Studio3DViewModel.h"
#include "platform/tasks/WorkExecutor.h"

#include <QFileInfo>
#include <QPointer>

namespace {

using K = StudioFormatKind;

bool isDesignKind(K k) {
    switch (k) {
    case K::png: case K::svg: case K::dxf: case K::pdf: case K::eps: case K::ai: case K::dxlx: case K::pdfX:
    case K::csvCuts: return true;
    default: return false;
    }
}

bool isSceneKind(K k) {
    switch (k) {
    case K::stl: case K::obj: case K::threemf: case K::ply: case K::amf: case K::gcode: case K::threedmfAlias:
        return true;
    default: return false;
    }
}

std::optional<QImage> previewOf(const ImageEditorViewModel& editor) {
    const OptionalBitmap& p = editor.previewImage.get();
    if (!p) return std::nullopt;
    return *p;
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

qint64 writtenFileSize(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() ? info.size() : 0;
}

FormatsModel::FormatsModel(FormatSources sources, Panels panels, QObject* parent, WorkExecutor* executor)
    : ObservableObject(parent), sources_(sources), panels_(std::move(panels)),
      executor_(executor ? *executor : WorkExecutor::standard()) {}

FormatsModel::~FormatsModel() = default;

FormatInputs FormatsModel::snapshot() const {
    return {sources_.studio.document.get(), sources_.design.document(), previewOf(sources_.editor)};
}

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

void FormatsModel::pickAndExport(K kind) {
    selected = kind;
    exportKind(kind);
}

void FormatsModel::writeInBackground(std::function<void(const QString&)> write, const QString& path,
                                     std::function<void(const Outcome&)> done) {
    ++pending_;
    notifyChanged();
    QPointer<FormatsModel> self(this);
    executor_.run(this, [self, write = std::move(write), path, done = std::move(done)]() -> WorkExecutor::Delivery {
        Outcome outcome;
        try {
            write(path);
            outcome = writtenFileSize(path);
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

void FormatsModel::exportKind(K kind) {
    prepareForExport(kind);
    const std::optional<QUrl> url =
        panels_.save ? panels_.save(QStringLiteral("export.") + StudioFormats::fileExtension(kind),
                                    StudioFormats::contentType(kind))
                     : std::nullopt;
    if (!url) {
        ++generation_;
        message = QStringLiteral("Save cancelled");
        return;
    }
    const QString path = url->toLocalFile();
    const PrintDimensionMode dim = dimension.get();
    const FormatInputs inputs = snapshot();
    const quint64 generation = ++generation_;
    writeInBackground([kind, inputs, dim](const QString& p) { FormatConversionHub::write(kind, inputs, p, dim); }, path,
                      [this, kind, dim, path, generation](const Outcome& outcome) {
                          if (generation != generation_) return;  // a later action owns the status line
                          if (const QString* error = std::get_if<QString>(&outcome)) {
                              message = *error;
                              return;
                          }
                          lastBytes = std::get<qint64>(outcome);
                          message = QStringLiteral("Wrote ") + title(kind) + QStringLiteral(" \u00B7 ") + rawValue(dim) +
                                    QStringLiteral(" \u2192 ") + fileName(path) + QStringLiteral(" (") +
                                    QString::number(lastBytes.get()) + QStringLiteral(" bytes)");
                      });
}

void FormatsModel::buildAATrayThenExportSTL() {
    sources_.studio.document.mutate([](Studio3DDocument& d) { d.tray.cell = BatteryCellKind::aa; });
    sources_.studio.buildBatteryTray();
    selected = K::stl;
    exportKind(K::stl);
}

void FormatsModel::flattenTrayThenExportSVG() {
    sources_.studio.buildBatteryTray();
    FlattenActions::flattenBatteryLaserToDesign(sources_.studio, sources_.design);
    selected = K::svg;
    exportKind(K::svg);
}

void FormatsModel::exportPhotoPDF() {
    const std::optional<QImage> preview = previewOf(sources_.editor);
    if (!preview) {
        ++generation_;
        message = QStringLiteral("Open a photo first");
        return;
    }
    const std::optional<QUrl> url =
        panels_.save ? panels_.save(QStringLiteral("photo.pdf"), QStringLiteral("application/pdf")) : std::nullopt;
    if (!url) {
        ++generation_;
        message = QStringLiteral("Save cancelled");
        return;
    }
    const QString path = url->toLocalFile();
    const QImage image = *preview;
    const quint64 generation = ++generation_;
    writeInBackground([image](const QString& p) { PictureWriters::writePhotoPDF(image, p); }, path,
                      [this, path, generation](const Outcome& outcome) {
                          if (generation != generation_) return;
                          if (const QString* error = std::get_if<QString>(&outcome)) {
                              message = *error;
                              return;
                          }
                          lastBytes = std::get<qint64>(outcome);
                          selected = K::pdf;
                          message = QStringLiteral("Wrote photo PDF \u2192 ") + fileName(path) + QStringLiteral(" (") +
                                    QString::number(lastBytes.get()) + QStringLiteral(" bytes)");
                      });
}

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
        panels_.save ? panels_.save(QFileInfo(sourcePath).completeBaseName() + QLatin1Char('.') + ext, type)
                     : std::nullopt;
    if (!url) {
        ++generation_;
        message = QStringLiteral("Save cancelled");
        return;
    }
    const QString path = url->toLocalFile();
    const quint64 generation = ++generation_;
    writeInBackground(
        [sourcePath, asJPEG](const QString& p) { PictureWriters::writeRasterizedPDF(sourcePath, p, asJPEG, 0); }, path,
        [this, path, asJPEG, generation](const Outcome& outcome) {
            if (generation != generation_) return;
            if (const QString* error = std::get_if<QString>(&outcome)) {
                message = *error;
                return;
            }
            lastBytes = std::get<qint64>(outcome);
            selected = asJPEG ? K::jpeg : K::png;
            message = QStringLiteral("Rasterized PDF page \u2192 ") + fileName(path) + QStringLiteral(" (") +
                      QString::number(lastBytes.get()) + QStringLiteral(" bytes)");
        });
}

qint64 FormatsModel::exportForAudit(K kind, FormatSources sources, const QString& path, PrintDimensionMode dimension) {
    if (sources.studio.document->objects.empty()) sources.studio.buildBatteryTray();
    if (sources.design.document().objects.empty())
        FlattenActions::flattenBatteryLaserToDesign(sources.studio, sources.design);
    const FormatInputs inputs{sources.studio.document.get(), sources.design.document(), previewOf(sources.editor)};
    FormatConversionHub::write(kind, inputs, path, dimension);
    return writtenFileSize(path);
}
