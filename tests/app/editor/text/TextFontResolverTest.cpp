#include "app/editor/text/TextFontResolver.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

// The list mixes plain family names with names that carry a bracketed foundry, including one
// family listed under two foundries.
const QStringList kInstalled{QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans Narrow [urw]"),
                             QStringLiteral("Nimbus Sans Narrow [UKWN]"), QStringLiteral("Comic Neue"),
                             QStringLiteral("D050000L [urw]")};

}  // namespace

TEST(TextFontResolver, NamesFoundOnlyAsFamiliesFacesOrTheTwoStandIns) {
    const TextFontResolver fonts(kInstalled);
    const struct {
        const char* name;
        const char* family;  // nullptr: not found
        const char* style;
    } rows[] = {
        {"DejaVu Sans", "DejaVu Sans", ""},
        {"dejavu sans", "DejaVu Sans", ""},
        {"Nimbus Sans Narrow", "Nimbus Sans Narrow", ""},  // without the foundry Qt adds
        {"DejaVuSans-Bold", "DejaVu Sans", "Bold"},          // a "Family-Style" face
        {"DejaVu Sans-Bold", "DejaVu Sans", "Bold"},
        {"Impact", "Nimbus Sans Narrow", "Bold"},
        {"Noteworthy-Bold", "Comic Neue", "Bold"},
        {"Noteworthy", nullptr, nullptr},
        {"DejaVu Sans-Heavy", nullptr, nullptr},  // no such style
        {"Helvetica", nullptr, nullptr},          // fontconfig would substitute; we do not
        {"", nullptr, nullptr},
    };
    for (const auto& r : rows) {
        // named gives nullopt when nothing matches; only resolve substitutes a fallback.
        const std::optional<ResolvedFont> found = fonts.named(QString::fromLatin1(r.name));
        if (!r.family) {
            EXPECT_FALSE(found) << r.name;
            continue;
        }
        ASSERT_TRUE(found) << r.name;
        EXPECT_EQ(found->family, QString::fromLatin1(r.family)) << r.name;
        EXPECT_EQ(found->style, QString::fromLatin1(r.style)) << r.name;
        EXPECT_FALSE(found->isFallback);
    }
}

TEST(TextFontResolver, MissingNamesFallBackToTheSystemFontAtTheAskedWeight) {
    // Neither "Impact" nor its stand-in is installed here.
    const TextFontResolver fonts({QStringLiteral("DejaVu Sans")});
    // QFont::Black is the heaviest weight; the fallback keeps it, and the next lines show that
    // Normal is kept too rather than one fixed weight.
    const ResolvedFont bold = fonts.resolve(QStringLiteral("Impact"), QFont::Black);
    EXPECT_TRUE(bold.isFallback);
    EXPECT_EQ(bold.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(bold.weight, QFont::Black);
    EXPECT_EQ(fonts.resolve(QStringLiteral("Impact"), QFont::Normal).weight, QFont::Normal);
    // QFontInfo reports the face Qt actually matched, so this checks the built QFont and not just
    // the stored family string.
    EXPECT_EQ(QFontInfo(bold.font(40)).family(), QStringLiteral("DejaVu Sans"));
}

// The fault this guards against: fontconfig answers "Impact" with the URW
// dingbats face, and the default text came out as symbols.
TEST(TextFontResolver, InstalledImpactStandInIsNeverTheDingbatsFace) {
    // Families are joined into one string so that a family carrying a bracketed foundry still
    // counts as installed.
    if (!QFontDatabase::families().join('|').contains(QStringLiteral("Nimbus Sans Narrow")))
        GTEST_SKIP() << "fonts-urw-base35 is not installed";
    const ResolvedFont impact = TextFontResolver::shared().resolve(QStringLiteral("Impact"), QFont::Black);
    const QFontInfo info(impact.font(96));
    EXPECT_TRUE(info.family().startsWith(QStringLiteral("Nimbus Sans Narrow"))) << info.family().toStdString();
    EXPECT_EQ(info.styleName(), QStringLiteral("Bold"));
    EXPECT_FALSE(info.family().contains(QStringLiteral("D050000L")));
}

TEST(TextFontResolver, SizesArePixelsAndItalicComesThrough) {
    const TextFontResolver fonts(kInstalled);
    ResolvedFont f = *fonts.named(QStringLiteral("DejaVu Sans"));
    // A size of 37.5 pixels can only be honoured to a whole pixel, hence the tolerance of one.
    EXPECT_NEAR(QFontInfo(f.font(37.5)).pixelSize(), 38, 1);
    // Doubling the size doubles the line height within 1%, so the number given is a pixel size
    // that scales linearly.
    EXPECT_NEAR(QFontMetricsF(f.font(200)).height() / QFontMetricsF(f.font(100)).height(), 2.0, 0.02);
    f.italic = true;
    EXPECT_TRUE(QFontInfo(f.font(40)).italic());
}
