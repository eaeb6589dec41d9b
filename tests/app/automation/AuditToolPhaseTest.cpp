#include "app/automation/audit/AuditPhases.h"
#include "app/automation/audit/AuditCapture.h"
#include "app/design/model/DesignTools.h"
#include "app/editor/looks/FilterPreset.h"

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

TEST(AuditTransformPhase, ResizeTargetIsMoreThanHalfTheLongSideButAtLeast64) {
    EXPECT_DOUBLE_EQ(UIAuditRunner::resizeProbeTarget(QSizeF(1200, 800)), 660);
    EXPECT_DOUBLE_EQ(UIAuditRunner::resizeProbeTarget(QSizeF(80, 116)), 64);
    EXPECT_DOUBLE_EQ(UIAuditRunner::resizeProbeTarget(QSizeF(30, 20)), 64);
}

TEST(AuditTextPhase, CharactersAreCountedAsTheReaderSeesThem) {
    // "e" + combining acute is one character; the flag is two code points, one character.
    const QString text = QStringLiteral("cafe\u0301 \U0001F1E9\U0001F1EA!");
    EXPECT_EQ(UIAuditRunner::characterCount(text), 7);
    EXPECT_EQ(UIAuditRunner::lastCharacters(text, 2), QStringLiteral("\U0001F1E9\U0001F1EA!"));
    EXPECT_EQ(UIAuditRunner::lastCharacters(QStringLiteral("abc"), 80), QStringLiteral("abc"));
    EXPECT_EQ(UIAuditRunner::lastCharacters(QString(), 80), QString());
}

TEST(AuditTextPhase, DecimalsKeepAPointAfterWholeNumbers) {
    EXPECT_EQ(UIAuditRunner::decimalText(90), QStringLiteral("90.0"));
    EXPECT_EQ(UIAuditRunner::decimalText(-1), QStringLiteral("-1.0"));
    EXPECT_EQ(UIAuditRunner::decimalText(126.6), QStringLiteral("126.6"));
}

TEST(AuditDesignPhase, FingerprintIsTheOffsetBasisForAnEmptyPageAndFollowsTheCountedFields) {
    VectorDocument page;
    EXPECT_EQ(UIAuditRunner::designFingerprint(page), QStringLiteral("cbf29ce484222325"));
    page.objects.emplace_back(VectorShapeKind::rectangle, 10, 20, 30, 40);
    const QString one = UIAuditRunner::designFingerprint(page);
    EXPECT_NE(one, QStringLiteral("cbf29ce484222325"));
    page.objects.back().text = QStringLiteral("not part of the print");
    EXPECT_EQ(UIAuditRunner::designFingerprint(page), one);
    page.objects.back().rotation = 15;
    EXPECT_NE(UIAuditRunner::designFingerprint(page), one);
}

TEST(AuditDesignPhase, SweepRulesApplyInOrder) {
    using T = DraxelToolboxTool;
    struct Case {
        T tool;
        const char* tag;
        bool mutated;
        bool pass;
        const char* detail;
    } cases[] = {
        {T::rectangle, "", true, false, "no-op \u00B7 empty"},
        {T::rectangle, "select:rectangle", true, false, "no-op \u00B7 select:rectangle"},
        {T::panHand, "smooth:needSelection", false, false, "smooth:needSelection"},
        {T::knife, "knife:noop", true, false, "knife:noop"},
        {T::rectangle, "rectangle", false, true, "rectangle"},
        {T::smooth, "smooth", true, true, "smooth \u00B7 mutated=true"},
        {T::eyedropper, "eyedropper", false, true, "eyedropper \u00B7 mutated=false"},
        {T::uniformFill, "fill", false, false, "fill \u00B7 no document mutation"},
    };
    for (const Case& c : cases) {
        const auto [pass, detail] = UIAuditRunner::judgeDesignTool(c.tool, QString::fromUtf8(c.tag), c.mutated);
        EXPECT_EQ(pass, c.pass) << c.tag;
        EXPECT_EQ(detail, QString::fromUtf8(c.detail)) << c.tag;
    }
}

TEST(AuditCircuitPhase, PartsGoInTwoRowsOfEight) {
    EXPECT_EQ(UIAuditRunner::workbenchPartPosition(0), QPointF(40, 40));
    EXPECT_EQ(UIAuditRunner::workbenchPartPosition(7), QPointF(250, 40));
    EXPECT_EQ(UIAuditRunner::workbenchPartPosition(8), QPointF(40, 70));
    EXPECT_EQ(UIAuditRunner::workbenchPartPosition(15), QPointF(250, 70));
}

TEST(AuditLookPhase, AFilterRowNeedsItsPresetSelectedAndChangedPixels) {
    using F = FilterPreset;
    struct Case {
        F preset, selected;
        bool changed, passes;
    } cases[] = {
        {F::vivid, F::vivid, true, true},
        {F::vivid, F::vivid, false, false},  // selected but the photo looks the same
        {F::mono, F::original, true, false},
        {F::original, F::original, false, true},
        {F::chrome, F::chrome, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIAuditRunner::filterRowPasses(c.preset, c.selected, c.changed), c.passes)
            << rawValue(c.preset).toStdString() << " changed=" << c.changed;
}

TEST(AuditModulesPhase, TheCutOutRowNeedsACutOutPicture) {
    struct Case {
        const char* status;
        bool picture, passes;
    } cases[] = {
        {"Cut out complete", true, true},
        {"No subject detected.", false, false},
        {"No subject detected.", true, false},
        {"Cut out complete", false, false},
        {"", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIAuditRunner::cutOutStatusPasses(QString::fromUtf8(c.status), c.picture), c.passes) << c.status;
}

TEST(AuditCircuitPhase, TheRubberBandRowNeedsTheWireToFollowThePart) {
    const QRectF part(100, 100, 20, 10);
    const QList<QPointF> wire = {{120, 105}, {200, 105}};
    struct Case {
        const char* what;
        QRectF partAfter;
        QList<QPointF> wireAfter;
        bool passes;
    } cases[] = {
        {"followed", part.translated(30, 20), {{150, 125}, {200, 105}}, true},
        {"wire left behind", part.translated(30, 20), wire, false},
        {"part unmoved", part, wire, false},
        {"wire moved elsewhere", part.translated(30, 20), {{121, 105}, {200, 105}}, false},
        {"wire gone", part.translated(30, 20), {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIAuditRunner::rubberBandFollowed(part, c.partAfter, wire, c.wireAfter), c.passes) << c.what;
}
