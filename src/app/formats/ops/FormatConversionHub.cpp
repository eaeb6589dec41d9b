#include "app/formats/ops/FormatConversionHub.h"

#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/MeshWriters.h"
#include "app/formats/ops/PictureWriters.h"
#include "app/formats/ops/SceneTextWriters.h"
#include "app/formats/ops/TriangleMesh.h"

namespace FormatConversionHub {

namespace {

using K = StudioFormatKind;

// The design page's vector writers live with the design module and are not
// part of this build yet; their kinds say so instead of writing anything.
[[noreturn]] void vectorWriter(K kind) {
    throw FormatHubError(QStringLiteral("LaserExport"), 100,
                         title(kind) + QStringLiteral(" export of the design page is not available yet"));
}

}  // namespace

bool isLaserKind(StudioFormatKind kind) {
    switch (kind) {
    case K::svg: case K::dxf: case K::eps: case K::ai: case K::dxlx: case K::csvCuts: return true;
    default: return false;
    }
}

void write(StudioFormatKind kind, const FormatInputs& in, const QString& path, PrintDimensionMode dimension) {
    switch (kind) {
    case K::jpeg: case K::tiff: case K::gif: case K::bmp: case K::heic: case K::webp:
        PictureWriters::writeRaster(in.preview, kind, path);
        return;
    case K::png:
        if (in.preview && !in.preview->isNull()) {
            try {
                PictureWriters::writeRaster(in.preview, K::png, path);
                return;
            } catch (const FormatHubError& e) {
                if (e.domain != QLatin1String("FormatHub")) throw;  // a failed write stays a failure
            }
        }
        vectorWriter(kind);
    case K::psdProxy: PictureWriters::writePSDProxy(in.preview, in.design, path); return;
    case K::pdf: case K::pdfX:
        if (in.preview && !in.preview->isNull()) {
            PictureWriters::writePhotoPDF(*in.preview, path);
            return;
        }
        vectorWriter(kind);
    case K::svg: case K::dxf: case K::eps: case K::ai: case K::dxlx: case K::csvCuts: vectorWriter(kind);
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
