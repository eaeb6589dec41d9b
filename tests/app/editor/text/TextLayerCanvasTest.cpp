// Text layers on a canvas over a real editor: drawn as the file holds them
// (size at the photo's scale, fill, outline, shadow, flips and turn), the
// chrome, the mouse, and the layer menu.
#include "../canvas/CanvasTestSupport.h"

#include "app/shell/AppViewModel.h"
#include "app/editor/session/EditorScreen.h"
#include "app/editor/canvas/ImageCanvasView.h"
#include "app/editor/layers/LayerChrome.h"
#include "app/editor/layers/LayerContextMenu.h"
#include "app/editor/session/ImageEditorViewModel.h"
#include "app/editor/text/TextFontResolver.h"
#include "app/editor/text/TextLayerOverlay.h"
#include "app/editor/text/StyledTextLayer.h"
#include "app/editor/text/TextLayerPainter.h"
#include "app/editor/text/TextLayerStyle.h"
#include "app/editor/text/TextTemplateStore.h"
#include "platform/tasks/Clock.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/layers/LayersPart.h"
#include "app/editor/text/TextPart.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace CanvasTestSupport;

namespace {

CanvasTextLayer layer(const QString& text, double x, double y) {
    CanvasTextLayer t;
    t.text = text;
    t.positionX = x;
    t.positionY = y;
    t.fontSize = 160;  // 80 points on this canvas, which shows the photo at half size
    t.showBoundary = false;
    return t;
}

int countNear(const QImage& image, const QRect& area, const std::function<bool(QColor)>& test) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            if (test(image.pixelColor(x, y))) ++n;
    return n;
}

// A 1000 × 700 canvas over a 2000 × 1400 grey photo: the photo fills it.
struct TextCanvas : ::testing::Test {
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ImageEditorViewModel& editor = *app.editor;
    std::unique_ptr<ImageCanvasView> canvas;

    void SetUp() override {
        editor.createBlankCanvas(2000, 1400, false);
        canvas = std::make_unique<ImageCanvasView>(&app.editorScreen(), false, false);
        canvas->resize(1000, 700);
        canvas->show();
        settle();
    }
    void TearDown() override { canvas.reset(); }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QImage shot(const QString& name) {
        settle();
        const QImage image = canvas->grab().toImage();
        image.save(shotPath(name));
        return image;
    }
    TextLayerOverlay::Placement place(const CanvasTextLayer& t) {
        return TextLayerOverlay::placement(editor, t, canvas->geometry());
    }
    void drag(QPointF from, QPointF to) {
        press(canvas.get(), from);
        move(canvas.get(), (from + to) / 2);
        move(canvas.get(), to);
        release(canvas.get(), to);
        settle();
    }
    const CanvasTextLayer& text(std::size_t i) { return editor.text().textLayers.get()[i]; }
    QMenu* menu() {
        menu_ = std::make_unique<QMenu>();
        LayerContextMenu::fill(*menu_, app.editorScreen(), std::nullopt);
        return menu_.get();
    }
    QAction* entry(QMenu* in, const QString& title) {
        for (QAction* a : in->actions()) {
            if (a->text() == title) return a;
            if (a->menu())
                if (QAction* inner = entry(a->menu(), title)) return inner;
        }
        return nullptr;
    }
    void choose(const QString& title) {
        QAction* a = entry(menu(), title);
        ASSERT_NE(a, nullptr) << title.toStdString();
        a->trigger();
        settle();
    }
    std::unique_ptr<QMenu> menu_;
};

}  // namespace

// The box on the canvas is the text measured at the photo's own pixel scale,
// shown at the canvas's scale: zoom changes how large it shows, never how
// large it is on the photo.
TEST_F(TextCanvas, TheBoxIsTheTextAtThePhotosScale) {
    CanvasTextLayer t = layer("ZOOM", 0.5, 0.5);
    editor.text().textLayers = {t};
    const StyledText::Measure m = StyledText::measure(editor.frameText, textLayerStyle(editor.text().textOverlay.get(), t),
                                                      2000, 1400);
    ASSERT_GT(m.box.width(), 100);
    for (double zoom : {1.0, 1.81}) {
        SCOPED_TRACE(zoom);
        app.editorScreen().zoomScale = zoom;
        settle();
        const double k = canvas->geometry().displayRect().width() / 2000;
        const QSizeF box = place(t).shape.box;
        EXPECT_NEAR(box.width(), m.box.width() * k + 2 * TextLayerPainter::kPadding, 0.5);
        EXPECT_NEAR(box.height(), m.box.height() * k + 2 * TextLayerPainter::kPadding, 0.5);
    }
}

TEST_F(TextCanvas, GradientOutlineRotatedFlippedAndSelectedLayers) {
    CanvasTextLayer gradient = layer("GRADIENT", 0.3, 0.18);
    gradient.useGradient = true;
    gradient.color = RGBAColor{0.2, 0.3, 1, 1};
    gradient.outline = false;
    CanvasTextLayer outlined = layer("Outline", 0.72, 0.2);
    outlined.color = RGBAColor{1, 1, 1, 1};
    outlined.outline = true;
    outlined.outlineColor = RGBAColor{1, 0, 0, 1};
    CanvasTextLayer turned = layer("Turned", 0.25, 0.6);
    turned.rotationDegrees = 90;
    turned.color = RGBAColor{0.1, 0.9, 0.3, 1};
    CanvasTextLayer flipped = layer("Flipped", 0.65, 0.55);
    flipped.flipH = true;
    flipped.color = RGBAColor{1, 0.8, 0.1, 1};
    CanvasTextLayer selected = layer("Selected", 0.65, 0.85);
    selected.showBoundary = true;
    selected.underline = true;
    editor.text().textLayers = {gradient, outlined, turned, flipped, selected};
    LayerOps::selectLayer(editor, selected.id, false);
    const QImage image = shot("text-layers.png");

    // The gradient is the renderer's warm colour made from the layer's blue, as files hold it.
    const QRect g = place(gradient).toCanvas.mapRect(QRectF(QPointF(-150, -30), QSizeF(300, 60))).toRect();
    EXPECT_GT(countNear(image, g, [](QColor c) { return std::abs(c.red() - 143) < 20 && std::abs(c.green() - 116) < 20 &&
                                                          std::abs(c.blue() - 89) < 20; }), 10);
    EXPECT_EQ(countNear(image, g, [](QColor c) { return c.blue() > 180 && c.red() < 120; }), 0) << "not the plain blue";
    // The outline halo is red around white letters.
    const QRect o = place(outlined).toCanvas.mapRect(QRectF(-120, -40, 240, 80)).toRect();
    EXPECT_GT(countNear(image, o, [](QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; }), 10);
    // Turned 90°: the green letters stand in a tall box.
    const QPointF c = place(turned).toCanvas.map(QPointF(0, 0));
    const int tall = countNear(image, QRect(c.x() - 30, c.y() - 120, 60, 240), [](QColor k) { return k.green() > 180 && k.red() < 90; });
    const int wide = countNear(image, QRect(c.x() - 120, c.y() - 8, 240, 16), [](QColor k) { return k.green() > 180 && k.red() < 90; });
    EXPECT_GT(tall, 20);
    EXPECT_LT(wide, tall);
    // Mirrored: the "F" stands at the right end of the box.
    const QPointF f = place(flipped).toCanvas.map(QPointF(0, 0));
    const double halfWidth = place(flipped).shape.box.width() / 2 - TextLayerPainter::kPadding;
    auto yellow = [](QColor k) { return k.red() > 200 && k.green() > 160 && k.blue() < 90; };
    EXPECT_GT(countNear(image, QRect(f.x() + halfWidth - 40, f.y() - 30, 40, 60), yellow), 3);
    // The selected layer has its chrome in the accent colour.
    const QSizeF box = place(selected).shape.box;
    const QPointF corner = place(selected).toCanvas.map(LayerChrome::handleCentre(LayerChrome::scaleHandles()[3], box));
    EXPECT_GT(countNear(image, QRect(corner.x() - 6, corner.y() - 6, 12, 12),
                        [](QColor k) { return std::abs(k.blue() - LayerChrome::accent().blue()) < 40 &&
                                              std::abs(k.red() - LayerChrome::accent().red()) < 40; }),
              0);
}

TEST_F(TextCanvas, MovedResizedTurnedAndDeletedWithTheMouse) {
    CanvasTextLayer t = layer("Drag me", 0.4, 0.4);
    editor.text().textLayers = {t};
    const QPointF centre = place(t).toCanvas.map(QPointF(0, 0));
    drag(centre, centre + QPointF(100, 70));
    EXPECT_NEAR(text(0).positionX, 0.5, 1e-6);
    EXPECT_NEAR(text(0).positionY, 0.5, 1e-6);
    EXPECT_EQ(editor.text().activeTextLayer->value().id, t.id) << "a click or drag selects it";
    EXPECT_TRUE(editor.layers().selectedLayerIDs->contains(t.id));

    // Dragging a corner outwards makes the font bigger.
    const auto p1 = place(text(0));
    const QPointF corner = p1.toCanvas.map(LayerChrome::handleCentre(LayerChrome::scaleHandles()[3], p1.shape.box));
    drag(corner, corner + QPointF(60, 40));
    EXPECT_GT(text(0).fontSize, 160);
    // The knob turns it.
    const auto p2 = place(text(0));
    const QPointF knob = p2.toCanvas.map(LayerChrome::knobRect(p2.shape.box).center());
    drag(knob, knob + QPointF(80, 0));
    EXPECT_NE(text(0).rotationDegrees, 0);
    // The delete button deletes this layer.
    const auto p3 = place(text(0));
    const QPointF del = p3.toCanvas.map(LayerChrome::deleteButtonRect(p3.shape.box).center());
    press(canvas.get(), del);
    release(canvas.get(), del);
    settle();
    EXPECT_TRUE(editor.text().textLayers->empty());
    EXPECT_EQ(editor.statusText(), "Text deleted");
}

TEST_F(TextCanvas, AHiddenLayerIsNeitherDrawnNorClicked) {
    CanvasTextLayer hidden = layer("HIDDEN", 0.5, 0.5);
    hidden.color = RGBAColor{1, 0, 0, 1};
    hidden.isVisible = false;
    editor.text().textLayers = {hidden};
    const QImage image = shot("text-layer-hidden.png");
    const QRect box = place(hidden).toCanvas.mapRect(QRectF(-150, -40, 300, 80)).toRect();
    EXPECT_EQ(countNear(image, box, [](QColor c) { return c.red() > 180 && c.green() < 90; }), 0)
        << "no red letters";

    // A click where it would be passes through to the photo.
    const QPointF centre = place(hidden).toCanvas.map(QPointF(0, 0));
    press(canvas.get(), centre);
    release(canvas.get(), centre);
    settle();
    EXPECT_FALSE(editor.layers().selectedLayerIDs->contains(hidden.id));
    EXPECT_FALSE(editor.text().activeTextLayer->has_value());

    // Shown again, it is both.
    editor.text().textLayers.mutate([](std::vector<CanvasTextLayer>& list) { list.front().isVisible = true; });
    const QImage shown = shot("text-layer-shown.png");
    EXPECT_GT(countNear(shown, box, [](QColor c) { return c.red() > 180 && c.green() < 90; }), 10);
    press(canvas.get(), centre);
    release(canvas.get(), centre);
    settle();
    EXPECT_TRUE(editor.layers().selectedLayerIDs->contains(hidden.id));
}

TEST_F(TextCanvas, LayerMenuTargetsAndEntries) {
    // No layer at all: the boundary entry offers to show it and does nothing.
    EXPECT_EQ(LayerContextMenu::boundaryTitle(app.editorScreen()), "Show Boundary");
    EXPECT_EQ(entry(menu(), "Opacity"), nullptr) << "opacity only with an active image layer";
    EXPECT_NE(entry(menu(), "Text:"), nullptr);
    EXPECT_FALSE(entry(menu(), "Text:")->isEnabled()) << "a label";

    CanvasTextLayer t = layer("Hello", 0.3, 0.3);
    t.showBoundary = true;
    editor.text().textLayers = {t};
    editor.text().activeTextLayer = t;
    EXPECT_EQ(entry(menu(), "Opacity"), nullptr);
    QImage pic(40, 20, QImage::Format_ARGB32);
    pic.fill(Qt::red);
    const CanvasImageLayer image = *LayerOps::addImageLayer(editor, pic, {0.6, 0.6}, 0.2);
    editor.text().activeTextLayer = t;  // both active now
    ASSERT_NE(entry(menu(), "Opacity"), nullptr);

    // Image first: the turns go to the image layer; four CCW turns come back to 0.
    for (int i = 0; i < 4; ++i) choose("Rotate 90° CCW");
    EXPECT_EQ(editor.layers().imageLayers->front().rotationDegrees, 0);
    choose("Rotate 90° CCW");
    EXPECT_EQ(editor.layers().imageLayers->front().rotationDegrees, -90);
    EXPECT_EQ(text(0).rotationDegrees, 0);
    choose("50%");
    EXPECT_EQ(editor.layers().imageLayers->front().opacity, 0.5);
    // Text first for the clipboard.
    choose("Copy to Clipboard");
    EXPECT_EQ(editor.statusText(), "Text copied");
    if (QClipboard* board = QGuiApplication::clipboard()) {
        EXPECT_EQ(board->text(), "Hello");
    }
    // Record first for the boundary: the image layer's (on) decides and flips.
    EXPECT_EQ(LayerContextMenu::boundaryTitle(app.editorScreen()), "Hide Boundary");
    choose("Hide Boundary");
    EXPECT_FALSE(editor.layers().imageLayers->front().showBoundary);
    EXPECT_TRUE(text(0).showBoundary);
    EXPECT_EQ(LayerContextMenu::boundaryTitle(app.editorScreen()), "Hide Boundary") << "the text layer's boundary is on";
    choose("Hide Boundary");
    EXPECT_TRUE(editor.layers().imageLayers->front().showBoundary) << "while the action turns the image layer's on";
    choose("Duplicate");
    EXPECT_EQ(editor.layers().imageLayers->size(), 2u);
    EXPECT_EQ(editor.text().textLayers->size(), 1u);
    choose("Delete");
    EXPECT_EQ(editor.layers().imageLayers->size(), 1u);

    // Without an active image layer the text operations run.
    editor.layers().activeImageLayerID = std::nullopt;
    editor.layers().selectedLayerIDs = QSet<QUuid>();
    editor.text().activeTextLayer = text(0);
    choose("Rotate 90° CW");
    EXPECT_EQ(text(0).rotationDegrees, 90);
    choose("Bring Forward");
    EXPECT_EQ(editor.statusText(), "Only one text layer");
    choose("Symbols…");
    EXPECT_TRUE(app.editorScreen().showSymbolsPicker());
    choose("Date && Time");
    EXPECT_TRUE(editor.statusText().startsWith("Inserted Date & Time")) << editor.statusText().toStdString();
    (void)image;
}

TEST_F(TextCanvas, SaveAsTemplateProposesAFreshName) {
    EXPECT_EQ(LayerContextMenu::proposedTemplateName({}), "Text 1");
    EXPECT_EQ(LayerContextMenu::proposedTemplateName({"A", "B", "C"}), "Text 4");
    // Never a saved template's name, even when the count would give it.
    EXPECT_EQ(LayerContextMenu::proposedTemplateName({"Text 2", "Other"}), "Text 3");
    EXPECT_EQ(LayerContextMenu::proposedTemplateName({"Text 2", "Text 3"}), "Text 4");

    // The menu lists afresh: a template saved meanwhile is not proposed.
    app.editorScreen().templateNames = QStringList();
    TextTemplateStore::save(QStringLiteral("Text 1"), TextOverlaySettings{});
    choose("Save As Template");
    EXPECT_NE(app.editorScreen().templateNameDraft(), "Text 1");
    EXPECT_FALSE(TextTemplateStore::listNames().contains(app.editorScreen().templateNameDraft()));
    EXPECT_TRUE(app.editorScreen().showSaveTemplateSheet());
    choose("Load Template…");
    EXPECT_TRUE(app.editorScreen().templateNames().contains("Text 1"));
    EXPECT_TRUE(app.editorScreen().showLoadTemplateSheet());
}

// A 1 x 1 photo fills the canvas at hundreds of screen pixels per photo
// pixel, while a text layer's shadows and glows reach photo pixels away: each
// is drawn as far as the screen shows it, never over its whole reach at that
// scale (which took gigabytes).
TEST(TextCanvasOnOnePixel, EffectsAreDrawnForTheScreenNotForTheirWholeReach) {
    struct Case {
        const char* name;
        std::function<void(TextOverlaySettings&)> style;
    };
    const Case cases[] = {
        {"outline and drop shadow", [](TextOverlaySettings&) {}},
        {"widest drop shadow",
         [](TextOverlaySettings& s) {
             s.dropShadow = true;
             s.dropShadowParams.size = 1000;
         }},
        {"outer glow",
         [](TextOverlaySettings& s) {
             s.outerGlow = true;
             s.outerGlowParams.size = 40;
         }},
        {"long shadow over a panel", [](TextOverlaySettings& s) {
             s.longShadow = true;
             s.showBackground = true;
             s.overlaysMasks = true;
         }}};
    ManualClock clock;
    AppViewModel app{AppViewModel::Options{.clock = &clock}};
    ImageEditorViewModel& editor = *app.editor;
    editor.createBlankCanvas(1, 1, false);
    ImageCanvasView canvas(&app.editorScreen(), false, false);
    const QSize window(1380, 860);
    canvas.resize(window);
    canvas.show();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QImage blank(window, QImage::Format_ARGB32_Premultiplied);
    canvas.render(&blank);

    // The request the canvas makes at its fit zoom, the window showing it.
    const QRectF d = canvas.geometry().displayRect();
    ASSERT_GT(d.width(), 500);
    const QRectF needed = TextLayerPainter::imageToCanvas(1, 1, d).inverted().mapRect(QRectF(QPointF(), window));
    const QRectF clip = needed.adjusted(-needed.width() / 2, -needed.height() / 2, needed.width() / 2,
                                        needed.height() / 2);
    const double windowPixels = double(window.width()) * window.height();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextOverlaySettings live;
        c.style(live);
        editor.text().textOverlay = live;
        CanvasTextLayer t;
        t.text = QStringLiteral("Shade");
        t.fontSize = 128;
        t.showBoundary = false;
        editor.text().textLayers = {t};
        const StyledText::Layer layer =
            StyledText::draw(editor.frameText, textLayerStyle(live, t), 1, 1, d.width(), clip);
        ASSERT_FALSE(layer.isEmpty());
        EXPECT_LE(layer.covered.width * layer.covered.height, 4.1 * windowPixels);
        EXPECT_LE(layer.drawnPixels, 12 * windowPixels);

        // The canvas draws it over the photo.
        QImage shot(window, QImage::Format_ARGB32_Premultiplied);
        canvas.render(&shot);
        EXPECT_NE(shot, blank);
    }
}
