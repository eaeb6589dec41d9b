// Image layers on a canvas showing a real editor: drawing, and every mouse gesture on them.
#include "../canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/layers/ImageLayerOverlay.h"
#include "app/editor/layers/LayerChrome.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/core/registry/AppRegistries.h"
#include "app/core/registry/CommandIDs.h"
#include "platform/imaging/PixelBuffer.h"
#include "platform/tasks/Clock.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "support/EditorTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace CanvasTestSupport;

namespace {

using editortest::colorNear;
using editortest::filledImage;

// Converts to RGBA8888 first so each QImage row holds four bytes a pixel in the same order as the
// RGBA8 buffer, then tags the buffer as sRGB before wrapping it as an imaging::Image.
imaging::Image imageOf(const QImage& picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    PixelBuffer b = PixelBuffer::allocate(rgba.width(), rgba.height(), PixelBuffer::Format::RGBA8);
    b.encoding = PixelBuffer::Encoding::SRGB;
    // Rows are copied one at a time because the buffer's bytesPerRow and the QImage's scanline
    // stride need not match; each copy moves width × 4 bytes, so a 2000-pixel row is 8000 bytes.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(b.data.data() + std::size_t(y) * b.bytesPerRow(), rgba.constScanLine(y), std::size_t(rgba.width()) * 4);
    return imaging::Image::fromPixels(std::move(b));
}

// True when any pixel in the (2·radius + 1)-square around the point is within 40 of the chrome
// accent colour; with the default radius 2 that is 25 pixels, which leaves slack for a handle
// drawn a pixel or two off the mapped point.
bool accentAround(const QImage& image, QPointF at, int radius = 2) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (colorNear(image.pixelColor(int(at.x()) + dx, int(at.y()) + dy), LayerChrome::accent(), 40)) return true;
    return false;
}

// A canvas 1000 × 700 over an editor holding a 2000 × 1400 grey photo:
// the photo fills the canvas, one canvas point per two photo pixels.
struct LayerCanvas : ::testing::Test {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    // Bound to the app's editor; it must stay declared after app, since members are initialised in
    // declaration order and app has to exist first.
    ImageEditorViewModel& editor = *app.editor;
    std::unique_ptr<ImageCanvasView> canvas;

    void SetUp() override {
        // A 2000 × 1400 blank photo; with the 1000 × 700 canvas below both have ratio 10 : 7, so
        // the photo fills the view at half size and canvas point (x, y) shows photo pixel (2x,
        // 2y). The tests expect this blank to show white.
        editor.createBlankCanvas(2000, 1400, true);
        canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), false, false);
        canvas->resize(1000, 700);
        canvas->show();
        // Lets the resize and show be laid out and painted before a test reads anything.
        settle();
    }
    // Destroys the view while app is still alive, since the view was built over app's editor
    // screen.
    void TearDown() override { canvas.reset(); }
    // Several passes, because handling one batch of events can post more, such as a repaint after
    // a layout.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Adds a w × h block of one colour at a position given as fractions of the canvas; the
    // returned copy keeps the layer's id for later lookups, while its other fields go stale as the
    // editor changes the layer.
    CanvasImageLayer add(QColor c, QPointF at, double scale, int w = 200, int h = 100) {
        return *LayerOps::addImageLayer(editor, filledImage(w, h, c), at, scale);
    }
    // Reads the editor's current record at index i; tests call it afresh after each gesture rather
    // than keeping copies.
    const CanvasImageLayer& layer(std::size_t i) { return editor.layers().imageLayers.get()[i]; }
    // Settles, then grabs what the widget shows and saves it under shotPath(name), so a failing
    // run leaves the picture to look at.
    QImage shot(const QString& name) {
        settle();
        const QImage image = canvas->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
    // Press, a move to the halfway point, a move to the end, then release: the canvas sees two
    // separate moves, as in a real drag, before the release ends it.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        press(canvas.get(), from, mods);
        move(canvas.get(), (from + to) / 2, mods);
        move(canvas.get(), to, mods);
        release(canvas.get(), to, mods);
        settle();
    }
    // Press and release at one point with no move in between, so the canvas sees a click rather
    // than a drag.
    void click(QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        press(canvas.get(), at, mods);
        release(canvas.get(), at, mods);
        settle();
    }
};

}  // namespace

TEST(ImageLayerOverlayBlend, SixDisplayModesAndPlusDarkerByHand) {
    using D = ImageLayerOverlay::DisplayBlend;
    // Pairs of paint mode and the display blend the overlay draws it with; several modes share
    // one, such as linearBurn and darken both shown as multiply, and luminosity and hue both as
    // plusDarker.
    const std::pair<PaintBlendMode, D> cases[] = {
        {PaintBlendMode::normal, D::normal},        {PaintBlendMode::linearBurn, D::multiply},
        {PaintBlendMode::colorDodge, D::screen},    {PaintBlendMode::hardMix, D::overlay},
        {PaintBlendMode::xor_, D::difference},      {PaintBlendMode::luminosity, D::plusDarker},
        {PaintBlendMode::darken, D::multiply},      {PaintBlendMode::hue, D::plusDarker},
    };
    for (const auto& [mode, display] : cases) EXPECT_EQ(ImageLayerOverlay::displayBlend(mode), display);

    // max(0, S + D − 1): 0.6 + 0.7 − 1 = 0.3; over 0.2, nothing is left.
    const QImage top = filledImage(2, 1, QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    // Pixel 0 of the base is 0.7 and pixel 1 is 0.2, giving the two results traced above.
    QImage base = filledImage(2, 1, QColor::fromRgbF(0.7f, 0.7f, 0.7f));
    base.setPixelColor(1, 0, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    const QImage out = ImageLayerOverlay::plusDarker(top, base);
    EXPECT_NEAR(out.pixelColor(0, 0).redF(), 0.3, 0.01);
    EXPECT_EQ(out.pixelColor(1, 0).red(), 0);
    // A fully transparent top layer must leave the base pixel exactly as it was.
    const QImage clear = ImageLayerOverlay::plusDarker(filledImage(2, 1, Qt::transparent), base);
    EXPECT_EQ(clear.pixelColor(0, 0), base.pixelColor(0, 0)) << "no coverage, no change";
}

TEST_F(LayerCanvas, DrawsTurnedMultipliedAndSelectedLayers) {
    // Centred at (0.25, 0.35) of the 1000 × 700 canvas, that is canvas point (250, 245), and 250
    // points wide at scale 0.25.
    CanvasImageLayer turned = add(QColor(30, 90, 220), {0.25, 0.35}, 0.25);
    turned.rotationDegrees = 30;
    LayerOps::updateImageLayer(editor, turned);
    // Centred at canvas point (600, 385): multiply at opacity 0.85 over the white blank.
    CanvasImageLayer multiplied = add(QColor(255, 200, 0), {0.6, 0.55}, 0.3);
    multiplied.blendMode = PaintBlendMode::multiply;
    multiplied.opacity = 0.85;
    LayerOps::updateImageLayer(editor, multiplied);
    // Centred at (850, 140), where a check below expects plain white because the layer is hidden.
    CanvasImageLayer hidden = add(QColor(0, 200, 0), {0.85, 0.2}, 0.1);
    hidden.isVisible = false;
    LayerOps::updateImageLayer(editor, hidden);
    // Added last, so it is layer 3; the chrome checks below expect its handles as part of the
    // selection.
    const CanvasImageLayer selected = add(QColor(230, 60, 160), {0.8, 0.75}, 0.15);
    // The true argument adds to the selection instead of replacing it, so the turned layer joins
    // the selection.
    LayerOps::selectLayer(editor, turned.id, true);

    const QImage image = shot("layers-turned-multiplied-selected.png");
    EXPECT_TRUE(colorNear(image.pixelColor(250, 245), QColor(30, 90, 220), 12)) << "the turned picture at its centre";
    // Turned 30° clockwise: its unturned right-top corner is empty now, its turned one is blue.
    EXPECT_FALSE(colorNear(image.pixelColor(365, 190), QColor(30, 90, 220), 40));
    // Over white, multiplying keeps the yellow's red near 255; the blue bound of 60 leaves room
    // for the 15 % of white that opacity 0.85 lets through, about 38.
    const QColor mid = image.pixelColor(600, 385);
    EXPECT_GT(mid.red(), 200);
    EXPECT_LT(mid.blue(), 60) << "yellow multiplied over white keeps the yellow";
    EXPECT_TRUE(colorNear(image.pixelColor(850, 140), QColor(255, 255, 255), 6)) << "a hidden layer is not drawn";
    EXPECT_TRUE(colorNear(image.pixelColor(800, 525), QColor(230, 60, 160), 12));
    // Chrome: the two selected layers show handles; the other one its solid outline only.
    const ImageLayerOverlay::Placement place = ImageLayerOverlay::placement(layer(3), QRectF(0, 0, 1000, 700));
    EXPECT_TRUE(accentAround(image, place.toCanvas.map(LayerChrome::handleCentre(LayerChrome::scaleHandles()[3], place.frame))));
    const ImageLayerOverlay::Placement turnedPlace = ImageLayerOverlay::placement(layer(0), QRectF(0, 0, 1000, 700));
    // The rotation knob is searched with radius 6, wider than for the handle; layer 1 is not
    // selected, so no accent may show at its knob.
    EXPECT_TRUE(accentAround(image, turnedPlace.toCanvas.map(LayerChrome::knobRect(turnedPlace.frame).center()), 6));
    const ImageLayerOverlay::Placement plainPlace = ImageLayerOverlay::placement(layer(1), QRectF(0, 0, 1000, 700));
    EXPECT_FALSE(accentAround(image, plainPlace.toCanvas.map(LayerChrome::knobRect(plainPlace.frame).center()), 6));
    (void)selected;

    // Over a photo with content: multiply keeps the photo's light and takes out its blue.
    editor.replaceWorkingImage(imageOf(testPhoto(2000, 1400)), false);
    const QImage onPhoto = shot("layers-on-photo.png");
    // Photo pixel (1250, 790) is what canvas point (625, 395) shows at the half-size scale, and
    // the multiplied layer covers it.
    const QColor photo = testPhoto(2000, 1400).pixelColor(1250, 790);
    const QColor multipliedOnPhoto = onPhoto.pixelColor(625, 395);
    // Yellow has no blue, so multiplying leaves under a third of the photo's blue, while yellow's
    // full red keeps the photo's red within 12.
    EXPECT_LT(multipliedOnPhoto.blue(), photo.blue() / 3);
    EXPECT_NEAR(multipliedOnPhoto.red(), photo.red(), 12);
}

TEST_F(LayerCanvas, ClicksSelectAndShiftOrCtrlAdd) {
    // Each is 200 wide at scale 0.2: a spans canvas x 150–350 around 250, b spans 650–850 around
    // 750, both about y 350.
    const CanvasImageLayer a = add(Qt::red, {0.25, 0.5}, 0.2), b = add(Qt::blue, {0.75, 0.5}, 0.2);
    // A plain click on a selects a alone.
    click({250, 350});
    EXPECT_EQ(editor.layers().selectedLayerIDs.get(), QSet<QUuid>{a.id});
    // Shift adds b to the selection.
    click({750, 350}, Qt::ShiftModifier);
    EXPECT_EQ(editor.layers().selectedLayerIDs.get(), (QSet<QUuid>{a.id, b.id}));
    // Ctrl on a selected layer takes it out of the selection, yet a, being the last clicked, stays
    // the active layer.
    click({250, 350}, Qt::ControlModifier);
    EXPECT_EQ(editor.layers().selectedLayerIDs.get(), QSet<QUuid>{b.id});
    EXPECT_EQ(editor.layers().activeImageLayerID.get(), a.id) << "the layer clicked last stays active";
    // (500, 650) lies below both layers, on the photo alone.
    click({500, 650});
    EXPECT_TRUE(editor.layers().selectedLayerIDs->isEmpty()) << "a click on the photo clears the selection";
}

TEST_F(LayerCanvas, MouseMovesResizesStretchesTurnsAndDeletes) {
    const CanvasImageLayer a = add(Qt::red, {0.3, 0.5}, 0.2), b = add(Qt::blue, {0.7, 0.5}, 0.2);
    // false replaces the selection and true adds to it, so both layers start selected.
    LayerOps::selectLayer(editor, a.id, false);
    LayerOps::selectLayer(editor, b.id, true);

    // A drag of 5 × 3 points stays under the move threshold, so it ends as a click on a, which
    // narrows the selection to a.
    drag({300, 350}, {305, 353});
    EXPECT_DOUBLE_EQ(layer(0).positionX, 0.3) << "under ten points is no move";
    EXPECT_EQ(editor.layers().selectedLayerIDs.get(), QSet<QUuid>{a.id}) << "but a click";
    LayerOps::selectLayer(editor, b.id, true);
    // 100 and 70 points are 0.1 of the 1000-wide and of the 700-high canvas, so a goes from (0.3,
    // 0.5) to (0.4, 0.6) and b from 0.7 to 0.8 across.
    drag({300, 350}, {400, 420});
    EXPECT_NEAR(layer(0).positionX, 0.4, 1e-9);
    EXPECT_NEAR(layer(0).positionY, 0.6, 1e-9);
    EXPECT_NEAR(layer(1).positionX, 0.8, 1e-9) << "the selection moves together";

    // Corner: the bottom-trailing handle of b, dragged outwards to 1.5 times its distance.
    ImageLayerOverlay::Placement place = ImageLayerOverlay::placement(layer(1), QRectF(0, 0, 1000, 700));
    const QPointF corner = place.toCanvas.map(LayerChrome::handleCentre(LayerChrome::scaleHandles()[3], place.frame));
    // The chrome rectangle's top-left, the corner opposite the dragged handle, is where the drag
    // is measured from: 1.5 times the distance from it scales 0.2 to 0.3.
    const QPointF origin = place.toCanvas.map(LayerChrome::chromeRect(place.frame).topLeft());
    drag(corner, origin + (corner - origin) * 1.5);
    EXPECT_NEAR(layer(1).scaleX, 0.3, 1e-9);
    EXPECT_NEAR(layer(0).scaleX, 0.3, 1e-9) << "a corner resizes the whole selection";

    // Edge: the trailing handle 70 points outwards stretches b alone by 1.5 across.
    place = ImageLayerOverlay::placement(layer(1), QRectF(0, 0, 1000, 700));
    // Handle 7 sits one point right of the chrome's trailing side.
    const QPointF edge = place.toCanvas.map(LayerChrome::handleCentre(LayerChrome::scaleHandles()[7], place.frame));
    const double heightBefore = layer(1).scaleY;
    drag(edge, edge + QPointF(70, 0));
    // 0.3 × 1.5 = 0.45 across while the height is untouched; a, also selected, keeps 0.3 because a
    // stretch changes one layer.
    EXPECT_NEAR(layer(1).scaleX, 0.45, 1e-9);
    EXPECT_DOUBLE_EQ(layer(1).scaleY, heightBefore);
    EXPECT_NEAR(layer(0).scaleX, 0.3, 1e-9);

    // Knob: 40 points to the right on the first move turns by 0.35° a point plus the change of direction.
    place = ImageLayerOverlay::placement(layer(0), QRectF(0, 0, 1000, 700));
    // The knob of a; its drag turns both selected layers by one shared amount, above 14° = 40 ×
    // 0.35.
    const QPointF knob = place.toCanvas.map(LayerChrome::knobRect(place.frame).center());
    drag(knob, knob + QPointF(40, 0));
    EXPECT_GT(layer(0).rotationDegrees, 14);
    EXPECT_GT(layer(1).rotationDegrees, 14) << "the selection turns together";
    EXPECT_DOUBLE_EQ(layer(0).rotationDegrees, layer(1).rotationDegrees);

    // The delete button of one layer deletes that layer only.
    place = ImageLayerOverlay::placement(layer(1), QRectF(0, 0, 1000, 700));
    // Clicking the centre of b's delete button removes b only, leaving a as layer 0.
    click(place.toCanvas.map(LayerChrome::deleteButtonRect(place.frame).center()));
    ASSERT_EQ(editor.layers().imageLayers->size(), 1u);
    EXPECT_EQ(layer(0).id, a.id);
    EXPECT_EQ(editor.statusText.get(), "Image layer deleted");
    shot("layers-after-gestures.png");
}

TEST_F(LayerCanvas, ExpandCanvasCommandGrowsThePhotoUnderTheLayers) {
    // Centred at x = 1.2 of the canvas width, so most of the layer lies beyond the photo's right
    // edge.
    add(QColor(30, 160, 90), {1.2, 0.5}, 0.3);
    // The command widens the photo beyond 2000 pixels so the layer lies over it.
    ASSERT_TRUE(app.registries().commands.run(CommandID::expandCanvas));
    EXPECT_GT(editor.imagePixelSize().width(), 2000);
    EXPECT_TRUE(editor.statusText.get().startsWith("Canvas expanded to "));
    const QImage image = shot("layers-expanded.png");
    // Placement is taken against the view's current display rectangle, since the photo's shown
    // size changed; frame point (0, 0) is the layer's centre, as handle 0 of a 100 × 50 frame sits
    // at (−56, −31).
    const ImageLayerOverlay::Placement place =
        ImageLayerOverlay::placement(layer(0), canvas->geometry().displayRect());
    EXPECT_TRUE(colorNear(image.pixelColor(place.toCanvas.map(QPointF(0, 0)).toPoint()), QColor(30, 160, 90), 12))
        << "the layer now lies on the photo";
    // A second run finds the layer already inside the photo and says so instead of growing it
    // again.
    ASSERT_TRUE(app.registries().commands.run(CommandID::expandCanvas));
    EXPECT_EQ(editor.statusText.get(), "Canvas already fits layers");

    // A second app on the same clock with no photo opened shows the command's refusal in its
    // status.
    AppViewModel empty{AppViewModel::Options{.clock = &clock}};
    empty.registries().commands.run(CommandID::expandCanvas);
    EXPECT_EQ(empty.editor->statusText.get(), "Open a photo first");
}
