/*
 * Tests PhotoFrameStyle's helpers: raw values and titles and their round trip, the number and
 * order of all cases, how the cases are split across the three panel tabs, and how those tabs are
 * coded as integers.
 */
#include "app/editor/frames/PhotoFrameStyle.h"

#include <QSet>
#include <gtest/gtest.h>

// fromRaw takes only the exact case name. A title, or a name with different capitalisation such as
// ThinWhite or None, gives an empty optional.
TEST(PhotoFrameStyle, RawValuesAreCaseNamesAndTitlesAreNot) {
    const struct {
        const char* raw;
        PhotoFrameStyle style;
        const char* title;
    } rows[] = {
        {"none", PhotoFrameStyle::none, "None"},
        {"thinWhite", PhotoFrameStyle::thinWhite, "White Border"},
        {"roundedSoft", PhotoFrameStyle::roundedSoft, "Soft Round"},
        {"letterboxCinema", PhotoFrameStyle::letterboxCinema, "Cinema Letterbox"},
        {"lCornersWhite", PhotoFrameStyle::lCornersWhite, "L-Corners White"},
        {"metalChrome", PhotoFrameStyle::metalChrome, "Chrome"},
        {"colorBarBlue", PhotoFrameStyle::colorBarBlue, "Blue Bars"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(fromRaw<PhotoFrameStyle>(QString::fromLatin1(r.raw)), r.style) << r.raw;
        EXPECT_EQ(rawValue(r.style), QString::fromLatin1(r.raw));
        EXPECT_EQ(title(r.style), QString::fromUtf8(r.title));
        EXPECT_FALSE(fromRaw<PhotoFrameStyle>(QString::fromUtf8(r.title))) << "a title is no raw value: " << r.title;
    }
    EXPECT_FALSE(fromRaw<PhotoFrameStyle>(QStringLiteral("White Border")));
    EXPECT_FALSE(fromRaw<PhotoFrameStyle>(QStringLiteral("ThinWhite")));  // exact case
    EXPECT_FALSE(fromRaw<PhotoFrameStyle>(QStringLiteral("None")));
}

// The title set has as many entries as there are cases only if no two styles share a title.
// thickWhite at index 26 is the first case after the frames tab's twenty-six.
TEST(PhotoFrameStyle, FiftyOneFramesInDeclarationOrderWithDistinctTitles) {
    const auto& all = allCases<PhotoFrameStyle>();
    ASSERT_EQ(all.size(), 51u);
    EXPECT_EQ(all.front(), PhotoFrameStyle::none);
    EXPECT_EQ(all[26], PhotoFrameStyle::thickWhite);
    EXPECT_EQ(all.back(), PhotoFrameStyle::colorBarBlue);
    QSet<QString> titles;
    for (PhotoFrameStyle s : all) titles.insert(title(s));
    EXPECT_EQ(titles.size(), 51);
}

// The tab sizes, 26 + 6 + 19, add up to 51, the total number of cases. none opens the frames tab,
// and the shapes tab is compared in full, order included.
TEST(PhotoFrameStyle, TabsHoldTwentySixSixAndNineteenInOrder) {
    using S = PhotoFrameStyle;
    const auto frames = PhotoFrameStyles::styles(PhotoFramePanelTab::frames);
    const auto shapes = PhotoFrameStyles::styles(PhotoFramePanelTab::shapes);
    const auto borders = PhotoFrameStyles::styles(PhotoFramePanelTab::borders);
    EXPECT_EQ(frames.size(), 26u);
    EXPECT_EQ(borders.size(), 19u);
    EXPECT_EQ(shapes, (std::vector<S>{S::roundedSoft, S::cornerBracketsWhite, S::cornerBracketsBlack,
                                      S::cornerBracketsGold, S::lCornersWhite, S::lCornersBlack}));
    EXPECT_EQ(frames.front(), S::none);
    EXPECT_EQ(frames.back(), S::rusticBarn);
    EXPECT_EQ(borders.front(), S::letterboxThinH);
    EXPECT_EQ(borders.back(), S::colorBarBlue);
    EXPECT_EQ(PhotoFrameStyles::panelTab(S::newspaper), PhotoFramePanelTab::frames);
    EXPECT_EQ(PhotoFrameStyles::panelTab(S::dottedBorder), PhotoFramePanelTab::borders);
}

// Each tab's raw value is its index in allPanelTabs. Integers outside 0…2, such as 3 and −1, give
// an empty optional.
TEST(PhotoFrameStyle, PanelTabsAreCodedByPosition) {
    const auto& tabs = PhotoFrameStyles::allPanelTabs();
    ASSERT_EQ(tabs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(PhotoFrameStyles::panelTabRawValue(tabs[std::size_t(i)]), i);
        EXPECT_EQ(PhotoFrameStyles::panelTabFromRaw(i), tabs[std::size_t(i)]);
    }
    EXPECT_FALSE(PhotoFrameStyles::panelTabFromRaw(3));
    EXPECT_FALSE(PhotoFrameStyles::panelTabFromRaw(-1));
}
