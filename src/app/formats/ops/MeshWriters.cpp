/*
 * Turns a TriangleMesh into the bytes of five mesh formats and writes them. Each text or bytes
 * function builds the whole file in memory, and each write function hands it to writeWhole, which
 * uses FileOps::writeFileAtomically and turns its failure text into FormatHubError::file. Floats
 * go through NumberText::shortest and indices through QByteArray::number; OBJ counts corners from
 * 1, while PLY, AMF and 3MF count from 0. The 3MF path zips three parts, and only the model part
 * depends on the mesh and the print dimension.
 */
#include "app/formats/ops/MeshWriters.h"

#include "app/core/NumberText.h"
#include "app/formats/ops/FormatHubError.h"
#include "platform/codecs/ZipPackage.h"
#include "platform/system/FileOps.h"

#include <QtEndian>

#include <cstring>

namespace MeshWriters {

namespace {

// Two overloads: a float as NumberText's shortest text, a count or index as plain decimal; the
// qsizetype casts at the call sites pick the integer one.
QByteArray num(float v) { return NumberText::shortest(v).toLatin1(); }
QByteArray num(qsizetype v) { return QByteArray::number(qint64(v)); }

// Copies the float's bits into an integer, stores them little-endian at p, then moves p on by 4;
// memcpy avoids reading a float through an integer pointer.
void putFloat(char*& p, float v) {
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian(bits, p);
    p += 4;
}

}  // namespace

// Throws FormatHubError::file with the sentence FileOps filled in when the write fails; success
// returns nothing.
void writeWhole(const QString& path, const QByteArray& data) {
    QString error;
    if (!FileOps::writeFileAtomically(path, data, &error)) throw FormatHubError::file(error);
}

// Binary STL in one zero-filled buffer: an 80-byte header left zero, a 32-bit little-endian
// triangle count, then 50 bytes per triangle, that is the normal and three corners as 12 floats
// plus 2 zero attribute bytes. Two triangles give 84 + 100 = 184 bytes.
QByteArray stlBytes(const TriangleMesh& mesh) {
    QByteArray out(84 + 50 * qsizetype(mesh.size()), '\0');
    char* p = out.data() + 80;
    qToLittleEndian(quint32(mesh.size()), p);
    p += 4;
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        const Triangle t = mesh.triangle(i);
        // The normal comes from MeshBuilder::normal of the corners, not from stored data, so it
        // follows the triangle's winding.
        const MeshPoint n = MeshBuilder::normal(t);
        for (const MeshPoint& v : {n, t.a, t.b, t.c}) {
            putFloat(p, v.x);
            putFloat(p, v.y);
            putFloat(p, v.z);
        }
        p += 2;  // attribute byte count 0
    }
    return out;
}

// Writes every vertex line, then one face line per triangle with indices shifted to OBJ's 1-based
// numbering: triangle {0, 1, 2} becomes "f 1 2 3".
QByteArray objText(const TriangleMesh& mesh) {
    QByteArray out = QByteArray("# Quilmar Studio OBJ \xC2\xB7 units=mm\n");
    for (const MeshPoint& v : mesh.vertices) out += "v " + num(v.x) + ' ' + num(v.y) + ' ' + num(v.z) + '\n';
    for (const auto& t : mesh.triangles)
        out += "f " + num(qsizetype(t[0]) + 1) + ' ' + num(qsizetype(t[1]) + 1) + ' ' + num(qsizetype(t[2]) + 1) + '\n';
    return out;
}

// The header states the vertex and face counts, which the lines that follow must match; each face
// line leads with 3, its corner count, and keeps 0-based indices, so {0, 1, 2} becomes "3 0 1 2".
QByteArray plyText(const TriangleMesh& mesh) {
    QByteArray out = "ply\nformat ascii 1.0\ncomment Quilmar Studio \xC2\xB7 mm\nelement vertex " +
                     num(qsizetype(mesh.vertices.size())) +
                     "\nproperty float x\nproperty float y\nproperty float z\nelement face " + num(qsizetype(mesh.size())) +
                     "\nproperty list uchar int vertex_indices\nend_header\n";
    for (const MeshPoint& v : mesh.vertices) out += num(v.x) + ' ' + num(v.y) + ' ' + num(v.z) + '\n';
    for (const auto& t : mesh.triangles)
        out += "3 " + num(qsizetype(t[0])) + ' ' + num(qsizetype(t[1])) + ' ' + num(qsizetype(t[2])) + '\n';
    return out;
}

// One object with a single volume holding every triangle; v1 to v3 index the vertex list from 0,
// in the order the vertices are written.
QByteArray amfText(const TriangleMesh& mesh) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf unit=\"millimeter\">\n"
                     "  <metadata type=\"name\">Quilmar Studio</metadata>\n  <object id=\"1\"><mesh><vertices>";
    for (const MeshPoint& v : mesh.vertices)
        out += "<vertex><coordinates><x>" + num(v.x) + "</x><y>" + num(v.y) + "</y><z>" + num(v.z) +
               "</z></coordinates></vertex>";
    out += "</vertices><volume>";
    for (const auto& t : mesh.triangles)
        out += "<triangle><v1>" + num(qsizetype(t[0])) + "</v1><v2>" + num(qsizetype(t[1])) + "</v2><v3>" +
               num(qsizetype(t[2])) + "</v3></triangle>";
    out += "</volume></mesh></object></amf>";
    return out;
}

// Vertices and triangles are built first and then spliced into the fixed document; the print
// dimension's raw value goes into a prefixed metadata entry.
QByteArray threeMFModel(const TriangleMesh& mesh, PrintDimensionMode dimension) {
    QByteArray vertices, triangles;
    for (const MeshPoint& v : mesh.vertices)
        vertices += "<vertex x=\"" + num(v.x) + "\" y=\"" + num(v.y) + "\" z=\"" + num(v.z) + "\" />";
    for (const auto& t : mesh.triangles)
        triangles += "<triangle v1=\"" + num(qsizetype(t[0])) + "\" v2=\"" + num(qsizetype(t[1])) + "\" v3=\"" +
                     num(qsizetype(t[2])) + "\" />";
    // Metadata names outside the core list must carry a namespace prefix.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<model unit=\"millimeter\" xml:lang=\"en-US\" "
           "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\" "
           "xmlns:quilmar=\"http://quilmar.studio/3mf/2026\">\n"
           "  <metadata name=\"Application\">Quilmar Studio</metadata>\n"
           "  <metadata name=\"quilmar:PrintDimension\">" +
           rawValue(dimension).toUtf8() +
           "</metadata>\n"
           "  <resources>\n    <object id=\"1\" type=\"model\"><mesh>\n      <vertices>" +
           vertices + "</vertices><triangles>" + triangles +
           "      </triangles>\n    </mesh></object>\n  </resources>\n"
           "  <build><item objectid=\"1\" /></build>\n</model>";
}

// The content-types and relationships parts are the same for every mesh, so they are built once;
// the relationship targets 3D/3dmodel.model, the name the third entry is zipped under.
QByteArray threeMFPackage(const TriangleMesh& mesh, PrintDimensionMode dimension) {
    static const QByteArray kTypes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\" />"
        "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\" />"
        "</Types>";
    static const QByteArray kRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
        "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\" />"
        "</Relationships>";
    try {
        return codecs::zipPackage({{QStringLiteral("[Content_Types].xml"), kTypes},
                                   {QStringLiteral("_rels/.rels"), kRels},
                                   {QStringLiteral("3D/3dmodel.model"), threeMFModel(mesh, dimension)}});
    } catch (const codecs::ZipPackageError& e) {
        throw FormatHubError(QStringLiteral("FormatHub"), 3, QStringLiteral("3MF package failed: ") + QString::fromStdString(e.what()));
    }
}

void writeSTL(const TriangleMesh& mesh, const QString& path) { writeWhole(path, stlBytes(mesh)); }
void writeOBJ(const TriangleMesh& mesh, const QString& path) { writeWhole(path, objText(mesh)); }
void writePLY(const TriangleMesh& mesh, const QString& path) { writeWhole(path, plyText(mesh)); }
void writeAMF(const TriangleMesh& mesh, const QString& path) { writeWhole(path, amfText(mesh)); }
void write3MF(const TriangleMesh& mesh, const QString& path, PrintDimensionMode dimension) {
    writeWhole(path, threeMFPackage(mesh, dimension));
}

}  // namespace MeshWriters
