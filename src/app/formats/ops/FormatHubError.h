#pragma once
// The one error type of the export writers: a text domain ("FormatHub",
// "LaserExport", "File"), an integer code and, for most codes, a description.

#include <QString>

#include <stdexcept>

struct FormatHubError : std::runtime_error {
    FormatHubError(QString domain, int code, QString description = {});

    QString domain;
    int code = 0;
    QString description;  // may be empty

    // The description, or a generic text naming the domain and code, never empty.
    QString statusText() const;

    // The hub's own errors.
    static FormatHubError noRasterPreview() { return {QStringLiteral("FormatHub"), 1, QStringLiteral("No raster preview")}; }
    static FormatHubError encodeFailed() { return {QStringLiteral("FormatHub"), 2}; }
    static FormatHubError pdfImage() { return {QStringLiteral("FormatHub"), 10, QStringLiteral("Could not encode image for PDF")}; }
    static FormatHubError pdfCreate() { return {QStringLiteral("FormatHub"), 11, QStringLiteral("PDF create failed")}; }
    static FormatHubError pdfOpen() { return {QStringLiteral("FormatHub"), 12, QStringLiteral("Could not open PDF page")}; }
    static FormatHubError bitmapAlloc() { return {QStringLiteral("FormatHub"), 13, QStringLiteral("Bitmap alloc failed")}; }
    // A PDF page whose bitmap would not fit, in plain words with its size.
    static FormatHubError pageTooLarge(const QString& why) { return {QStringLiteral("FormatHub"), 13, why}; }
    static FormatHubError rasterEncode() { return {QStringLiteral("FormatHub"), 14, QStringLiteral("Raster encode failed")}; }
    // A PDF that could not be marked as PDF/X, with the reason ("it is encrypted").
    static FormatHubError pdfXMarks(const QString& why) {
        return {QStringLiteral("FormatHub"), 15, QStringLiteral("Could not mark the PDF as PDF/X: ") + why};
    }
    // A failed write of the file system, with its sentence.
    static FormatHubError file(const QString& sentence) { return {QStringLiteral("File"), 1, sentence}; }
};
