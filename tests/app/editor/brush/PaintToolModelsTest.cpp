/*
 * Checks the paint tool model types: that each integer enumeration's raw values are its positions
 * and that `fromRaw` accepts exactly those, that scatter stamp titles come out in case order, the
 * default value of every settings field, that every settings field takes part in equality, and
 * that figure tools round-trip by their string raw value rather than their title. The two helpers
 * turn `allCases` into raw values and build the expected run 0…n−1, so one table-driven loop can
 * check enumerations of different types.
 */
#include "app/editor/brush/PaintToolModels.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Raw values in `allCases` order, so comparing with `upTo(n)` checks the order as well as that no
// value is skipped or repeated.
template <typename E>
std::vector<int> raws() {
    std::vector<int> out;
    for (E e : allCases<E>()) out.push_back(rawValue(e));
    return out;
}

// Builds 0, 1, …, n−1; empty when n is zero or negative.
std::vector<int> upTo(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

}  // namespace

TEST(PaintToolModels, IntegerEnumerationsAcceptExactlyTheirPositions) {
    // Each row holds the expected case count and a `fromRaw` wrapper, so enumerations of different
    // types fit in one array.
    const struct {
        const char* name;
        std::vector<int> raws;
        int count;
        std::function<bool(int)> accepts;
    } rows[] = {
        {"PaintTipShape", raws<PaintTipShape>(), 4, [](int r) { return fromRaw<PaintTipShape>(r).has_value(); }},
        {"ScatterStampShape", raws<ScatterStampShape>(), 16, [](int r) { return fromRaw<ScatterStampShape>(r).has_value(); }},
        {"DrawTipTexture", raws<DrawTipTexture>(), 15, [](int r) { return fromRaw<DrawTipTexture>(r).has_value(); }},
        {"PaintFillKind", raws<PaintFillKind>(), 4, [](int r) { return fromRaw<PaintFillKind>(r).has_value(); }},
        {"PaintGradientStyle", raws<PaintGradientStyle>(), 4, [](int r) { return fromRaw<PaintGradientStyle>(r).has_value(); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // For `PaintTipShape` with count 4: raws must be {0, 1, 2, 3}, 3 is accepted, and both −1
        // and 4 are rejected, which checks both ends of the range.
        EXPECT_EQ(r.raws, upTo(r.count));
        EXPECT_FALSE(r.accepts(-1));
        EXPECT_TRUE(r.accepts(r.count - 1));
        EXPECT_FALSE(r.accepts(r.count));
    }
    // Ties the last positions to named cases, so reordering the enumerations is caught even when
    // the counts stay the same.
    EXPECT_EQ(fromRaw<ScatterStampShape>(15), ScatterStampShape::spark);
    EXPECT_EQ(fromRaw<DrawTipTexture>(14), DrawTipTexture::dryBrush);
    EXPECT_EQ(fromRaw<PaintFillKind>(3), PaintFillKind::gradient);
    EXPECT_EQ(fromRaw<PaintGradientStyle>(3), PaintGradientStyle::linearV);
    EXPECT_EQ(rawValue(PaintTipShape::verticalRect), 3);
}

TEST(PaintToolModels, ScatterStampTitles) {
    QStringList titles;
    for (ScatterStampShape s : allCases<ScatterStampShape>()) titles << title(s);
    EXPECT_EQ(titles.join(QLatin1Char(',')), QStringLiteral("Line,Star,Circle,Triangle,Square,Plus,Heart,Paw,Confetti,"
                                                             "Splatter,Leaf,Snowflake,Bokeh,Diamond,Petal,Spark"));
}

TEST(PaintToolModels, SettingsDefaults) {
    const PaintPatternSettings p;
    EXPECT_EQ(p.category, 0);
    EXPECT_EQ(p.index, 0);
    EXPECT_EQ(p.rotate, 0);
    EXPECT_EQ(p.scale, 100);
    EXPECT_EQ(p.offsetX, 0);
    EXPECT_EQ(p.offsetY, 0);

    const PaintMulticolorSettings m;
    EXPECT_EQ(m.index, 0);
    EXPECT_EQ(m.rotate, 32);  // not 0
    EXPECT_EQ(m.hue, 0);
    EXPECT_EQ(m.saturation, 0);
    EXPECT_EQ(m.scale, 100);
    EXPECT_EQ(m.offsetX, 0);
    EXPECT_EQ(m.offsetY, 23);  // not 0

    const PaintGradientSettings g;
    EXPECT_EQ(g.style, PaintGradientStyle::radial);  // not solidBar
    EXPECT_EQ(g.colorA, (RGBAColor{1.0, 0.35, 0.75, 1.0}));
    EXPECT_EQ(g.colorB, (RGBAColor{1.0, 0.55, 0.15, 1.0}));
    EXPECT_FALSE(g.reverse);
    EXPECT_EQ(g.rotate, 0);
    EXPECT_EQ(g.scale, 100);
    EXPECT_EQ(g.offsetX, 0);
    EXPECT_EQ(g.offsetY, 0);
    EXPECT_EQ(g.presetIndex, 0);

    // A memberwise value with one field given keeps the other defaults.
    EXPECT_EQ((PaintGradientSettings{.style = PaintGradientStyle::radial}), g);
}

// Each lambda moves one field away from its default. If `==` ignored that field, the changed value
// would still equal a default-built one and `EXPECT_NE` would fail.
TEST(PaintToolModels, EveryFieldCountsForEquality) {
    const std::vector<std::function<void(PaintPatternSettings&)>> pattern{
        [](auto& s) { s.category = 1; }, [](auto& s) { s.index = 1; },    [](auto& s) { s.rotate = 1; },
        [](auto& s) { s.scale = 99; },   [](auto& s) { s.offsetX = 1; }, [](auto& s) { s.offsetY = 1; },
    };
    for (size_t i = 0; i < pattern.size(); ++i) {
        PaintPatternSettings s;
        pattern[i](s);
        EXPECT_NE(s, PaintPatternSettings()) << "pattern field " << i;
    }
    // Here `rotate` and `offsetY` are set to 0 and `scale` to 99 because their defaults are 32, 23
    // and 100, so each lambda is still a change.
    const std::vector<std::function<void(PaintMulticolorSettings&)>> multicolor{
        [](auto& s) { s.index = 1; }, [](auto& s) { s.rotate = 0; },  [](auto& s) { s.hue = 1; },
        [](auto& s) { s.saturation = 1; }, [](auto& s) { s.scale = 99; }, [](auto& s) { s.offsetX = 1; },
        [](auto& s) { s.offsetY = 0; },
    };
    for (size_t i = 0; i < multicolor.size(); ++i) {
        PaintMulticolorSettings s;
        multicolor[i](s);
        EXPECT_NE(s, PaintMulticolorSettings()) << "multicolour field " << i;
    }
    const std::vector<std::function<void(PaintGradientSettings&)>> gradient{
        [](auto& s) { s.style = PaintGradientStyle::linearH; }, [](auto& s) { s.colorA.blue = 0; },
        [](auto& s) { s.colorB.alpha = 0.5; },                 [](auto& s) { s.reverse = true; },
        [](auto& s) { s.rotate = 1; },                          [](auto& s) { s.hue = 1; },
        [](auto& s) { s.saturation = 1; },                      [](auto& s) { s.scale = 99; },
        [](auto& s) { s.offsetX = 1; },                         [](auto& s) { s.offsetY = 1; },
        [](auto& s) { s.presetIndex = 1; },
    };
    for (size_t i = 0; i < gradient.size(); ++i) {
        PaintGradientSettings s;
        gradient[i](s);
        EXPECT_NE(s, PaintGradientSettings()) << "gradient field " << i;
    }
}

// The stored raw value is the case name, "rectOutline". The display title "RECT" is rejected by
// `fromRaw`, so saved data cannot depend on titles.
TEST(PaintToolModels, FigureToolsAreStoredByRawValueNotTitle) {
    EXPECT_EQ(fromRaw<FigureDrawTool>(QStringLiteral("rectOutline")), FigureDrawTool::rectOutline);
    EXPECT_EQ(fromRaw<FigureDrawTool>(QStringLiteral("RECT")), std::nullopt);
    EXPECT_EQ(title(FigureDrawTool::rectOutline), QStringLiteral("RECT"));
    EXPECT_EQ(systemImage(FigureDrawTool::circleFill), QStringLiteral("circle.fill"));
    EXPECT_EQ(allCases<FigureDrawTool>().size(), 11u);
}
