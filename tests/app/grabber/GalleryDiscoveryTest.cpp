/*
 * Checks the two stages of gallery discovery: parseCandidates pulls every image source out of raw
 * HTML against a base URL, and filterAndMerge then drops junk, foreign schemes and duplicates for
 * a page. Results are compared as one text line per candidate: id, width×height with "-" for an
 * unknown size, and the source hint. Fixture tables cover srcset scoring, size and junk filters,
 * capital letters, schemes, links and odd tags. Other tests cover attribute parsing, saved local
 * pages, a 10000-tag page and cancellation through a polling callback that throws
 * WebGalleryGrabError.
 */
#include "app/grabber/model/GalleryDiscovery.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Base for relative addresses and the page the filter judges candidates against.
const QUrl kPage(QStringLiteral("https://photos.example.com/gallery/index.html"));

// id, url, size and hint of each candidate, one line each, in result order.
QStringList describe(const std::vector<WebGalleryCandidate>& list) {
    QStringList out;
    for (const auto& c : list) {
        // A missing size prints "-", so "-x-" means neither width nor height was known.
        const QString w = c.width ? QString::number(*c.width) : QStringLiteral("-");
        const QString h = c.height ? QString::number(*c.height) : QStringLiteral("-");
        out << QStringLiteral("%1 %2x%3 %4").arg(c.id, w, h, c.sourceHint);
    }
    return out;
}

// Uses one URL as both base and page; the saved-page test passes them apart.
QStringList discover(const QString& html, bool filter = true, const QUrl& page = kPage) {
    return describe(GalleryDiscovery::filterAndMerge(GalleryDiscovery::parseCandidates(html, page), page, filter));
}

// One fixture: `name` is printed on failure, `filter` turns junk filtering on or off, and
// `expected` lists the lines from describe.
struct DiscoveryCase {
    const char* name;
    const char* html;
    bool filter;
    QStringList expected;
};

}  // namespace

TEST(GalleryDiscovery, FixtureTableGivesTheExpectedCandidates) {
    const std::vector<DiscoveryCase> cases = {
        {"data-src before src: src finds the data-src value, both merge",
         R"(<img data-src="lazy.jpg" src="placeholder.jpg" width="300" height="200">)", true,
         {"https://photos.example.com/gallery/lazy.jpg#src 300x200 src"}},
        {"srcset: 2x beats 1200w",
         R"(<img srcset="a.jpg 480w, b.jpg 1200w, c.jpg 2x">)", true,
         {"https://photos.example.com/gallery/c.jpg -x- srcset"}},
        {"srcset: bare entry scores 1, 0.5x scores 500",
         R"(<img data-srcset="a.jpg, b.jpg 0.5x">)", true,
         {"https://photos.example.com/gallery/b.jpg -x- srcset"}},
        {"width filter: 100px dropped, 120 and 0 kept",
         R"(<img src="/p/one.jpg" width="100px"><img src="/p/two.jpg" width="120"><img src="/p/three.jpg" width="0">)",
         true,
         {"https://photos.example.com/p/three.jpg#src 0x- src", "https://photos.example.com/p/two.jpg#src 120x- src"}},
        {"junk words anywhere in the address, filter on",
         R"(<img src="https://lexicon.example.com/a.jpg"><img src="/img/site-logo.png"><img src="/ok.png">)", true,
         {"https://photos.example.com/ok.png#src -x- src"}},
        {"junk words stay with the filter off",
         R"(<img src="/img/site-logo.png" width="10">)", false,
         {"https://photos.example.com/img/site-logo.png#src 10x- src"}},
        {"og:image in capitals, sized tag wins over meta",
         R"(<img src="/big.jpg" width="200" height="200"><META PROPERTY="OG:IMAGE" CONTENT="/big.jpg"><meta name="twitter:image" content="//cdn.example.net/t.jpg">)",
         true,
         {"https://cdn.example.net/t.jpg#og -x- twitter:image", "https://photos.example.com/big.jpg#src 200x200 src"}},
        {"later larger tag replaces the earlier one",
         R"(<img src="x.jpg"><img data-original="x.jpg" width="200" height="200">)", true,
         {"https://photos.example.com/gallery/x.jpg#data-original 200x200 data-original"}},
        {"links: .JPG counts, .gif and unquoted do not",
         R"(<a href="full/ONE.JPG">1</a><a href="anim.gif">2</a><a href=bare.jpg>3</a>)", true,
         {"https://photos.example.com/gallery/full/ONE.JPG#href -x- a[href]"}},
        {"data: sources give nothing; capitals are not caught by the test",
         R"(<img src="data:image/png;base64,AAAA"><img src="  ">)", true, {}},
        {"tags inside comments and scripts are found",
         R"(<!-- <img src="hidden.webp"> --><script>var s='<img src="s.png">';</script>)", true,
         {"https://photos.example.com/gallery/hidden.webp#src -x- src", "https://photos.example.com/gallery/s.png#src -x- src"}},
        {"a remote page never leads to file: or other schemes",
         R"(<img src="file:///etc/passwd.jpg"><meta property="og:image" content="ftp://example.com/a.jpg"><a href="file:///home/a.png">x</a>)",
         true, {}},
    };
    // Expected lists are in id order, as filterAndMerge returns them here, for example
    // ".../p/three.jpg" before ".../p/two.jpg".
    for (const auto& c : cases)
        EXPECT_EQ(discover(QString::fromUtf8(c.html), c.filter), c.expected) << c.name;
}

TEST(GalleryDiscovery, AttributeLookupsFollowTheirRules) {
    using namespace GalleryDiscovery;
    // Single quotes, bare values and units; intAttr keeps the digits it finds: "100px" gives 100,
    // "50%" 50 and "1.5" 15, while "auto" gives nothing.
    const QString tag = QStringLiteral(R"( data-src='a.jpg' width=100px height="50%" alt="1.5")");
    // Asked for "src", the lookup finds data-src's value, as the first fixture also expects.
    EXPECT_EQ(stringAttr(QStringLiteral("src"), tag).value_or(QString()), QStringLiteral("a.jpg"));
    EXPECT_EQ(intAttr(QStringLiteral("width"), tag).value_or(-1), 100);
    EXPECT_EQ(intAttr(QStringLiteral("height"), tag).value_or(-1), 50);
    EXPECT_EQ(intAttr(QStringLiteral("alt"), tag).value_or(-1), 15);
    EXPECT_FALSE(intAttr(QStringLiteral("width"), QStringLiteral("width=auto")));
    EXPECT_FALSE(stringAttr(QStringLiteral("title"), tag));
    // Absurd sizes saturate instead of overflowing when areas are compared.
    const auto merged = filterAndMerge(
        parseCandidates(QStringLiteral(R"(<img src="a.jpg" width="99999999999" height="99999999999"><img src="a.jpg">)"),
                        kPage),
        kPage, true);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].width.value_or(0), 99999999999);
}

// The page is a file in /home/me/Saved; only the relative picture in its folder and the remote
// address survive, while notes.txt, ../../secret.png and /etc/two.png are dropped.
TEST(GalleryDiscovery, ASavedPageReachesOnlyImagesInItsFolder) {
    const QUrl page = QUrl::fromLocalFile(QStringLiteral("/home/me/Saved/gallery.html"));
    const QUrl base = QUrl::fromLocalFile(QStringLiteral("/home/me/Saved/"));
    const QString html = QStringLiteral(
        R"(<img src="gallery_files/one.jpg"><img src="notes.txt"><img src="../../secret.png">)"
        R"(<img src="https://example.com/remote.php"><img src="/etc/two.png">)");
    const auto found =
        GalleryDiscovery::filterAndMerge(GalleryDiscovery::parseCandidates(html, base), page, true);
    EXPECT_EQ(describe(found), (QStringList{"file:///home/me/Saved/gallery_files/one.jpg#src -x- src",
                                            "https://example.com/remote.php#src -x- src"}));
}

TEST(GalleryDiscovery, ALongPageIsReadWholeAndItsLooseEndsFindNothing) {
    // Ten thousand sized tags with source sets, links between them, and an
    // end of tags and links that never close.
    QString html = QStringLiteral("<html><body>");
    // Each tag yields a srcset, src and data-src candidate and each link one more, 4 per pair.
    for (int i = 0; i < 10000; ++i)
        html += QStringLiteral(R"(<IMG data-src="/p/%1.jpg" width="%2" height=600 srcset="/s/%1-1x.jpg 1x, /s/%1-2x.jpg 2x">)"
                               R"(<a class="x" href="/full/%1.JPEG">%1</a>)")
                    .arg(i)
                    .arg(800 + i % 100);
    // Unclosed tags, a link and a meta at the end must add nothing and must not stall the scan.
    html += QStringLiteral("<img <img <img <a href='/tail.jpg <a <a <meta property=og:image content=/m.jpg");
    const auto found = GalleryDiscovery::parseCandidates(html, kPage);
    // Per tag the source set, then data-src twice (as "src" too); per link the link.
    ASSERT_EQ(found.size(), 40000u);
    // Document order within a tag: the srcset's 2x entry first, then data-src read as "src", then
    // as "data-src".
    EXPECT_EQ(describe({found[0], found[1], found[2]}),
              (QStringList{"https://photos.example.com/s/0-2x.jpg 800x600 srcset",
                           "https://photos.example.com/p/0.jpg#src 800x600 src",
                           "https://photos.example.com/p/0.jpg#data-src 800x600 data-src"}));
    EXPECT_EQ(found.back().id, QStringLiteral("https://photos.example.com/full/9999.JPEG#href"));
    const auto merged = GalleryDiscovery::filterAndMerge(found, kPage, true);
    // Three per pair remain: the two /p/ entries share one address and merge into one.
    EXPECT_EQ(merged.size(), 30000u);
}

TEST(GalleryDiscovery, LinksAndTagsFollowTheirOldReading) {
    const std::vector<DiscoveryCase> cases = {
        {"the last image link of a tag wins", R"(<a href="one.jpg" data-href="two.png">x</a>)", true,
         {"https://photos.example.com/gallery/two.png#href -x- a[href]"}},
        {"a link's address may hold a >", R"(<a title=t href="big>.jpg">x</a>)", true,
         {"https://photos.example.com/gallery/big%3E.jpg#href -x- a[href]"}},
        {"an unclosed img before a closed one takes its attributes", R"(<img src="a.jpg" <img src="b.jpg">)", true,
         {"https://photos.example.com/gallery/a.jpg#src -x- src"}},
        {"<imgx and <abbr are other tags", R"(<imgx src="a.jpg"><abbr href="b.jpg">)", true, {}},
        {"empty quotes read as a bare value", R"(<img src="" data-src=c.jpg>)", true,
         {"https://photos.example.com/gallery/%22%22#src -x- src",
          "https://photos.example.com/gallery/c.jpg#data-src -x- data-src"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(discover(QString::fromUtf8(c.html), c.filter), c.expected) << c.name;
}

TEST(GalleryDiscovery, ALongScanStopsWhenCancelled) {
    QString html;
    for (int i = 0; i < 5000; ++i) html += QStringLiteral("<img src=\"/%1.jpg\">").arg(i);
    int polls = 0;
    try {
        // The callback answers true on its third poll, which must end the scan at once.
        GalleryDiscovery::parseCandidates(html, kPage, [&polls] { return ++polls >= 3; });
        FAIL() << "not cancelled";
    } catch (const WebGalleryGrabError& e) {
        EXPECT_EQ(e.kind(), WebGalleryGrabError::Kind::cancelled);
    }
    // Exactly three polls show the scan stopped at the first true answer.
    EXPECT_EQ(polls, 3);
}
