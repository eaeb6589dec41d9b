/*
 * Checks what the view model puts on the page for artistic and paragraph text, boundary outlines,
 * wire previews and inspector sync. Text placement reads the content and sizes from `props` and
 * the page unit, adds one object, selects it and sets status and action tags. Boundaries outline
 * the stored frames of the selected objects, wire previews run from a picked part port through the
 * bends to the pointer, and `syncProps` copies an object's frame into the inspector in the
 * document unit.
 */
#include "app/design/ops/DesignViewModel.h"
#include "DesignGestureFixture.h"

#include <gtest/gtest.h>

// Artistic text gets a 40×12 mm frame at the press, with "Text" as default content. It leaves the
// inspector width at its default 40, which shows that placement does not sync the inspector.
TEST(DesignTextPlacement, ArtisticTextIsAFortyByTwelveFrameAtThePress) {
    DesignViewModel d;
    d.selectTool(DraxelToolboxTool::artisticText);
    d.placeText(QPointF(30, 40));
    ASSERT_EQ(d.document().objects.size(), 1u);
    const VectorObject& o = designtest::last(d);
    EXPECT_EQ(o.kind, VectorShapeKind::text);
    EXPECT_EQ(o.frame(), QRectF(30, 40, 40 * 72 / 25.4, 12 * 72 / 25.4));
    EXPECT_EQ(o.text, "Text");
    EXPECT_EQ(o.name, "Text");
    EXPECT_EQ(o.strokeWidthMM, 0.05);
    EXPECT_EQ(o.fillOpacity, 0);
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{o.id});
    EXPECT_EQ(d.statusText(), "Artistic text placed");
    EXPECT_EQ(d.lastToolAction(), "artisticText");
    EXPECT_EQ(d.props().propW(), 40) << "no inspector sync";

    // Sixty characters stay on one line with the artistic tool, unlike the paragraph tool below.
    d.props().textContent = QString(60, QLatin1Char('a'));
    d.placeText(QPointF(0, 0));
    EXPECT_EQ(designtest::last(d).text.size(), 60) << "artistic text never wraps";
}

// Paragraph content is wrapped every 28 characters, counted as user-perceived characters rather
// than UTF-16 units.
TEST(DesignTextPlacement, ParagraphsWrapEveryTwentyEightCharacters) {
    DesignViewModel d;
    d.selectTool(DraxelToolboxTool::paragraphText);
    const QString sixty = QStringLiteral("abcdefghijklmnopqrstuvwxyz01234567890ABCDEFGHIJKLMNOPQRSTUVW");
    ASSERT_EQ(sixty.size(), 60);
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");  // two code points, one character
    const QString accented = QStringLiteral("e\u0301");           // a letter and its combining mark
    // Each flag is 4 UTF-16 units and each accented letter 2, but each counts as one character.
    // The first 28 characters are 14 flags (56 units), 2 accents (4), "xy" (2) and 10 accents
    // (20), 82 units in all, and the last 2 accents make the second line.
    QString thirtyWithMarks;
    for (int i = 0; i < 14; ++i) thirtyWithMarks += flag;
    thirtyWithMarks += accented + accented + QStringLiteral("xy");  // 18 characters so far
    for (int i = 0; i < 12; ++i) thirtyWithMarks += accented;        // 30 in all

    struct Row {
        const char* what;
        QString content;
        QStringList lines;
    };
    const QString hundredWithBreak = QString(50, QLatin1Char('b')) + QLatin1Char('\n') + QString(49, QLatin1Char('c'));
    // Content that already holds a newline is kept as typed, even with a 50-character line. Empty
    // content is replaced by a placeholder whose first 28 characters end in "inside " with its
    // space.
    const Row rows[] = {
        {"60 characters", sixty, {sixty.left(28), sixty.mid(28, 28), sixty.mid(56)}},
        {"exactly 28", sixty.left(28), {sixty.left(28)}},
        {"already broken", hundredWithBreak, hundredWithBreak.split('\n')},
        {"empty", QString(), {QStringLiteral("Paragraph text wraps inside "), QStringLiteral("this frame.")}},
        {"graphemes", thirtyWithMarks,
         {thirtyWithMarks.left(14 * 4 + 4 + 2 + 10 * 2), thirtyWithMarks.mid(14 * 4 + 4 + 2 + 10 * 2)}},
    };
    for (const Row& r : rows) {
        d.props().textContent = r.content;
        d.placeText(QPointF(5, 5));
        EXPECT_EQ(designtest::last(d).text.split('\n'), r.lines) << r.what;
    }
    const VectorObject& o = designtest::last(d);
    EXPECT_EQ(o.name, "Paragraph");
    EXPECT_EQ(o.fillOpacity, 0.08);
    EXPECT_EQ(o.strokeWidthMM, 0.08);
    // A paragraph frame is 60×36 in the document unit, with a light fill and a thicker stroke than
    // artistic text.
    EXPECT_EQ(o.frame(), QRectF(5, 5, 60 * 72 / 25.4, 36 * 72 / 25.4));
    EXPECT_EQ(d.statusText(), "Paragraph text frame placed");
    EXPECT_EQ(d.lastToolAction(), "paragraphText");
}

// The 60×36 frame size is read in the document unit: in inches that is 1524×914.4 mm, and in
// pixels it is 60×36 points, one pixel per point.
TEST(DesignTextPlacement, TheFrameFollowsTheDocumentUnit) {
    DesignViewModel d;
    d.selectTool(DraxelToolboxTool::paragraphText);
    designtest::setUnit(d, DesignUnit::inches);
    d.placeText(QPointF(0, 0));
    EXPECT_NEAR(pointsToMM(designtest::last(d).width), 1524, 1e-9);
    EXPECT_NEAR(pointsToMM(designtest::last(d).height), 914.4, 1e-9);
    designtest::setUnit(d, DesignUnit::pixels);
    d.placeText(QPointF(0, 0));
    EXPECT_NEAR(designtest::last(d).width, 60, 1e-9);
    EXPECT_NEAR(designtest::last(d).height, 36, 1e-9);
}

// With nothing selected no object is added and the status asks for a selection. Otherwise a closed
// five-point freehand outline is drawn around the stored frames, ignoring rotation, and selected.
TEST(DesignBoundary, OutlinesTheStoredFramesOfTheSelection) {
    DesignViewModel d;
    d.createBoundaryFromSelection();
    EXPECT_TRUE(d.document().objects.empty());
    EXPECT_EQ(d.statusText(), QStringLiteral("Boundary \u2014 select objects first"));
    EXPECT_EQ(d.lastToolAction(), "boundary:needSelection");

    VectorObject a(VectorShapeKind::rectangle, 10, 20, 30, 40);
    a.rotation = 45;
    VectorObject b(VectorShapeKind::ellipse, 100, 5, 10, 10);
    d.page().document.mutate([&](VectorDocument& doc) { doc.objects = {a, b}; });

    d.selection().selectedIDs = QSet<QUuid>{a.id};
    d.createBoundaryFromSelection();
    const VectorObject one = d.document().objects.back();
    EXPECT_EQ(one.frame(), a.frame()) << "rotation is ignored";
    EXPECT_EQ(one.kind, VectorShapeKind::freehand);
    EXPECT_EQ(one.points, (PagePoints{QPointF(10, 20), QPointF(40, 20), QPointF(40, 60), QPointF(10, 60), QPointF(10, 20)}));
    EXPECT_EQ(one.strokeWidthMM, 0.15);
    EXPECT_EQ(one.fillOpacity, 0);
    EXPECT_EQ(one.name, "Boundary");
    EXPECT_EQ(d.selectedIDs(), QSet<QUuid>{one.id});
    EXPECT_EQ(d.statusText(), "Boundary created");
    EXPECT_EQ(d.lastToolAction(), "boundary");

    // Two objects give the union of their frames: x from 10 to 110 and y from 5 to 60, so 100×55.
    // The inspector stroke of 0.5 mm is now used, where the default inspector value gave 0.15.
    d.props().propStrokeMM = 0.5;
    d.selection().selectedIDs = QSet<QUuid>{a.id, b.id};
    d.createBoundaryFromSelection();
    EXPECT_EQ(d.document().objects.back().frame(), QRectF(10, 5, 100, 55));
    EXPECT_EQ(d.document().objects.back().strokeWidthMM, 0.5);
    EXPECT_EQ(d.document().objects.size(), 4u) << "the outlined objects stay";

    // A zero-size line is outlined as 1×1 pt, so the boundary is never degenerate.
    VectorObject dot(VectorShapeKind::line, 7, 7, 0, 0);
    d.page().document.mutate([&](VectorDocument& doc) { doc.objects.push_back(dot); });
    d.selection().selectedIDs = QSet<QUuid>{dot.id};
    d.createBoundaryFromSelection();
    EXPECT_EQ(d.document().objects.back().frame(), QRectF(7, 7, 1, 1)) << "at least 1 pt each way";
}

// With no port picked the preview is empty. Port 1 of a resistor framed at (10, 20, 40, 10) sits
// at its right-edge middle, (50, 25). Two bends give four points: port, both bends, pointer. If
// the picked port or part is gone, the preview is empty.
TEST(DesignWirePreview, FromThePickedPortThroughTheBends) {
    DesignViewModel d;
    EXPECT_TRUE(d.wireDraftPreview(QPointF(1, 1)).isEmpty()) << "no pick";
    VectorObject part(VectorShapeKind::circuit, 10, 20, 40, 10);
    part.circuitKind = CircuitKind::resistor;
    part.ports = defaultPorts(CircuitKind::resistor, 2);
    d.page().document.mutate([&](VectorDocument& doc) { doc.objects.push_back(part); });
    d.tools().wirePortPick = WirePortPick{part.id, part.ports[1].id};
    EXPECT_EQ(d.wireDraftPreview(QPointF(90, 90)), (PagePoints{QPointF(50, 25), QPointF(90, 90)}));
    d.tools().wireDraftBends = PagePoints{QPointF(60, 25), QPointF(60, 60)};
    EXPECT_EQ(d.wireDraftPreview(QPointF(90, 90)).size(), 4);
    d.tools().wirePortPick = WirePortPick{part.id, QUuid::createUuid()};
    EXPECT_TRUE(d.wireDraftPreview(QPointF(90, 90)).isEmpty()) << "a vanished port";
    d.tools().wirePortPick = WirePortPick{QUuid::createUuid(), part.ports[1].id};
    EXPECT_TRUE(d.wireDraftPreview(QPointF(90, 90)).isEmpty()) << "a vanished part";
}

// In millimetres 72 pt is 25.4 and 7.2 pt is 2.54. In pixels the frame is copied unchanged, while
// the stroke is always shown in millimetres.
TEST(DesignSyncProps, FrameInTheDocumentUnitStrokeInMillimetres) {
    DesignViewModel d;
    VectorObject o(VectorShapeKind::rectangle, 72, 144, 36, 7.2);
    o.strokeWidthMM = 0.7;
    d.syncProps(o);
    EXPECT_NEAR(d.props().propX(), 25.4, 1e-12);
    EXPECT_NEAR(d.props().propY(), 50.8, 1e-12);
    EXPECT_NEAR(d.props().propW(), 12.7, 1e-12);
    EXPECT_NEAR(d.props().propH(), 2.54, 1e-12);
    EXPECT_EQ(d.props().propStrokeMM(), 0.7);
    designtest::setUnit(d, DesignUnit::pixels);
    d.syncProps(o);
    EXPECT_NEAR(d.props().propX(), 72, 1e-9);
    EXPECT_NEAR(d.props().propY(), 144, 1e-9);
    EXPECT_NEAR(d.props().propW(), 36, 1e-9);
    EXPECT_NEAR(d.props().propH(), 7.2, 1e-9);
    EXPECT_EQ(d.props().propStrokeMM(), 0.7) << "never converted";
}
