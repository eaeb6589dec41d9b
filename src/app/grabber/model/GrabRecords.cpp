/*
 * Gives the output-format enum its table of cases for the shared enum support, maps each format to
 * the extension its files get on disk, and builds the summary line of a finished grab.
 */
#include "app/grabber/model/GrabRecords.h"

namespace {
constexpr EnumCase<GrabOutputFormat> kGrabOutputFormat[] = {
    {GrabOutputFormat::jpeg, "jpeg", "JPEG", nullptr},
    {GrabOutputFormat::png, "png", "PNG", nullptr},
    {GrabOutputFormat::webp, "webp", "WEBP", nullptr},
    {GrabOutputFormat::tiff, "tiff", "TIFF", nullptr},
};
// The build fails here when enumTableInOrder rejects the table, so the rows and the enum cannot
// drift apart.
static_assert(enumTableInOrder(kGrabOutputFormat));
}  // namespace

std::span<const EnumCase<GrabOutputFormat>> EnumTraits<GrabOutputFormat>::cases() { return kGrabOutputFormat; }

QString fileExtension(GrabOutputFormat format) {
    switch (format) {
    case GrabOutputFormat::jpeg: return QStringLiteral("jpg");
    case GrabOutputFormat::png: return QStringLiteral("png");
    case GrabOutputFormat::webp: return QStringLiteral("webp");
    case GrabOutputFormat::tiff: return QStringLiteral("tiff");
    }
    // Reached only for a value outside the four named cases, which then falls back to the JPEG
    // extension.
    return QStringLiteral("jpg");
}

QString WebGalleryGrabEvent::Finished::text() const {
    QString done = QStringLiteral("Done \u2014 saved %1, skipped %2").arg(saved).arg(skipped);
    // For example saved 3, skipped 1, leftByCap 20 and cap 500 read "Done — saved 3, skipped 1, 20
    // not grabbed: one grab fetches at most 500".
    if (leftByCap > 0)
        done += QStringLiteral(", %1 not grabbed: one grab fetches at most %2").arg(leftByCap).arg(cap);
    return done;
}
