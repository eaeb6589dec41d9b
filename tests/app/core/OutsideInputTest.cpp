/*
 * Covers three guards on input from outside: MemoryBudget claims, which let decodes running side
 * by side share one byte budget, PictureGate, which admits or refuses picture bytes from their
 * header, and OutsideText, which cuts text and shows it plain without bidi controls. Each budget
 * test fixes its own budget and resets the override with std::nullopt at the end, so later tests
 * see the normal budget.
 */
#include "app/core/MemoryBudget.h"
#include "app/core/OutsideText.h"
#include "app/core/PictureGate.h"
#include "support/PictureBomb.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(MemoryBudgetClaims, DecodesSideBySideShareTheBudget) {
    MemoryBudget::setBytesForTesting(1000);
    {
        // The claim holds 600 of the 1000 bytes until it is reset or destroyed.
        auto first = MemoryBudget::Claim::acquire(600);
        ASSERT_TRUE(first);
        EXPECT_EQ(MemoryBudget::Claim::held(), 600u);
        // Alone over the budget: refused at once, however long one waits.
        EXPECT_FALSE(MemoryBudget::Claim::acquire(1001));
        // Fits alone but not beside the first: waits, and a cancel ends the wait.
        int polls = 0;
        // The cancel callback is polled while waiting. It returns true on its third call, which
        // ends the wait with no claim.
        EXPECT_FALSE(MemoryBudget::Claim::acquire(600, [&polls] { return ++polls > 2; }));
        EXPECT_GT(polls, 2);
        // Given back while another waits: the waiting one gets its share.
        std::atomic<bool> got{false};
        // 600 more does not fit beside the first claim, so this thread blocks. The 20 ms sleep
        // gives it time to reach the wait before the check.
        std::thread waiter([&got] { got = MemoryBudget::Claim::acquire(600).has_value(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(got.load());
        // Releasing the first claim frees room, so the waiter gets its 600 and returns. Its claim
        // is dropped at the end of the lambda.
        first.reset();
        waiter.join();
        EXPECT_TRUE(got.load());
    }
    // All claims are gone, including the waiter's, so the held total is back to zero.
    EXPECT_EQ(MemoryBudget::Claim::held(), 0u);
    MemoryBudget::setBytesForTesting(std::nullopt);
}

TEST(PictureGate, TheHeaderDecidesBeforeAnyPixel) {
    // The budget is 64 MiB.
    MemoryBudget::setBytesForTesting(std::size_t(64) << 20);
    const struct {
        const char* name;
        QByteArray bytes;
        bool admitted;
        QSize size;
    } cases[] = {
        {"small picture", picturebomb::png(300, 200), true, QSize(300, 200)},
        {"bomb", picturebomb::png(15000, 15000, 2), false, QSize(15000, 15000)},  // its header is enough
        {"not a picture", QByteArray("<html>hello</html>"), false, QSize()},
    };
    for (const auto& c : cases) {
        // The size comes from the header alone: the bomb reports 15000 by 15000 while being
        // refused, and text that is not a picture has no size.
        const PictureGate::Admission a = PictureGate::admit(c.bytes);
        EXPECT_EQ(a.admitted(), c.admitted) << c.name;
        EXPECT_EQ(a.size.value_or(QSize()), c.size) << c.name;
        // Every refusal carries a non-empty reason.
        if (!c.admitted) EXPECT_FALSE(a.refusal.isEmpty()) << c.name;
    }
    MemoryBudget::setBytesForTesting(std::nullopt);
}

TEST(OutsideText, IsCutAndShownPlain) {
    EXPECT_EQ(OutsideText::cut(QStringLiteral("short")), QStringLiteral("short"));
    // A cut to 100 characters includes the ellipsis U+2026 as the last one.
    const QString cut = OutsideText::cut(QString(5000, QLatin1Char('a')), 100);
    EXPECT_EQ(cut.size(), 100);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    // A pair of surrogates (one emoji) at the cut is never split.
    const QString emoji = QString(98, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");
    // The 98 letters put the surrogate pair at positions 98 and 99. A cut to 100 would keep the
    // high half beside the ellipsis, so the cut must drop the whole pair instead.
    const QString cutEmoji = OutsideText::cut(emoji, 100);
    EXPECT_FALSE(cutEmoji.at(cutEmoji.size() - 2).isHighSurrogate());

    QLabel label;
    // Plain text format shows the markup as literal characters, and the text stays unchanged.
    OutsideText::show(&label, QStringLiteral("<h1>Bad</h1><img src=\"/etc/x.png\">"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), QStringLiteral("<h1>Bad</h1><img src=\"/etc/x.png\">"));
}

TEST(OutsideText, ShowsNoBidiControls) {
    struct Case {
        const char* name;
        char16_t mark;
    };
    const Case cases[] = {{"LRE", 0x202A}, {"RLE", 0x202B}, {"PDF", 0x202C}, {"LRO", 0x202D}, {"RLO", 0x202E},
                          {"LRI", 0x2066}, {"RLI", 0x2067}, {"FSI", 0x2068}, {"PDI", 0x2069}, {"LRM", 0x200E},
                          {"RLM", 0x200F}, {"ALM", 0x061C}};
    for (const Case& c : cases) {
        // Each control character sits inside otherwise plain text. Both cut and show must remove
        // it, leaving exactly the text around it.
        const QString text = QStringLiteral("Bad key ") + QChar(c.mark) + QStringLiteral("gnp.exe");
        EXPECT_EQ(OutsideText::cut(text), QStringLiteral("Bad key gnp.exe")) << c.name;
        QLabel label;
        OutsideText::show(&label, text);
        EXPECT_EQ(label.text(), QStringLiteral("Bad key gnp.exe")) << c.name;
    }
    // Letters of right-to-left scripts and other format characters stay.
    const QString hebrew = QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D a\u200Db");
    EXPECT_EQ(OutsideText::cut(hebrew), hebrew);
}
