/*
 * Runs one table of number-to-text cases for NumberText::shortest and NumberText::fixed under
 * three locales: the process default, a German locale whose decimal mark is a comma, and the
 * explicit C locale. Every run expects the same text, with a dot as the decimal mark. Each finite
 * shortest text is also parsed back to prove it round-trips to the same double. LocaleGuard
 * restores both the C library locale and Qt's default locale after the test that changed them.
 */
#include "app/core/NumberText.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct DoubleRow {
    double value;
    const char* text;
};

void expectTable() {
    // Whole numbers keep a trailing ".0". Exponents carry a sign and at least two digits, as in
    // "1e-05" and "1e+16". 1e15 still prints in full.
    const DoubleRow doubles[] = {
        {300, "300.0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-5, "1e-05"},
        {-0.0, "-0.0"},
        {0, "0.0"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {-2.5, "-2.5"},
        {300 * 72 / 25.4, "850.3937007874016"},
        {1e15, "1000000000000000.0"},
        {9007199254740992.0, "9.007199254740992e+15"},
        {1e16, "1e+16"},
        {1.5e-7, "1.5e-07"},
        {-1e300, "-1e+300"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const DoubleRow& r : doubles) {
        EXPECT_EQ(NumberText::shortest(r.value).toStdString(), r.text) << r.text;
        // NaN never equals itself, and the infinities are covered by the text check alone, so
        // non-finite rows skip the round trip.
        if (!std::isfinite(r.value)) continue;
        const std::string text = NumberText::shortest(r.value).toStdString();
        double back = 0;
        // std::from_chars ignores the locale, so the round trip also holds while the German locale
        // is active.
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, r.value) << "round trip of " << r.text;
    }
    // The float overloads give the float's own shortest digits, so 0.1f prints as "0.1" rather
    // than the digits of its wider double value.
    EXPECT_EQ(NumberText::shortest(0.1f), "0.1") << "a float keeps its own shortest digits";
    EXPECT_EQ(NumberText::shortest(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(NumberText::shortest(16777216.0f), "1.6777216e+07");
    EXPECT_EQ(NumberText::shortest(300.0f), "300.0");

    EXPECT_EQ(NumberText::fixed(2.5, 3), "2.500");
    // 1234567.125 is exact in binary, so rounding to two places is a true tie, and the even digit
    // 2 is kept.
    EXPECT_EQ(NumberText::fixed(1234567.125, 2), "1234567.12") << "ties to even on the binary value, as printf";
    EXPECT_EQ(NumberText::fixed(-0.0001, 3), "-0.000");
    EXPECT_EQ(NumberText::fixed(2.0 / 3.0, 0), "1");
    // 1e300 has 301 digits before the point, plus the point and one decimal, which makes 303
    // characters.
    EXPECT_EQ(NumberText::fixed(1e300, 1).size(), 303);
}

// Restores the C library and Qt locales whatever the test did.
class LocaleGuard {
public:
    // Querying with nullptr leaves the locale unchanged. The name is copied because a later
    // setlocale may overwrite the returned buffer.
    LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)), qt_(QLocale()) {}
    ~LocaleGuard() {
        std::setlocale(LC_ALL, saved_.c_str());
        QLocale::setDefault(qt_);
    }

private:
    std::string saved_;
    QLocale qt_;
};

}  // namespace

TEST(NumberText, ShortestRoundTripAndFixedTexts) {
    expectTable();
}

TEST(NumberText, TheUsersDecimalCommaChangesNothing) {
    LocaleGuard guard;
    // Skips instead of failing on systems without that locale.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Confirms the C library really switched to a decimal comma, so the table runs under a comma
    // locale.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    expectTable();
}

TEST(NumberText, AnExplicitCLocaleChangesNothing) {
    LocaleGuard guard;
    ASSERT_TRUE(std::setlocale(LC_ALL, "C"));
    expectTable();
}
