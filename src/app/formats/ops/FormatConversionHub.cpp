/*
 * Routes a write for one output kind to the writer that produces it. Photo kinds read the preview,
 * and vector kinds send the design page through the laser writer. Mesh kinds use a mesh built from
 * the scene, and text kinds read the scene and design together. useFullPhoto, called before write
 * on the writing worker, can swap the preview for the full-size render. Laser writer errors are
 * rethrown as FormatHubError in the "LaserExport" domain.
 */
#include "app/formats/ops/FormatConversionHub.h"

#include "app/design/export/LaserExportManager.h"
#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/MeshWriters.h"
#include "app/formats/ops/PdfXMarks.h"
#include "app/formats/ops/PictureWriters.h"
#include "app/formats/ops/SceneTextWriters.h"
#include "app/formats/ops/TriangleMesh.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace FormatConversionHub {

namespace {

using K = StudioFormatKind;

LaserExportManager::Format laserFormat(K kind) {
    using F = LaserExportManager::Format;
    switch (kind) {
    case K::svg: return F::svg;
    case K::dxf: return F::dxf;
    case K::eps: return F::eps;
    case K::ai: return F::ai;
    case K::dxlx: return F::dxlx;
    case K::csvCuts: return F::csv;
    case K::png: return F::png;
    // PDF, and every kind without a laser format of its own (pdfX among them), maps to the PDF
    // writer.
    default: return F::pdf;
    }
}

// The design page through the laser writer of the same name.
void vectorWriter(K kind, const VectorDocument& design, const QString& path) {
    try {
        LaserExportManager::exportDocument(design, laserFormat(kind), path);
    } catch (const LaserExportError& e) {
        throw FormatHubError(QStringLiteral("LaserExport"), e.code(), e.description());
    }
}

// The PDF the pdf kind would write, marked as a PDF/X print file. A print
// file takes no transparency: a photo with an alpha channel lies on white,
// as it would on paper.
QByteArray pdfXBytes(const FormatInputs& in, const QString& path) {
    QByteArray pdf;
    if (in.preview && !in.preview->isNull()) {
        QImage photo = *in.preview;
        if (photo.hasAlphaChannel()) {
            QImage onWhite(photo.size(), QImage::Format_RGB32);
            onWhite.fill(Qt::white);
            QPainter painter(&onWhite);
            painter.drawImage(0, 0, photo);
            // Ending the painter finishes its drawing before the image is copied out.
            painter.end();
            photo = onWhite;
        }
        pdf = PictureWriters::photoPDFBytes(photo);
    } else {
        try {
            pdf = LaserExportManager::render(in.design, LaserExportManager::Format::pdf);
        } catch (const LaserExportError& e) {
            throw FormatHubError(QStringLiteral("LaserExport"), e.code(), e.description());
        }
    }
    // The mark takes the file name without its extension, so "print.pdf" gives "print".
    return PdfXMarks::marked(pdf, QFileInfo(path).completeBaseName());
}

}  // namespace

bool writesPhoto(StudioFormatKind kind) {
    switch (kind) {
    case K::jpeg: case K::png: case K::heic: case K::tiff: case K::gif: case K::webp: case K::bmp: case K::psdProxy:
    case K::pdf: case K::pdfX:
        return true;
    default: return false;
    }
}

int maxPhotoSide(StudioFormatKind kind) { return kind == K::webp ? 16383 : 0; }

QString useFullPhoto(FormatInputs& in, StudioFormatKind kind) {
    // Nothing changes when there is no renderer, no open photo, or a kind that does not write the
    // photo.
    if (!in.fullPhoto || !in.preview || !writesPhoto(kind)) return {};
    QImage photo = in.fullPhoto();
    if (photo.isNull()) return {};  // the preview stays: a failed render is no reason to write nothing
    const int limit = maxPhotoSide(kind);
    QString note;
    // Only WebP has a limit. A 32766 × 3000 render is fitted into 16383 × 1500, keeping its
    // proportions, and the note reports those sizes.
    if (limit > 0 && std::max(photo.width(), photo.height()) > limit) {
        photo = photo.scaled(QSize(limit, limit), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        note = QStringLiteral("written at %1 \u00D7 %2 px, %3 takes at most %4 pixels a side")
                   .arg(photo.width())
                   .arg(photo.height())
                   .arg(title(kind))
                   .arg(limit);
    }
    in.preview = std::move(photo);
    return note;
}

void write(StudioFormatKind kind, const FormatInputs& in, const QString& path, PrintDimensionMode dimension) {
    switch (kind) {
    case K::jpeg: case K::tiff: case K::gif: case K::bmp: case K::heic: case K::webp:
        PictureWriters::writeRaster(in.preview, kind, path);
        return;
    case K::png:
        // With a photo open, PNG writes the photo; an error in the "FormatHub" domain sends it on
        // to the design page's PNG instead. With no photo, the design page is written.
        if (in.preview && !in.preview->isNull()) {
            try {
                PictureWriters::writeRaster(in.preview, K::png, path);
                return;
            } catch (const FormatHubError& e) {
                if (e.domain != QLatin1String("FormatHub")) throw;  // a failed write stays a failure
            }
        }
        vectorWriter(kind, in.design, path);
        return;
    case K::psdProxy: PictureWriters::writePSDProxy(in.preview, in.design, path); return;
    case K::pdfX: MeshWriters::writeWhole(path, pdfXBytes(in, path)); return;
    case K::pdf:
        // PDF likewise writes the photo when one is open and otherwise renders the design page.
        if (in.preview && !in.preview->isNull()) {
            PictureWriters::writePhotoPDF(*in.preview, path);
            return;
        }
        vectorWriter(kind, in.design, path);
        return;
    case K::svg: case K::dxf: case K::eps: case K::ai: case K::dxlx: case K::csvCuts:
        vectorWriter(kind, in.design, path);
        return;
    // Each mesh kind builds its mesh from the scene again. Only 3MF and its alias, G-code and the
    // text kinds take the dimension mode.
    case K::stl: MeshWriters::writeSTL(MeshBuilder::mesh(in.scene), path); return;
    case K::obj: MeshWriters::writeOBJ(MeshBuilder::mesh(in.scene), path); return;
    case K::ply: MeshWriters::writePLY(MeshBuilder::mesh(in.scene), path); return;
    case K::amf: MeshWriters::writeAMF(MeshBuilder::mesh(in.scene), path); return;
    case K::threemf: case K::threedmfAlias: MeshWriters::write3MF(MeshBuilder::mesh(in.scene), path, dimension); return;
    case K::gcode: MeshWriters::writeWhole(path, SceneTextWriters::gcodeText(in.scene, dimension)); return;
    case K::txt: MeshWriters::writeWhole(path, SceneTextWriters::reportText(in.scene, in.design, dimension)); return;
    case K::jsonScene: MeshWriters::writeWhole(path, SceneTextWriters::jsonScene(in.scene, in.design, dimension)); return;
    }
}

}  // namespace FormatConversionHub
