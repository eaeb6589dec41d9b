#include "app/editor/text/TextFontResolver.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRegularExpression>

namespace {

// Qt lists a family installed by several foundries as "Family [foundry]".
QString withoutFoundry(const QString& family) {
    // Removes one trailing bracketed suffix and the spaces before it: "Serif [x]" becomes "Serif".
    static const QRegularExpression suffix(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    return QString(family).remove(suffix);
}

QString fold(const QString& s) { return s.toCaseFolded(); }
QString foldCompact(const QString& s) { return QString(s).remove(QLatin1Char(' ')).toCaseFolded(); }

struct StandIn {
    const char* name;
    const char* family;
    const char* style;
};

// Names that templates use and Debian does not ship.
constexpr StandIn kStandIns[] = {
    {"Impact", "Nimbus Sans Narrow", "Bold"},         // fonts-urw-base35
    {"Noteworthy-Bold", "Comic Neue", "Bold"},        // fonts-comic-neue
};

// Fonts sized in points reach pixels through this resolution. Layouts made
// for a device of any other resolution drop absolute letter spacing.
double defaultDpi() {
    // Computed once. A resolution of zero or less from QFontMetricsF falls back to 96.
    static const double dpi = [] {
        const double d = QFontMetricsF(QFont()).fontDpi();
        return d > 0 ? d : 96.0;
    }();
    return dpi;
}

}  // namespace

QFont ResolvedFont::font(double pixelSize) const {
    QFont f;
    if (!style.isEmpty()) {
        // The 12 only selects the face; setPointSizeF below replaces the size.
        f = QFontDatabase::font(family, style, 12);
        // Families listed twice (two foundries) must not lose the face.
        f.setFamilies({family});
    } else {
        f = QFont(family);
        f.setWeight(QFont::Weight(weight));
    }
    // A style name overrides the italic request in Qt's face matching. It is cleared so that
    // setItalic can take effect on a face that is not already italic.
    if (italic && !f.italic()) {
        f.setStyleName(QString());
        f.setItalic(true);
    }
    // Pixels become points at the default resolution: 24 px at 96 dpi gives 18 pt. The 0.01 floor
    // keeps a zero or negative size from reaching Qt.
    f.setPointSizeF(std::max(pixelSize, 0.01) * 72 / defaultDpi());
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferAntialias));
    f.setKerning(true);
    return f;
}

const TextFontResolver& TextFontResolver::shared() {
    static const TextFontResolver resolver(QFontDatabase::families());
    return resolver;
}

TextFontResolver::TextFontResolver(const QStringList& installedFamilies) {
    for (const QString& f : installedFamilies) {
        const QString name = withoutFoundry(f);
        // The first spelling seen is kept; later names differing only in case or foundry are
        // skipped. folded_ and families_ therefore hold the same names.
        if (name.isEmpty() || folded_.contains(fold(name))) continue;
        folded_.insert(fold(name));
        families_ << name;
    }
}

QString TextFontResolver::systemFamily() { return QStringLiteral("DejaVu Sans"); }

bool TextFontResolver::isInstalled(const QString& family) const { return folded_.contains(fold(family)); }

std::optional<QString> TextFontResolver::installedFamily(const QString& name) const {
    if (name.trimmed().isEmpty()) return std::nullopt;
    // The case-only comparison runs over every family first, so an exact spelling wins before the
    // space-free match ("DejaVuSans" to "DejaVu Sans") is tried.
    for (const QString& f : families_)
        if (fold(f) == fold(name)) return f;
    // PostScript-style family names drop the spaces ("DejaVuSans").
    for (const QString& f : families_)
        if (foldCompact(f) == foldCompact(name)) return f;
    return std::nullopt;
}

std::optional<ResolvedFont> TextFontResolver::named(const QString& name) const {
    if (const std::optional<QString> family = installedFamily(name)) return ResolvedFont{*family, {}, QFont::Normal};
    // "Family-Style": the family installed and the style one of its own.
    const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
    if (dash > 0 && dash + 1 < name.size()) {
        if (const std::optional<QString> family = installedFamily(name.left(dash))) {
            const QString wanted = name.mid(dash + 1);
            for (const QString& style : QFontDatabase::styles(*family))
                if (foldCompact(style) == foldCompact(wanted)) return ResolvedFont{*family, style, QFont::Normal};
        }
    }
    for (const StandIn& s : kStandIns)
        if (name == QLatin1String(s.name) && isInstalled(QLatin1String(s.family)))
            return ResolvedFont{QString::fromLatin1(s.family), QString::fromLatin1(s.style), QFont::Normal};
    return std::nullopt;
}

ResolvedFont TextFontResolver::resolve(const QString& name, QFont::Weight fallbackWeight) const {
    // The fallback keeps an empty style, so the caller's weight chooses the face.
    if (std::optional<ResolvedFont> found = named(name)) return *found;
    ResolvedFont r;
    r.family = systemFamily();
    r.weight = fallbackWeight;
    r.isFallback = true;
    return r;
}
