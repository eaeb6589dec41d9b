#pragma once
// The mesh files: binary STL, OBJ, ASCII PLY, AMF and the 3MF package.
// Triangles are written in their order and winding, the indexed formats with
// the mesh's shared corners; coordinates as the shortest text that reads
// back as the same float. Every write replaces the
// destination atomically; failures throw FormatHubError.

#include "app/formats/model/StudioFormats.h"
#include "app/formats/ops/TriangleMesh.h"

#include <QByteArray>
#include <QString>

namespace MeshWriters {

QByteArray stlBytes(const TriangleMesh& mesh);
QByteArray objText(const TriangleMesh& mesh);
QByteArray plyText(const TriangleMesh& mesh);
QByteArray amfText(const TriangleMesh& mesh);
// The model part of a 3MF package.
QByteArray threeMFModel(const TriangleMesh& mesh, PrintDimensionMode dimension);
// The whole package: content types, the root relationship and the model.
QByteArray threeMFPackage(const TriangleMesh& mesh, PrintDimensionMode dimension);

void writeSTL(const TriangleMesh& mesh, const QString& path);
void writeOBJ(const TriangleMesh& mesh, const QString& path);
void writePLY(const TriangleMesh& mesh, const QString& path);
void writeAMF(const TriangleMesh& mesh, const QString& path);
void write3MF(const TriangleMesh& mesh, const QString& path, PrintDimensionMode dimension);

// Replaces the file at `path` with `data` in one step; throws FormatHubError.
void writeWhole(const QString& path, const QByteArray& data);

}  // namespace MeshWriters
