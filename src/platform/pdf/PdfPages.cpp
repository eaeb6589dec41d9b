#include "platform/pdf/PdfPages.h"

#include <poppler-qt6.h>

#include <QPainter>

namespace pdf {

struct PdfDocument::Impl {
    std::unique_ptr<Poppler::Document> doc;
};

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfDocument::~PdfDocument() = default;
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;

std::optional<PdfDocument> PdfDocument::fromData(const QByteArray& bytes) {
    auto doc = Poppler::Document::loadFromData(bytes);
    if (!doc || doc->isLocked()) return std::nullopt;
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    auto impl = std::make_unique<Impl>();
    impl->doc = std::move(doc);
    return PdfDocument(std::move(impl));
}

int PdfDocument::pageCount() const { return impl_->doc->numPages(); }

std::optional<QSizeF> PdfDocument::mediaBoxPoints(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= pageCount()) return std::nullopt;
    auto page = impl_->doc->page(pageIndex);
    if (!page) return std::nullopt;
    return page->pageSizeF();
}

bool PdfDocument::renderInto(int pageIndex, double scale, QImage& target) const {
    if (pageIndex < 0 || pageIndex >= pageCount()) return false;
    auto page = impl_->doc->page(pageIndex);
    if (!page) return false;
    if (scale <= 0) return true;  // nothing of the page is large enough to draw
    // Poppler renders at dots per inch; 72 dpi is one pixel per point.
    const double dpi = 72.0 * scale;
    const QImage drawn = page->renderToImage(dpi, dpi, 0, 0, target.width(), target.height());
    if (drawn.isNull()) return false;
    QPainter painter(&target);
    painter.drawImage(0, 0, drawn);
    return true;
}

QImage PdfDocument::renderBand(int pageIndex, double scale, const QRect& band) const {
    if (pageIndex < 0 || pageIndex >= pageCount() || band.isEmpty() || !(scale > 0)) return {};
    auto page = impl_->doc->page(pageIndex);
    if (!page) return {};
    const double dpi = 72.0 * scale;
    const QImage drawn = page->renderToImage(dpi, dpi, band.x(), band.y(), band.width(), band.height());
    if (drawn.isNull()) return {};
    QImage out(band.size(), QImage::Format_RGBA8888);
    if (out.isNull()) return {};
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, drawn);
    painter.end();
    return out;
}

}  // namespace pdf
