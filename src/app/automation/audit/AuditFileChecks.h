#pragma once
// Written files read back by their kind: the magic number, then the size,
// page count, frame count or element count the kind carries. A file that only
// has bytes in it proves nothing about its writer.

#include <QString>

#include <utility>

namespace UIAuditRunner {

// Whether the file at `path` reads back as what its name ends with (".png",
// ".pdf", ".stl", ".3mf", ".dxlx.xml", …), and a detail naming the file, its
// bytes and what was read.
std::pair<bool, QString> readBackCheck(const QString& path);

}  // namespace UIAuditRunner
