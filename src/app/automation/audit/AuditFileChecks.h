#pragma once
// Written files read back by their kind: the magic number, then the size,
// page count, frame count or element count the kind carries. A file that only
// has bytes in it proves nothing about its writer.

#include <QSize>
#include <QString>

#include <utility>

namespace UIAuditRunner {

// Whether the file at `path` reads back as what its name ends with (".png",
// ".pdf", ".stl", ".3mf", ".dxlx.xml", …), and a detail naming the file, its
// bytes and what was read.
std::pair<bool, QString> readBackCheck(const QString& path);

// What the writer was given, for the read-back to compare with.
struct WrittenContent {
    QSize pixels;     // a picture kind's (or the PSD proxy preview's) size; empty: not compared
    int shapes = 0;   // the design objects an SVG, DXF, DXLX or cut list holds at least; 0: not compared
    bool pdfX = false;  // the PDF must say it is PDF/X (its version key and output intent)
};
// The same, and the file holds what was written: the picture's size, the
// page's objects, the PDF/X marks.
std::pair<bool, QString> readBackCheck(const QString& path, const WrittenContent& written);

}  // namespace UIAuditRunner
