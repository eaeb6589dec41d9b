#include "app/automation/audit/AuditPhases.h"

#include <gtest/gtest.h>

// The probe points cycle through four x and three y fractions of the photo.
TEST(AuditToolPhase, ProbePointsCycleThroughTheirFractions) {
    const QSizeF size(1000, 500);
    struct Case {
        int index;
        QPointF expected;
    } cases[] = {
        {0, {250, 125}}, {12, {250, 125}}, {24, {250, 125}}, {36, {250, 125}},
        {7, {700, 225}}, {5, {400, 325}}, {41, {400, 325}},
    };
    for (const Case& c : cases) {
        const QPointF p = UIAuditRunner::toolProbePoint(c.index, size);
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-9) << c.index;
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-9) << c.index;
    }
}

TEST(AuditBrushPhase, TheStrokeHitsBothEndsInTwelveEvenSteps) {
    const auto points = UIAuditRunner::paintStrokePoints(QSizeF(1100, 1000));
    ASSERT_EQ(points.size(), 12u);
    EXPECT_EQ(points.front(), QPointF(220, 300));
    EXPECT_NEAR(points.back().x(), 770, 1e-9);
    EXPECT_NEAR(points.back().y(), 500, 1e-9);
    EXPECT_NEAR(points[1].x() - points[0].x(), 50, 1e-9);
}

TEST(AuditColourPhase, LightSettingsFollowTheirThreeCycles) {
    struct Case {
        int index;
        double exposure, highlights, temperature;
    } cases[] = {{0, 0.10, 0.20, 5500}, {3, 0.34, 0.50, 5860}, {4, 0.10, 0.60, 5980}, {11, 0.34, 0.30, 6820}};
    for (const Case& c : cases) {
        const auto s = UIAuditRunner::lightSetting(c.index);
        EXPECT_NEAR(s.exposure, c.exposure, 1e-12) << c.index;
        EXPECT_NEAR(s.highlights, c.highlights, 1e-12) << c.index;
        EXPECT_DOUBLE_EQ(s.temperature, c.temperature) << c.index;
    }
}
