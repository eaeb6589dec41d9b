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
