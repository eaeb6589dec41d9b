/*
 * Drives the view model's perspective, envelope, mirror and fit-text-to-path commands on small
 * rectangles and paths. Each test checks the resulting points, names, kinds, status text and last
 * tool action. Each also checks what the command does when the selection doesn't suit it.
 */
#include "DesignOpsFixture.h"

#include <cmath>

using namespace designtest;

TEST(DesignWarps, PerspectiveNarrowsTheTopAndNamesOnce) {
    DesignViewModel d;
    // With nothing selected the command only reports in the status line and records no tool
    // action.
    d.applyPerspectiveSelection(0.22);
    EXPECT_EQ(d.statusText(), "Select a shape for perspective");
    EXPECT_TRUE(d.lastToolAction().isEmpty());
    VectorObject r = rect(0, 0, 100, 50);
    r.name = "Box";
    add(d, {r});
    select(d, {r.id});
    d.applyPerspectiveSelection(0.22);
    const VectorObject& o = at(d, 0);
    ASSERT_EQ(o.points.size(), 5) << "the outline stays closed: its first point ends it";
    EXPECT_EQ(o.points[0], QPointF(0, 0));
    EXPECT_EQ(o.points[4], o.points[0]);
    // Strength 0.22 on a 100-wide frame pulls the two corners at y = 50 in by 0.22 × 100 / 2 = 11
    // each, to x = 89 and x = 11, while the first corner stays at the origin.
    EXPECT_NEAR(o.points[2].x(), 89, 1e-9);
    EXPECT_NEAR(o.points[3].x(), 11, 1e-9);
    EXPECT_EQ(o.kind, VectorShapeKind::freehand);
    EXPECT_EQ(o.name, "Perspective:Box");
    EXPECT_EQ(d.lastToolAction(), "perspective");
    // Warping an already warped object keeps the name prefixed once.
    d.applyPerspectiveSelection(0.22);
    EXPECT_EQ(at(d, 0).name, "Perspective:Box");
    // Flat: silent.
    DesignViewModel f;
    const VectorObject flat = path({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    add(f, {flat});
    select(f, {flat.id});
    // A path with no height has nothing to narrow, so the object must come back equal to the
    // original in every compared field.
    f.applyPerspectiveSelection(0.22);
    EXPECT_EQ(at(f, 0), flat);
}

TEST(DesignWarps, EnvelopeMapsTheCornersAndBulgesTheTop) {
    DesignViewModel d;
    // The no-selection report comes from applyEnvelope, but the warp itself is run through
    // applyEnvelopeSelection.
    d.applyEnvelope(0.18);
    EXPECT_EQ(d.lastToolAction(), "envelope:needSelection");
    VectorObject r = rect(0, 0, 100, 50);
    r.name = "Box";
    add(d, {r});
    select(d, {r.id});
    d.applyEnvelopeSelection(0.18);
    const VectorObject& o = at(d, 0);
    ASSERT_EQ(o.points.size(), 5);
    // For strength 0.18 on a 100 × 50 frame the first corner lands at (6, −1.5), and the corners
    // at y = 50 end at 1.086 and 1.047 times 50, so the bulge is not the same on both sides.
    EXPECT_NEAR(o.points[0].x(), 6, 1e-9);
    EXPECT_NEAR(o.points[0].y(), -1.5, 1e-9);
    EXPECT_NEAR(o.points[2].y(), 50 * 1.086, 1e-9);
    EXPECT_NEAR(o.points[3].y(), 50 * 1.047, 1e-9);
    EXPECT_EQ(o.kind, VectorShapeKind::freehand);
    EXPECT_EQ(o.name, "Envelope:Box");
    EXPECT_EQ(d.statusText(), "Envelope warp applied");
}

TEST(DesignWarps, MirrorReflectsAboutTheCommonCentre) {
    DesignViewModel d;
    d.mirrorSelection(true);
    EXPECT_EQ(d.statusText(), "Select objects to mirror");
    // The pair spans x = 0…100, so reflecting about x = 50 sends A (0…10) to 90 and B (90…100) to
    // 0; the horizontal mirror also negates A's rotation, 30 to −30.
    VectorObject a = rect(0, 0, 10, 10), b = rect(90, 0, 10, 10);
    a.rotation = 30;
    add(d, {a, b});
    select(d, {a.id, b.id});
    d.mirrorSelection(true);
    EXPECT_EQ(at(d, 0).x, 90);
    EXPECT_EQ(at(d, 1).x, 0);
    EXPECT_EQ(at(d, 0).rotation, -30);
    EXPECT_EQ(d.lastToolAction(), "mirrorH");
    // Both frames span y = 0…10, so a vertical mirror about y = 5 leaves y at 0.
    d.mirrorSelection(false);
    EXPECT_EQ(at(d, 0).y, 0);
    EXPECT_EQ(d.statusText(), "Mirrored vertically");
}

TEST(DesignTextOnPath, GlyphsAlongThePath) {
    struct Case { QString text; PagePoints line; int glyphs; double degrees; };
    // The newline in "A\nB" makes no glyph object.
    const Case cases[] = {
        {"Hello World", {{0, 0}, {100, 0}}, 11, 0},
        {"AB", {{0, 0}, {50, 50}}, 2, 45},
        {"A\nB", {{0, 0}, {100, 0}}, 2, 0},
        {QString::fromUtf8("a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD" "b"), {{0, 0}, {100, 0}}, 3, 0},  // one emoji, one glyph
    };
    for (const Case& c : cases) {
        DesignViewModel d;
        VectorObject t = rect(0, 0, 50, 20, VectorShapeKind::text);
        t.text = c.text;
        VectorObject l = path(c.line);
        l.kind = VectorShapeKind::line;
        add(d, {t, l});
        select(d, {t.id, l.id});
        d.fitTextToPathSelection();
        // The text object is replaced: only the path, still first in the stack, and one object per
        // glyph remain.
        ASSERT_EQ(d.document().objects.size(), size_t(1 + c.glyphs)) << c.text.toStdString();
        EXPECT_EQ(at(d, 0).id, l.id);
        EXPECT_EQ(d.statusText(), QStringLiteral("Fit Text to Path \u00B7 %1 glyphs").arg(c.glyphs));
        EXPECT_EQ(d.lastToolAction(), "textOnPath");
        EXPECT_EQ(d.selectedIDs().size(), c.glyphs);
        // Every glyph is turned to the path's direction: 0° along the x axis, 45° along the
        // diagonal.
        for (int k = 1; k <= c.glyphs; ++k) EXPECT_NEAR(at(d, k).rotation, c.degrees, 1e-9);
        if (c.glyphs == 11) {
            // Each glyph's box is centred 1 pt right of its sample, level with it.
            for (int k = 0; k < 11; ++k) {
                // Eleven samples over a 100-long line fall 100 / 10 = 10 apart, at x = 10k.
                EXPECT_NEAR(at(d, k + 1).x + at(d, k + 1).width / 2, 10 * k + 1, 1e-9);
                EXPECT_NEAR(at(d, k + 1).y + at(d, k + 1).height / 2, 0, 1e-9);
            }
            // Object 6 is the sixth glyph, the space in "Hello World", which still gets its own
            // object.
            EXPECT_EQ(at(d, 6).text, " ");
        }
    }
}

TEST(DesignTextOnPath, RefusesWithoutTextAndPathOrWithOneCharacter) {
    DesignViewModel d;
    VectorObject t = rect(0, 0, 50, 20, VectorShapeKind::text);
    t.text = "X\n";
    VectorObject poly = rect(0, 0, 50, 50, VectorShapeKind::polygon);
    // Three points are not enough by themselves: a polygon paired with text gets the same refusal
    // as having no path at all.
    poly.points = {{0, 0}, {1, 1}, {2, 0}};
    VectorObject l = path({{0, 0}, {10, 0}});
    add(d, {t, poly, l});
    select(d, {t.id, poly.id});
    d.fitTextToPathSelection();
    EXPECT_EQ(d.statusText(), "Select text + a path (2+ points) for Fit Text to Path");
    // A two-point path passes, so "X\n" is refused for its length: the trailing newline does not
    // count as a second character.
    select(d, {t.id, l.id});
    d.fitTextToPathSelection();
    EXPECT_EQ(d.statusText(), "Text needs at least 2 characters");
    EXPECT_TRUE(d.lastToolAction().isEmpty());
}
