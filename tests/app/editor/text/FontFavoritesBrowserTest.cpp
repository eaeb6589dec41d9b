/*
 * Exercises the font favourites store, the search filter and the favourites browser dialog.
 * FontFavorites::load falls back to a fixed default list when nothing is stored or the stored
 * value is not a list, and save writes a list that a fresh store on the same file reads back. In
 * the browser, a chosen font stays pending and reaches the live text only on OK, while tapping a
 * favourite applies it at once. Add and Remove write the favourites to the store immediately. The
 * fixture wipes the stored favourites before and after each test so panels start from the
 * defaults.
 */
#include "TextPanelTestSupport.h"

#include "app/editor/text/FontFavorites.h"
#include "app/editor/text/FontFavoritesBrowser.h"
#include "app/editor/text/TextPanelBindings.h"
#include "app/editor/text/TextPanelParts.h"
#include "app/editor/text/TextLayerOperations.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Fixture that builds browsers over a favourites list it owns and counts calls of the finish
// callback in done.
class FontBrowserTest : public TextPanelTest {
protected:
    // Removing the stored key first makes any panel shown in the test start from
    // FontFavorites::defaults().
    void SetUp() override {
        TextPanelTest::SetUp();
        UserDefaults::standard().remove(QString::fromLatin1(FontFavorites::key));
    }
    // Cleared again so favourites saved by Add or Remove do not leak into later tests.
    void TearDown() override {
        UserDefaults::standard().remove(QString::fromLatin1(FontFavorites::key));
        TextPanelTest::TearDown();
    }
    // Resets favorites and done, then wires the browser to them: the binding reads and writes the
    // favorites field, the font name comes from the editor's live text, and each finish call bumps
    // done.
    std::unique_ptr<FontFavoritesBrowser> make(QStringList favs, UserDefaults& store) {
        favorites = std::move(favs);
        done = 0;
        Binding<QStringList> binding{[this] { return favorites; }, [this](const QStringList& l) { favorites = l; },
                                     nullptr};
        return std::make_unique<FontFavoritesBrowser>(fonts, std::move(binding),
                                                      TextPanelBindings::fontName(editor()), [this] { ++done; }, store);
    }
    // Five fixed families, so counts and filter results do not depend on the fonts installed on
    // the machine.
    QStringList fonts{"Abyssinica", "Cantarell", "DejaVu Sans", "DejaVu Serif", "Noto Sans"};
    QStringList favorites;
    int done = 0;
};

}  // namespace

TEST(FontFavorites, StoredListOrTheDefaults) {
    QTemporaryDir dir;
    UserDefaults store(dir.filePath(QStringLiteral("d.json")));
    const QStringList defaults{"Impact", "Arial Black", "Helvetica Bold", "Georgia"};
    // With nothing stored, the four built-in favourites come back.
    EXPECT_EQ(FontFavorites::load(store), defaults);
    store.setString(QStringLiteral("ravu.fontFavs"), QStringLiteral("Impact"));
    EXPECT_EQ(FontFavorites::load(store), defaults);  // not a list
    // An empty stored list is kept as empty rather than replaced by the defaults.
    store.setStringList(QStringLiteral("ravu.fontFavs"), {});
    EXPECT_EQ(FontFavorites::load(store), QStringList());
    FontFavorites::save(store, {"B", "A"});
    // A second store over the same file shows that save reached the file, not just memory.
    UserDefaults reread(dir.filePath(QStringLiteral("d.json")));
    EXPECT_EQ(FontFavorites::load(reread), QStringList({"B", "A"}));
}

TEST(FontFavorites, SearchTrimsAndIgnoresCase) {
    const QStringList fonts{"DejaVu Sans", "DejaVu Serif", "Noto Sans", "Ubuntu"};
    struct Case {
        const char* search;
        QStringList shown;
    };
    // A blank or whitespace-only search shows every font; otherwise the trimmed text is matched as
    // a substring without regard to case, so "  dejavu s" keeps both DejaVu families and "zzz"
    // keeps none.
    const Case cases[] = {
        {"", fonts},
        {"   \n", fonts},
        {"SANS", {"DejaVu Sans", "Noto Sans"}},
        {"  dejavu s", {"DejaVu Sans", "DejaVu Serif"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(FontFavorites::filtered(fonts, QString::fromLatin1(c.search)), c.shown) << c.search;
    // The installed-family list must be non-empty and sorted.
    const QStringList installed = FontFavorites::installedFamilies();
    EXPECT_FALSE(installed.isEmpty());
    EXPECT_TRUE(std::is_sorted(installed.begin(), installed.end()));
}

TEST_F(FontBrowserTest, PanelStartsWithTheDefaultFavouritesAndOpensTheBrowser) {
    InsertCategoryPanel& p = show();
    EXPECT_EQ(p.favoriteFonts(), FontFavorites::defaults());
    p.fontButton()->click();
    EXPECT_TRUE(p.showFontBrowser());
    auto* browser = qobject_cast<FontFavoritesBrowser*>(p.fontBrowser());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->shownFavorites(), FontFavorites::defaults());
    // The label counts the installed families, not the shown or favourite ones.
    EXPECT_EQ(browser->countLabel()->text(),
              QString::number(FontFavorites::installedFamilies().size()) +
                  QStringLiteral(" system families \u00b7 Favorites below"));
    browser->cancel();
    EXPECT_FALSE(p.showFontBrowser());
    // The flag drops on cancel, but the browser widget goes away only after an event-loop turn.
    turn();
    EXPECT_EQ(p.fontBrowser(), nullptr);
}

TEST_F(FontBrowserTest, SearchCountAndHighlight) {
    edit([](TextOverlaySettings& s) { s.fontName = QStringLiteral("Cantarell"); });
    auto b = make({}, UserDefaults::standard());
    // The pending choice starts as the live font, and that font stays highlighted even after
    // another is chosen.
    EXPECT_EQ(b->pending(), QStringLiteral("Cantarell"));
    EXPECT_TRUE(b->isHighlighted(QStringLiteral("Cantarell")));
    b->setSearch(QStringLiteral("  "));
    EXPECT_EQ(b->shownFonts(), fonts);
    b->setSearch(QStringLiteral("DEJAVU"));
    EXPECT_EQ(b->shownFonts(), QStringList({"DejaVu Sans", "DejaVu Serif"}));
    // The count still reads 5 while only two fonts are shown, since it counts all families, not
    // matches.
    EXPECT_EQ(b->countLabel()->text(), QStringLiteral("5 system families \u00b7 Favorites below"));
    b->choose(QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(b->isHighlighted(QStringLiteral("Cantarell")));
    EXPECT_TRUE(b->isHighlighted(QStringLiteral("DejaVu Serif")));
    EXPECT_FALSE(b->isHighlighted(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(live().fontName, QStringLiteral("Cantarell"));  // pending until OK
    // OK copies the pending font into the live text and calls the finish callback once.
    b->ok();
    EXPECT_EQ(live().fontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(done, 1);
}

TEST_F(FontBrowserTest, AddAndRemoveAreStoredAtOnce) {
    auto b = make(FontFavorites::defaults(), UserDefaults::standard());
    auto stored = [] { return UserDefaults::standard().stringList(QStringLiteral("ravu.fontFavs")); };
    b->choose(QStringLiteral("Noto Sans"));
    // The remove button is checked after a turn; it is off because Noto Sans is not yet a
    // favourite.
    turn();
    EXPECT_FALSE(b->removeButton()->isEnabled());
    b->add();
    const QStringList five{"Impact", "Arial Black", "Helvetica Bold", "Georgia", "Noto Sans"};
    EXPECT_EQ(favorites, five);
    EXPECT_EQ(stored(), five);
    EXPECT_EQ(b->shownFavorites(), five);
    EXPECT_TRUE(b->removeButton()->isEnabled());
    // A second Add changes nothing.
    UserDefaults::standard().setStringList(QStringLiteral("ravu.fontFavs"), {"marker"});
    b->add();
    EXPECT_EQ(favorites, five);
    EXPECT_EQ(stored(), QStringList({"marker"}));
    b->choose(QStringLiteral("Georgia"));
    // Remove drops the chosen family, keeps the order of the rest, and stores the result.
    b->remove();
    const QStringList four{"Impact", "Arial Black", "Helvetica Bold", "Noto Sans"};
    EXPECT_EQ(favorites, four);
    EXPECT_EQ(stored(), four);
    // A later showing of the panel reads them back.
    InsertCategoryPanel& p = show();
    EXPECT_EQ(p.favoriteFonts(), four);
}

TEST_F(FontBrowserTest, TappedFavouriteAppliesAtOnceAndCancelKeepsIt) {
    openBlank();
    TextLayerOps::placeLiveTextLayer(editor());
    // The second favourite is not among the fixture fonts and stands for a family that is not
    // installed.
    auto b = make({"DejaVu Serif", "Not Installed Family"}, UserDefaults::standard());
    b->tapFavorite(QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(live().fontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(text().activeTextLayer.get()->fontName, QStringLiteral("DejaVu Serif"));
    b->choose(QStringLiteral("Noto Sans"));
    // Cancel discards the pending Noto Sans but keeps what the tap already applied, and it still
    // calls the finish callback.
    b->cancel();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(live().fontName, QStringLiteral("DejaVu Serif"));
    // A favourite that is not installed is still listed and applied as named.
    b->tapFavorite(QStringLiteral("Not Installed Family"));
    EXPECT_EQ(live().fontName, QStringLiteral("Not Installed Family"));
}

TEST_F(FontBrowserTest, ScreenshotListsFamiliesWithTheChosenOneHighlighted) {
    // Far down the list, so the browser has to open scrolled to it.
    fonts = FontFavorites::installedFamilies();
    // Appends sixty names, "Zz Family 00" to "Zz Family 59" and zero-padded to two digits, after
    // the installed families, so the font in use lies far below the first screen.
    for (int i = 0; i < 60; ++i) fonts.append(QStringLiteral("Zz Family %1").arg(i, 2, 10, QLatin1Char('0')));
    const QString inUse = QStringLiteral("Zz Family 50");
    edit([&](TextOverlaySettings& s) { s.fontName = inUse; });
    auto b = make(FontFavorites::defaults(), UserDefaults::standard());
    const QImage shot = shoot(*b, QStringLiteral("font-browser"));
    ASSERT_EQ(shot.size(), QSize(380, 600));
    // The row of the font in use must fall inside the viewport, which means the browser opened
    // scrolled to it.
    const QRect r = b->fontList()->visualRect(b->fontList()->model()->index(int(fonts.indexOf(inUse)), 0));
    ASSERT_TRUE(b->fontList()->viewport()->rect().contains(r.center()));
    // Sampled 10 pixels in from the row's right edge, away from the text, where the highlight must
    // be clearly bluer than red.
    const QPoint at = b->fontList()->viewport()->mapTo(b.get(), QPoint(r.right() - 10, r.center().y()));
    const QColor c = shot.pixelColor(at);
    EXPECT_GT(c.blue(), c.red() + 30) << c.name().toStdString();
}
