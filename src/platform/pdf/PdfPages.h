#pragma once
// Reading pages of existing PDF files (Poppler). Only what the program asks
// of a PDF: how many pages, a page's media box, and a page drawn into a bitmap.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSizeF>

#include <memory>
#include <optional>

namespace pdf {

class PdfDocument {
public:
    ~PdfDocument();
    PdfDocument(PdfDocument&&) noexcept;
    PdfDocument& operator=(PdfDocument&&) noexcept;

    // None when the bytes are not a readable PDF (or it is locked).
    static std::optional<PdfDocument> fromData(const QByteArray& bytes);

    int pageCount() const;
    // The media box in points; none for an index outside the document.
    std::optional<QSizeF> mediaBoxPoints(int pageIndex) const;
    // The page drawn at `scale` pixels per point onto `target`, which the
    // caller sized and filled (white under transparent areas). False when
    // the page cannot be drawn.
    bool renderInto(int pageIndex, double scale, QImage& target) const;
    // The part `band` (pixels at `scale`) of the page drawn over white, as
    // RGBA8888: a large page is drawn a band at a time. Null when it cannot be drawn.
    QImage renderBand(int pageIndex, double scale, const QRect& band) const;

private:
    struct Impl;
    explicit PdfDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pdf
