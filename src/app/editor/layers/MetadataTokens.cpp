/*
 * Turns one photo detail into the token text the text tool inserts. metadataTokenValue picks a
 * case for the field and reads values through a Reader over the caller's MetadataTokenSource. It
 * then hands them to one formatter per family: dates, names, sides, aperture, shutter, focal
 * length and flash. Text and whole numbers come back in brackets and exposure values in
 * parentheses. Any case that finds no file, no key, an empty string, a non-finite number or a
 * number outside the 64-bit range returns the shared missing marker instead.
 */
#include "app/editor/layers/MetadataTokens.h"

#include <QStringList>

#include <cmath>

namespace {

// The one marker each formatter returns when its value is absent or unusable.
const QString missing = QString(QChar(0x2014));

QString bracketed(const QString& s) { return QLatin1Char('[') + s + QLatin1Char(']'); }
QString parenthesised(const QString& s) { return QLatin1Char('(') + s + QLatin1Char(')'); }

// Whole numbers only when they fit a 64-bit integer: anything else has no
// integer form and reads as missing.
std::optional<qint64> integral(double v) {
    // The bounds are ±2^63 as doubles. The lower one fits a qint64 but 2^63 does not, hence >= on
    // the upper side. NaN and the infinities fail isfinite first. The cast truncates toward zero,
    // so 3.9 gives 3 and -3.9 gives -3.
    if (!std::isfinite(v) || v < -9223372036854775808.0 || v >= 9223372036854775808.0) return std::nullopt;
    return qint64(v);
}

QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

// A read-only view that keeps a reference to the source, so it must not outlive it; the local in
// metadataTokenValue does not.
class Reader {
public:
    explicit Reader(const MetadataTokenSource& s) : s_(s) {}

    // An empty metadata string counts as absent, so a blank key yields the missing marker rather
    // than empty brackets.
    std::optional<QString> text(const char* key) const {
        if (!s_.file) return std::nullopt;
        const QString v = s_.file->metadata.value(QString::fromLatin1(key));
        if (v.isEmpty()) return std::nullopt;
        return v;
    }
    std::optional<double> number(const char* key) const {
        if (!s_.file) return std::nullopt;
        return s_.file->metadata.number(QString::fromLatin1(key));
    }
    std::optional<QString> dateText() const {
        // The original capture time wins; the image's own DateTime is only the fallback.
        if (auto v = text("Exif.Photo.DateTimeOriginal")) return v;
        return text("Exif.Image.DateTime");
    }
    // Without a document the name is "No Image", so the filename and nameOnly tokens read [No
    // Image] rather than missing.
    QString documentName() const { return s_.documentName.value_or(QStringLiteral("No Image")); }
    const MetadataTokenSource& source() const { return s_; }

private:
    const MetadataTokenSource& s_;
};

QString textToken(const std::optional<QString>& v) { return v ? bracketed(*v) : missing; }

// The number goes through integral, so 2.7 prints as [2] and NaN as missing.
QString integerToken(const std::optional<double>& v) {
    if (!v) return missing;
    const auto n = integral(*v);
    return n ? bracketed(QString::number(*n)) : missing;
}

// Expects text shaped "YYYY:MM:DD hh:mm:ss". Splitting on spaces separates the date from the time,
// and splitting on colons gives the date parts, so date yields [YYYY-MM-DD], dateTime [YYYY-MM-DD
// hh:mm:ss] and year [YYYY]. Without three date parts, date and dateTime still return the first
// piece or the whole string. Day then reads missing, and month does too when there are fewer than
// two parts.
QString dateToken(ExifInsertField field, const QString& s) {
    const QStringList pieces = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString first = pieces.isEmpty() ? s : pieces.first();
    const QStringList d = first.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString ymd = d.size() >= 3 ? d[0] + QLatin1Char('-') + d[1] + QLatin1Char('-') + d[2] : QString();
    switch (field) {
    case ExifInsertField::date: return d.size() >= 3 ? bracketed(ymd) : bracketed(first);
    case ExifInsertField::dateTime:
        return d.size() >= 3 && pieces.size() >= 2 ? bracketed(ymd + QLatin1Char(' ') + pieces[1]) : bracketed(s);
    case ExifInsertField::year: return d.isEmpty() ? missing : bracketed(d[0]);
    case ExifInsertField::month: return d.size() < 2 ? missing : bracketed(d[1]);
    default: return d.size() < 3 ? missing : bracketed(d[2]);
    }
}

// The part after the last dot, as a path extension: none for "name" or ".name".
QString pathExtension(const QString& name) {
    // Using dot > 0 keeps a leading dot as part of the name: "photo.jpg" gives "jpg", "a.b.c"
    // gives "c", while ".profile" and "name" give nothing.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

QString withoutExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// The file's stored side wins. The editor's side is only a fallback, must be positive, and is
// truncated, so 1919.6 reads [1919].
QString sideToken(const std::optional<int>& fromFile, double editorSide) {
    if (fromFile) return bracketed(QString::number(*fromFile));
    if (editorSide > 0) return integerToken(editorSide);
    return missing;
}

QString apertureToken(ExifInsertField field, const Reader& r) {
    // ApertureValue is consulted only when FNumber is absent.
    std::optional<double> f = r.number("Exif.Photo.FNumber");
    if (!f) f = r.number("Exif.Photo.ApertureValue");
    if (!f || !std::isfinite(*f)) return missing;
    // Whole values drop the decimal, so 8.0 prints 8 and 2.8 prints 2.8. The field picks the
    // prefix: (F8) for apertureF, (f/8) for apertureSlash, and the third form otherwise.
    const QString n = *f == std::floor(*f) ? fixed(*f, 0) : fixed(*f, 1);
    const char* prefix = field == ExifInsertField::apertureF       ? "F"
                         : field == ExifInsertField::apertureSlash ? "f/"
                                                                   : "ƒ/";
    return parenthesised(QString::fromUtf8(prefix) + n);
}

QString shutterToken(ExifInsertField field, const Reader& r) {
    const std::optional<double> t = r.number("Exif.Photo.ExposureTime");
    if (!t || !std::isfinite(*t)) return missing;
    QString x;
    // Exposures under a second print as a rounded reciprocal: 0.004 gives 1/250, and 0.3 gives
    // 1/3. One second or more, zero and negatives print with one decimal, so 2 reads 2.0.
    if (*t > 0 && *t < 1) {
        const auto n = integral(std::round(1 / *t));
        if (!n) return missing;
        x = QStringLiteral("1/") + QString::number(std::max<qint64>(1, *n));
    } else {
        x = fixed(*t, 1);
    }
    return parenthesised(field == ExifInsertField::shutterSec ? x + QStringLiteral(" s") : x);
}

QString focalToken(ExifInsertField field, const Reader& r) {
    const std::optional<double> f = r.number("Exif.Photo.FocalLength");
    if (!f || !std::isfinite(*f)) return missing;
    // The one-decimal forms return before rounding. The others round to whole millimetres, so 23.5
    // gives (24 mm) for focalMM and (24) for focalRaw.
    switch (field) {
    case ExifInsertField::focalOneDecimalMM: return parenthesised(fixed(*f, 1) + QStringLiteral(" mm"));
    case ExifInsertField::focalOneDecimal: return parenthesised(fixed(*f, 1));
    default: break;
    }
    const auto n = integral(std::round(*f));
    if (!n) return missing;
    const QString s = QString::number(*n);
    return parenthesised(field == ExifInsertField::focalMM ? s + QStringLiteral(" mm") : s);
}

QString flashToken(ExifInsertField field, const Reader& r) {
    const std::optional<double> v = r.number("Exif.Photo.Flash");
    const auto n = v ? integral(*v) : std::nullopt;
    if (!n) return missing;
    // Only bit 0 of the EXIF Flash value, whether the flash fired, is read: 16 gives No Flash, 25
    // gives Flash.
    const QString w = (*n & 1) ? QStringLiteral("Flash") : QStringLiteral("No Flash");
    if (field == ExifInsertField::flashUpper) return parenthesised(w.toUpper());
    if (field == ExifInsertField::flashLower) return parenthesised(w.toLower());
    return parenthesised(w);
}

}  // namespace

QString metadataTokenValue(ExifInsertField field, const MetadataTokenSource& source) {
    const Reader r(source);
    using F = ExifInsertField;
    switch (field) {
    case F::date:
    case F::dateTime:
    case F::year:
    case F::month:
    case F::day: {
        const auto s = r.dateText();
        return s ? dateToken(field, *s) : missing;
    }
    case F::filename: {
        const QString name = r.documentName();
        return name.isEmpty() ? missing : bracketed(name);
    }
    case F::nameOnly: {
        const QString name = withoutExtension(r.documentName());
        return name.isEmpty() ? missing : bracketed(name);
    }
    case F::fileExtension: {
        const QString ext = pathExtension(r.documentName());
        return ext.isEmpty() ? missing : bracketed(QLatin1Char('.') + ext);
    }
    case F::make: return textToken(r.text("Exif.Image.Make"));
    case F::model: return textToken(r.text("Exif.Image.Model"));
    case F::lens: return textToken(r.text("Exif.Photo.LensModel"));
    case F::software: return textToken(r.text("Exif.Image.Software"));
    case F::artist: {
        auto v = r.text("Exif.Image.Artist");
        return textToken(v ? v : r.text("Iptc.Application2.Byline"));
    }
    case F::copyright: {
        auto v = r.text("Exif.Image.Copyright");
        return textToken(v ? v : r.text("Iptc.Application2.Copyright"));
    }
    case F::width:
        return sideToken(source.file ? source.file->pixelWidth : std::nullopt, source.imagePixelSize.width());
    case F::height:
        return sideToken(source.file ? source.file->pixelHeight : std::nullopt, source.imagePixelSize.height());
    case F::orientation:
        return source.file && source.file->orientation ? bracketed(QString::number(*source.file->orientation))
                                                       : missing;
    case F::colorSpace:
        return source.file && !source.file->colorModel.isEmpty() ? bracketed(source.file->colorModel) : missing;
    case F::whiteBalance: {
        const auto v = r.number("Exif.Photo.WhiteBalance");
        if (!v) return missing;
        return *v == 0 ? QStringLiteral("[Auto]") : QStringLiteral("[Manual]");
    }
    case F::metering: return integerToken(r.number("Exif.Photo.MeteringMode"));
    case F::exposureProgram: return integerToken(r.number("Exif.Photo.ExposureProgram"));
    case F::apertureF:
    case F::apertureSlash:
    case F::apertureFancy: return apertureToken(field, r);
    case F::shutterSec:
    case F::shutterShort: return shutterToken(field, r);
    case F::isoLabeled:
    case F::isoRaw: {
        const auto v = r.number("Exif.Photo.ISOSpeedRatings");
        const auto n = v ? integral(*v) : std::nullopt;
        if (!n) return missing;
        const QString s = QString::number(*n);
        return parenthesised(field == F::isoLabeled ? QStringLiteral("ISO ") + s : s);
    }
    case F::focalMM:
    case F::focalRaw:
    case F::focalOneDecimalMM:
    case F::focalOneDecimal: return focalToken(field, r);
    case F::exposureEV:
    case F::exposureEVRaw: {
        const auto v = r.number("Exif.Photo.ExposureBiasValue");
        if (!v || !std::isfinite(*v)) return missing;
        // Always two decimals: a bias of one third prints (0.33 EV).
        const QString s = fixed(*v, 2);
        return parenthesised(field == F::exposureEV ? s + QStringLiteral(" EV") : s);
    }
    case F::flash:
    case F::flashUpper:
    case F::flashLower: return flashToken(field, r);
    }
    return missing;
}
