#pragma once
// Marks a PDF written here as a PDF/X print file. The marks go into an
// incremental update appended after the original bytes, which stay as they
// were: the information dictionary gains the PDF/X version, /Trapped and a
// title, the catalog an sRGB output intent with its ICC profile, every page a
// trim box (its media box) and the trailer a file identifier.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace PdfXMarks {

// The version the marked file declares: the PDF/X-3 edition whose files are PDF 1.4, as ours are.
inline constexpr char kVersion[] = "PDF/X-3:2003";
inline constexpr char kOutputCondition[] = "sRGB IEC61966-2.1";

// The PDF with the marks appended. `title` is used when the file has none;
// `now` dates the change. Throws FormatHubError (FormatHub 15, "Could not
// mark the PDF as PDF/X: …") for a file it cannot update safely: not a PDF,
// cut short or damaged, encrypted, or with a compressed cross-reference.
QByteArray marked(const QByteArray& pdf, const QString& title, const QDateTime& now = QDateTime::currentDateTimeUtc());

// What a PDF declares, read through its newest cross-reference.
struct Declared {
    QByteArray version;          // /GTS_PDFXVersion of the information dictionary
    QByteArray trapped;          // /Trapped, a name
    QByteArray title;            // /Title's bytes
    QByteArray intentType;       // /S of the first output intent
    QByteArray outputCondition;  // its /OutputConditionIdentifier
    QByteArray profile;          // its /DestOutputProfile's bytes
    int pages = 0;
    int pagesTrimmed = 0;        // pages with a /TrimBox or /ArtBox
    bool hasID = false;
};
// None when the file cannot be read that far.
std::optional<Declared> declared(const QByteArray& pdf);

}  // namespace PdfXMarks
