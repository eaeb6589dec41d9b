/*
 * Checks the oscilloscope view's time and voltage window, its legend text and the curves it
 * paints. trace builds a CircuitScopeTrace from a channel, samples, label and colour. render sizes
 * a view to 240 × 90, hands it the traces, grabs it as ARGB32 and saves the image under the build
 * directory's screenshots folder.
 */
#include "app/design/view/CircuitScopeView.h"

#include "TestPaths.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

CircuitScopeTrace trace(int channel, QList<QPointF> samples, QString label = QStringLiteral("N1"), double r = 0.2,
                        double g = 0.9, double b = 0.55) {
    CircuitScopeTrace t;
    t.channel = channel;
    t.label = std::move(label);
    t.samples = std::move(samples);
    t.colorR = r;
    t.colorG = g;
    t.colorB = b;
    return t;
}

QImage render(const std::vector<CircuitScopeTrace>& traces, const QString& name) {
    CircuitScopeView view;
    view.resize(240, 90);
    view.setTraces(traces);
    QImage img = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QDir().mkpath(TestPaths::buildDir() + QStringLiteral("/screenshots"));
    img.save(TestPaths::buildDir() + QStringLiteral("/screenshots/") + name);
    return img;
}

// How green the pixel is beyond its red and blue: the first trace colour.
int greenness(const QImage& img, int x, int y) {
    const QColor c = img.pixelColor(x, y);
    return c.green() - std::max(c.red(), c.blue());
}

}  // namespace

TEST(CircuitScopeView, WindowsOfTimeAndVoltage) {
    using W = CircuitScopeView;
    // The window is empty without a usable first trace: no traces, one sample, zero duration, or
    // an empty first trace even when a later trace would do.
    EXPECT_FALSE(W::window({}));
    EXPECT_FALSE(W::window({trace(1, {{0, 1}})})) << "one sample";
    EXPECT_FALSE(W::window({trace(1, {{1, 1}, {1, 2}})})) << "equal first and last times";
    EXPECT_FALSE(W::window({trace(1, {}), trace(2, {{0, 0}, {1, 1}})})) << "the first trace decides";

    // A flat 3 V trace and the −1 … 1 V swing both get 0.1 V of room above and below, while the
    // second trace's samples up to t = 2 do not widen the time window.
    const auto flat = W::window({trace(1, {{0, 3}, {1, 3}})});
    ASSERT_TRUE(flat);
    EXPECT_DOUBLE_EQ(flat->yMin, 2.9);
    EXPECT_DOUBLE_EQ(flat->yMax, 3.1);
    const auto swing = W::window({trace(1, {{0, -1}, {0.5, 1}, {1, 0}}), trace(2, {{0, 0}, {2, 0.5}})});
    ASSERT_TRUE(swing);
    EXPECT_DOUBLE_EQ(swing->yMin, -1.1);
    EXPECT_DOUBLE_EQ(swing->yMax, 1.1);
    EXPECT_EQ(swing->t1, 1) << "one time window, the first trace's";
    // At 1e300 a 0.1 offset vanishes in rounding, so span must still come out at least 1e-9.
    const auto tiny = W::window({trace(1, {{0, 1e300}, {1, 1e300}})});
    EXPECT_GE(tiny->span, 1e-9);

    // The legend is "Ch", the channel number, a space and the label, and the space stays even when
    // the label is empty.
    EXPECT_EQ(W::legendText(trace(3, {}, QString())), QStringLiteral("Ch3 "));
    EXPECT_EQ(W::legendText(trace(12, {}, QStringLiteral("N10"))), QStringLiteral("Ch12 N10"));
}

TEST(CircuitScopeView, DrawsCurvesInsideTheWindowAndNothingWithoutOne) {
    // −1 V … +1 V: 0 V lies on the middle division.
    QList<QPointF> sine;
    for (int i = 0; i <= 200; ++i) sine.append(QPointF(i / 200.0, std::sin(i / 200.0 * 2 * M_PI)));
    // Both traces fit −1.1 … 1.1 V on a 90-pixel height, so a voltage v lands near y = 90 − 90 ·
    // (v + 1.1) / 2.2. That puts 0 V at 45, 1 V near 4.1 and 0.5 V near 24.5.
    const QImage img = render({trace(1, sine), trace(2, {{0, 0.5}, {1, 0.5}}, "N2", 0.95, 0.55, 0.2)}, "circuit-scope.png");
    // At t = 0 the sine starts at 0 V: the middle row, left edge.
    int bestRow = -1, best = 0;
    for (int y = 0; y < img.height(); ++y)
        if (greenness(img, 1, y) > best) best = greenness(img, 1, y), bestRow = y;
    EXPECT_NEAR(bestRow, 45, 2);
    // The peak at t = 0.25 lies 0.1 V below the top: y ≈ 90 − 90 · 2.1 / 2.2.
    best = 0;
    // Column 60 of 240 is t = 0.25, the sine's peak.
    for (int y = 0; y < img.height(); ++y)
        if (greenness(img, 60, y) > best) best = greenness(img, 60, y), bestRow = y;
    EXPECT_NEAR(bestRow, 90 - 90 * 2.1 / 2.2, 2);
    // The orange second trace at 0.5 V on the right half.
    int orangeRow = -1, orange = 0;
    // The orange trace is found by red beyond blue, since its green is too close to its red for
    // greenness to pick it out.
    for (int y = 0; y < img.height(); ++y) {
        const QColor c = img.pixelColor(200, y);
        if (c.red() - c.blue() > orange) orange = c.red() - c.blue(), orangeRow = y;
    }
    EXPECT_GT(orange, 60);
    EXPECT_NEAR(orangeRow, 90 - 90 * 1.6 / 2.2, 1.5);

    // A single sample gives no window, so no curve may appear, though the legend still must.
    const QImage empty = render({trace(1, {{0, 1}})}, "circuit-scope-empty.png");
    for (int x = 100; x < 240; x += 7)
        for (int y = 20; y < 90; y += 3) ASSERT_LT(greenness(empty, x, y), 40) << x << "," << y;
    // The legend is still there, top-left in the trace colour.
    bool legend = false;
    for (int x = 4; x < 40 && !legend; ++x)
        for (int y = 3; y < 16 && !legend; ++y) legend = greenness(empty, x, y) > 60;
    EXPECT_TRUE(legend);
}
