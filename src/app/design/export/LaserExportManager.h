#pragma once
// Writes the design page as files for laser cutters, plotters and CAD: the
// eight laser formats and the one entry that picks a format's writer.

#include "app/core/EnumTable.h"
#include "app/design/model/VectorDocument.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// A writer's failure. code 1: the PDF could not be made ("PDF create
// failed"); 2: the PNG bitmap could not be made; 3: it could not be encoded;
// 0: the file system refused the write (the message is its sentence).
class LaserExportError : public std::runtime_error {
public:
    LaserExportError(int code, const QString& description);
    int code() const { return code_; }
    QString description() const { return QString::fromUtf8(what()); }

private:
    int code_;
};

class LaserExportManager {
public:
    enum class Format { svg, dxf, pdf, eps, ai, dxlx, png, csv };

    // "svg", "dxf", …, "dxlx.xml" for dxlx: what a suggested file name ends with.
    static QString fileExtension(Format format);
    // The MIME type a save panel filters by.
    static QString contentType(Format format);

    // Writes the page in the format to the path (no extension is added).
    // Text formats, the PDF and the PNG all replace the destination atomically.
    // Throws LaserExportError.
    static void exportDocument(const VectorDocument& document, Format format, const QString& path);
    // The objects whose outline runs past the page's edge, named as the
    // layers list shows them: every format writes them whole, though a
    // viewer of the page (SVG, PDF, PNG) shows only what lies on it.
    static QStringList objectsPastPage(const VectorDocument& document);
    // " · past the page edge: Box, Ring" for the status line; empty when none.
    static QString pastPageNote(const QStringList& names);
    // The file's bytes, as exportDocument would write them.
    static QByteArray render(const VectorDocument& document, Format format);
};

template <>
struct EnumTraits<LaserExportManager::Format> {
    static std::span<const EnumCase<LaserExportManager::Format>> cases();
    static constexpr bool hasSystemImage = false;
};
