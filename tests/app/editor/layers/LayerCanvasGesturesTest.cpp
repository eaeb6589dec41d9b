/*
 * Checks the geometry of layer chrome and the gesture object that turns pointer drags into edits
 * of image and text layers. Each GestureRig joins an editor rig with one LayerGestureState, which
 * the gestures fill at a drag's start with group origins and a starting angle or size. Each apply
 * call measures from those starts, so repeated calls within one drag do not add up. The end calls
 * (endKnobDrag, endHandleDrag, endMove) clear that state, and the tests check this before starting
 * another drag.
 */
#include "LayerTestSupport.h"

#include "app/editor/layers/LayerCanvasGestures.h"
#include "app/editor/layers/LayerChrome.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <gtest/gtest.h>

using layertest::EditorRig;
using layertest::layerAt;
using layertest::textAt;

namespace {

struct GestureRig {
    EditorRig rig;
    LayerGestureState state;
    // Initialised after rig and state, which it takes by reference, so those members must stay
    // declared first.
    LayerCanvasGestures g{rig.e(), state};
    const CanvasImageLayer& image(std::size_t i) { return rig.images()[i]; }
    const CanvasTextLayer& text(std::size_t i) { return rig.e().text().textLayers.get()[i]; }
};

}  // namespace

TEST(LayerChrome, HandleFactorsAndKnobAngles) {
    const auto& handles = LayerChrome::scaleHandles();
    const LayerChrome::HandleSpec& bottomTrailing = handles[3];
    const LayerChrome::HandleSpec& topLeading = handles[0];
    struct Case {
        const char* name;
        const LayerChrome::HandleSpec* handle;
        QPointF start, location;
        double factor;
    };
    // For a start well away from the origin the factor is a ratio of distances from it, 150 / 100;
    // the two cases starting at (2, 2) show 60 outwards doubling and a large inward move held at
    // the 0.2 floor.
    const Case cases[] = {
        {"distance ratio 150 / 100", &bottomTrailing, {60, 80}, {90, 120}, 1.5},
        {"pressed without moving", &bottomTrailing, {60, 80}, {60, 80}, 1},
        {"near the origin: 60 up and 60 left doubles", &topLeading, {2, 2}, {-58, -58}, 2},
        {"near the origin: 200 down-right floors at 0.2", &topLeading, {2, 2}, {202, 202}, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(LayerChrome::handleFactor(*c.handle, c.start, c.location), c.factor, 1e-12);
    }
    // Corners sit on the chrome rectangle's corners, edges one point outside its sides.
    const QSizeF frame(100, 50);
    // A 100 × 50 frame spans ±50 by ±25, so handle 0 at (−56, −31) puts the chrome rectangle 6
    // points outside the frame on each side; edge handles sit one point further out.
    EXPECT_EQ(LayerChrome::handleCentre(handles[0], frame), QPointF(-56, -31));
    EXPECT_EQ(LayerChrome::handleCentre(handles[4], frame), QPointF(0, -32));
    EXPECT_EQ(LayerChrome::handleCentre(handles[7], frame), QPointF(57, 0));

    // The first change reports only the sideways drag; straight right of the pivot is −90° + 90°.
    const double start = LayerChrome::knobAngle({13, 13});
    // The same point as at the start adds no change of direction, leaving 20 sideways points at
    // 0.35° each, 7°.
    EXPECT_DOUBLE_EQ(LayerChrome::knobDegrees(start, {13, 13}, 20), 7);
    EXPECT_NEAR(LayerChrome::knobAngle({40, 40}), 0, 1e-12);
    EXPECT_NEAR(LayerChrome::knobAngle({0, 0}), -90, 1e-12);

    using P = LayerChrome::Part;
    // Frame coordinates centre on the layer, so (0, 0) is its body.
    EXPECT_EQ(LayerChrome::hitTest({0, 0}, frame, false, false).part, P::body);
    EXPECT_EQ(LayerChrome::hitTest(LayerChrome::knobRect(frame).center(), frame, false, false).part, P::none)
        << "the knob lets the pointer through while not selected";
    EXPECT_EQ(LayerChrome::hitTest(LayerChrome::knobRect(frame).center(), frame, true, true).part, P::knob);
    // (56, 31), the chrome's bottom-right corner, hits handle 3.
    EXPECT_EQ(LayerChrome::hitTest({56, 31}, frame, true, true).handleID, 3);
    EXPECT_EQ(LayerChrome::hitTest(LayerChrome::deleteButtonRect(frame).center(), frame, true, true).part, P::deleteButton);
}

TEST(LayerCanvasGestures, RotationFromTheStartOfTheDrag) {
    struct Case {
        const char* name;
        double start;
        std::vector<double> steps;
        double expected;
    };
    // Each step is the total turn since the drag began, added to the starting angle and wrapped by
    // whole turns: 350 + 20 = 370 gives 10 and −10 − 355 = −365 gives −5, while −30 stays
    // negative.
    const Case cases[] = {
        {"350 + 20", 350, {20}, 10},
        {"−10 − 355", -10, {-355}, -5},
        {"0 − 30", 0, {-30}, -30},
        {"10, 25, 40 from 5 end at 45, not 80", 5, {10, 25, 40}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GestureRig r;
        CanvasImageLayer l = layerAt(0.5, 0.5, 0.2, 0.2);
        l.rotationDegrees = c.start;
        r.rig.e().layers().imageLayers = {l};
        // Within one drag the last step wins: 5 + 40 = 45, not the 80 a running sum would give.
        for (double step : c.steps) r.g.applyLayerRotation(l.id, step, false);
        EXPECT_DOUBLE_EQ(r.image(0).rotationDegrees, c.expected);
        // Ending the knob drag drops the stored starts, so the next drag measures afresh.
        r.g.endKnobDrag();
        EXPECT_TRUE(r.state.groupDragOrigins.isEmpty());
        EXPECT_FALSE(r.state.rotateStartDegrees);
    }

    // A selected text at 30 and image at 90 both turn by 15; the live text's angle follows.
    GestureRig r;
    CanvasImageLayer img = layerAt(0.5, 0.5, 0.2, 0.2), lone = layerAt(0.2, 0.2, 0.1, 0.1);
    img.rotationDegrees = 90;
    CanvasTextLayer t = textAt(0.3, 0.3);
    t.rotationDegrees = 30;
    r.rig.e().layers().imageLayers = {img, lone};
    r.rig.e().text().textLayers = {t};
    r.rig.e().text().activeTextLayer = t;
    // Both the text and the image are selected, so turning the text carries the image: 30 + 15 and
    // 90 + 15.
    r.rig.e().layers().selectedLayerIDs = QSet<QUuid>{img.id, t.id};
    r.g.applyLayerRotation(t.id, 15, true);
    EXPECT_DOUBLE_EQ(r.text(0).rotationDegrees, 45);
    EXPECT_DOUBLE_EQ(r.image(0).rotationDegrees, 105);
    // The active text's live overlay angle is kept in step with its record.
    EXPECT_DOUBLE_EQ(r.rig.e().text().textOverlay->angle, 45);
    r.g.endKnobDrag();
    // After the drag has ended, a layer outside the selection turns alone from its own 0.
    r.g.applyLayerRotation(lone.id, 10, false);
    EXPECT_DOUBLE_EQ(r.image(1).rotationDegrees, 10) << "a layer outside the selection turns alone";
    EXPECT_DOUBLE_EQ(r.image(0).rotationDegrees, 105);
}

TEST(LayerCanvasGestures, ResizeAndStretch) {
    GestureRig r;
    CanvasImageLayer l = layerAt(0.5, 0.5, 0.8, 0.4);
    r.rig.e().layers().imageLayers = {l};
    // Factor 2 from starts 0.8 and 0.4: 1.6 is held at 1.5 while 0.8 goes through, so the
    // expectations cap each axis at 1.5.
    r.g.applyImageResize(l.id, 2, 0.8, 0.4);
    EXPECT_DOUBLE_EQ(r.image(0).scaleX, 1.5);
    EXPECT_DOUBLE_EQ(r.image(0).scaleY, 0.8);
    // Factor 0.01 from the same starts gives 0.008 and 0.004, both raised to 0.05.
    r.g.applyImageResize(l.id, 0.01, 1.5, 0.8);  // still measured from the start
    EXPECT_DOUBLE_EQ(r.image(0).scaleX, 0.05);
    EXPECT_DOUBLE_EQ(r.image(0).scaleY, 0.05);
    EXPECT_EQ(r.rig.e().layers().activeImageLayerID.get(), l.id);
    r.g.endHandleDrag();

    struct Case {
        int handle;
        QPointF translation;
        double scaleX, scaleY;
    };
    // The cases fit a factor of 1 + outward travel / 140 on the handle's axis: handle 7 moved 140
    // doubles 0.5, moved 420 its 4× is held at 1.5, moved −140 its zero is raised to 0.1; handles
    // 6 and 4 moved −70 give 1.5×, handle 5 moved −70 gives 0.5×.
    const Case cases[] = {
        {7, {140, 0}, 1.0, 0.3}, {7, {420, 0}, 1.5, 0.3}, {7, {-140, 0}, 0.1, 0.3},
        {6, {-70, 0}, 0.75, 0.3}, {4, {0, -70}, 0.5, 0.45}, {5, {0, -70}, 0.5, 0.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        GestureRig s;
        CanvasImageLayer m = layerAt(0.5, 0.5, 0.5, 0.3), other = layerAt(0.2, 0.2, 0.4, 0.4);
        s.rig.e().layers().imageLayers = {m, other};
        s.rig.e().layers().selectedLayerIDs = QSet<QUuid>{m.id, other.id};
        s.g.applyImageStretch(m.id, c.handle, c.translation, 0.5, 0.3);
        EXPECT_DOUBLE_EQ(s.image(0).scaleX, c.scaleX);
        EXPECT_DOUBLE_EQ(s.image(0).scaleY, c.scaleY);
        EXPECT_DOUBLE_EQ(s.image(1).scaleX, 0.4) << "a stretch changes one layer";
    }
}

TEST(LayerCanvasGestures, TextResizeAndTheSelectionScaleTogether) {
    GestureRig r;
    CanvasTextLayer t = textAt(0.5, 0.5);
    t.fontSize = 96;
    CanvasImageLayer a = layerAt(0.2, 0.2, 0.2, 0.1), b = layerAt(0.8, 0.8, 0.4, 0.2);
    r.rig.e().text().textLayers = {t};
    r.rig.e().layers().imageLayers = {a, b};
    // A random id in the selection matches no layer and is passed over; b is not selected.
    r.rig.e().layers().selectedLayerIDs = QSet<QUuid>{t.id, a.id, QUuid::createUuid()};
    // Font size is 96 times the factor, measured from 96 each time: 192; 480 held at 400; 9.6
    // raised to 12; 144.
    for (auto [factor, size] : {std::pair{2.0, 192.0}, {5.0, 400.0}, {0.1, 12.0}, {1.5, 144.0}}) {
        r.g.applyTextResize(t.id, factor, 96);
        EXPECT_EQ(r.text(0).fontSize, size);
        EXPECT_EQ(r.rig.e().text().textOverlay->fontSize, size);
    }
    EXPECT_DOUBLE_EQ(r.image(0).scaleX, 0.3) << "the selected image scaled by the same factor from its start";
    EXPECT_DOUBLE_EQ(r.image(0).scaleY, 0.15);
    EXPECT_DOUBLE_EQ(r.image(1).scaleX, 0.4) << "not selected";
    // Ending the handle drag clears the starting size and the group origins.
    r.g.endHandleDrag();
    EXPECT_FALSE(r.state.resizeStartValue);
    EXPECT_TRUE(r.state.groupDragOrigins.isEmpty());

    GestureRig single;
    single.rig.e().layers().imageLayers = {a, b};
    single.rig.e().layers().selectedLayerIDs = QSet<QUuid>{a.id};
    single.g.applyImageResize(a.id, 2, 0.2, 0.1);
    EXPECT_DOUBLE_EQ(single.image(1).scaleX, 0.4) << "one selected layer scales nothing else";
}

TEST(LayerCanvasGestures, GroupDragsMoveFromTheirStarts) {
    GestureRig r;
    // b starts at 2.4, beyond the canvas's right edge; c is not selected.
    CanvasImageLayer a = layerAt(0.2, 0.5, 0.1, 0.1), b = layerAt(2.4, 0.5, 0.1, 0.1), c = layerAt(0.6, 0.6, 0.1, 0.1);
    r.rig.e().layers().imageLayers = {a, b, c};
    r.rig.e().layers().selectedLayerIDs = QSet<QUuid>{a.id, b.id};
    r.g.beginGroupDragIfNeeded(a.id, {0.2, 0.5}, false);
    // Offsets are applied to the starts the begin call recorded: a goes from 0.2 to 0.5, while b's
    // 2.4 + 0.3 is held at 2.5.
    r.g.applyGroupDrag(0.3, 0);
    EXPECT_DOUBLE_EQ(r.image(0).positionX, 0.5);
    EXPECT_DOUBLE_EQ(r.image(1).positionX, 2.5);
    r.g.beginGroupDragIfNeeded(a.id, {0.5, 0.5}, false);  // a later change records nothing new
    r.g.applyGroupDrag(0, 0);
    EXPECT_DOUBLE_EQ(r.image(0).positionX, 0.2);
    EXPECT_DOUBLE_EQ(r.image(1).positionX, 2.4) << "back from its own start";
    r.g.endMove();
    EXPECT_TRUE(r.state.groupDragOrigins.isEmpty());

    // An unselected layer dragged plainly moves alone; with Shift it joins the group.
    r.g.beginGroupDragIfNeeded(c.id, {0.6, 0.6}, false);
    EXPECT_EQ(r.rig.e().layers().selectedLayerIDs.get(), QSet<QUuid>{c.id});
    r.g.applyGroupDrag(0.1, 0.1);
    EXPECT_DOUBLE_EQ(r.image(2).positionX, 0.7);
    EXPECT_DOUBLE_EQ(r.image(0).positionX, 0.2);
    r.g.endMove();
    // With the last argument true, a joins c in the selection instead of replacing it, and both
    // move 0.1 down from their starts.
    r.g.beginGroupDragIfNeeded(a.id, {0.2, 0.5}, true);
    EXPECT_EQ(r.rig.e().layers().selectedLayerIDs.get(), (QSet<QUuid>{a.id, c.id}));
    r.g.applyGroupDrag(0, 0.1);
    EXPECT_DOUBLE_EQ(r.image(0).positionY, 0.6);
    EXPECT_DOUBLE_EQ(r.image(2).positionY, 0.8);
}
