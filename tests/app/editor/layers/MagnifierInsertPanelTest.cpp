/*
 * Tests the magnifier insert panel. Its static label helpers format the zoom and diameter values.
 * Its two sliders stay in step with the editor's magnifierZoom and magnifierDiameter fields in
 * both directions. Its Place button is enabled only while a photo is open, and each click records
 * one pixel step. The fixture builds the panel on the editor screen of the PanelTest app and
 * resizes it to 320×300, so layout and screenshot checks see a fixed size.
 */
#include "app/editor/layers/MagnifierInsertPanel.h"
#include "app/editor/panels/PanelDoubleSlider.h"

#include "../panels/PanelTestSupport.h"
#include "app/editor/tools/ToolsPart.h"

#include <QLabel>
#include <QPushButton>

#include <limits>

namespace {

class MagnifierPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        panel = std::make_unique<MagnifierInsertPanel>(app->editorScreen());
        panel->resize(320, 300);
    }
    // The panel is released before the base teardown runs, so it never outlives the editor screen
    // it was built on.
    void TearDown() override {
        panel.reset();
        PanelTest::TearDown();
    }
    std::unique_ptr<MagnifierInsertPanel> panel;
};

}  // namespace

TEST(MagnifierLabels, ZoomShowsOneDecimalAndDiameterItsWholePart) {
    // Zoom keeps one rounded decimal: 1.26 becomes ×1.3, and whole values still show ".0".
    const std::pair<double, const char*> zooms[] = {{2, "Zoom ×2.0"}, {1.26, "Zoom ×1.3"}, {4, "Zoom ×4.0"}, {1.2, "Zoom ×1.2"}};
    for (const auto& [v, text] : zooms) EXPECT_EQ(MagnifierInsertPanel::zoomLabel(v), QString::fromUtf8(text)) << v;
    // Diameter keeps only the whole part: 80.9 gives 80 and 399.99 gives 399. Negatives and NaN
    // give 0, and 1e300 clamps to the largest 64-bit integer.
    const std::pair<double, const char*> diameters[] = {
        {220, "Diameter 220"}, {80.9, "Diameter 80"}, {399.99, "Diameter 399"}, {-0.5, "Diameter 0"},
        {std::numeric_limits<double>::quiet_NaN(), "Diameter 0"}, {1e300, "Diameter 9223372036854775807"}};
    for (const auto& [v, text] : diameters) EXPECT_EQ(MagnifierInsertPanel::diameterLabel(v), QString::fromUtf8(text)) << v;
}

TEST_F(MagnifierPanel, SlidersDriveTheLoupeSettingsAndFollowThem) {
    // The defaults before any move are zoom 2 and diameter 220.
    turn();
    EXPECT_EQ(panel->zoomText()->text(), QStringLiteral("Zoom ×2.0"));
    EXPECT_EQ(panel->diameterText()->text(), QStringLiteral("Diameter 220"));
    EXPECT_DOUBLE_EQ(panel->zoomSlider()->minimumValue(), 1.2);
    EXPECT_DOUBLE_EQ(panel->zoomSlider()->maximumValue(), 4.0);
    EXPECT_DOUBLE_EQ(panel->diameterSlider()->minimumValue(), 80);
    EXPECT_DOUBLE_EQ(panel->diameterSlider()->maximumValue(), 400);

    // The user's moves write the editor's fields.
    panel->zoomSlider()->QSlider::setValue(panel->zoomSlider()->maximum());
    // The base QSlider::setValue moves the integer position as a drag would. Position 0 maps to
    // the minimum diameter of 80, and the maximum position maps to zoom 4.0.
    panel->diameterSlider()->QSlider::setValue(0);
    EXPECT_DOUBLE_EQ(editor().tools().magnifierZoom.get(), 4.0);
    EXPECT_DOUBLE_EQ(editor().tools().magnifierDiameter.get(), 80);
    // The editor fields change at once, but the labels are only checked after a turn.
    turn();
    EXPECT_EQ(panel->zoomText()->text(), QStringLiteral("Zoom ×4.0"));
    EXPECT_EQ(panel->diameterText()->text(), QStringLiteral("Diameter 80"));

    // Set elsewhere: the sliders and labels follow.
    editor().tools().magnifierZoom = 3.14;
    // 80.9 sits inside the 80–400 range, so the slider holds it exactly while the label truncates
    // it to 80. 3.14 shows as ×3.1.
    editor().tools().magnifierDiameter = 80.9;
    turn();
    EXPECT_DOUBLE_EQ(panel->zoomSlider()->value(), 3.14);
    EXPECT_DOUBLE_EQ(panel->diameterSlider()->value(), 80.9);
    EXPECT_EQ(panel->zoomText()->text(), QStringLiteral("Zoom ×3.1"));
    EXPECT_EQ(panel->diameterText()->text(), QStringLiteral("Diameter 80"));
}

TEST_F(MagnifierPanel, EachPlaceBakesOneLoupeAsItsOwnStep) {
    turn();
    EXPECT_FALSE(panel->placeButton()->isEnabled());
    openFlat(400, 300);
    turn();
    ASSERT_TRUE(panel->placeButton()->isEnabled());
    // A diameter that is not a whole number still places a loupe.
    editor().tools().magnifierDiameter = 80.9;
    panel->placeButton()->click();
    EXPECT_EQ(pixelSteps(), 1u);
    // The status reports the zoom, which is still the default 2.0.
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Magnifier ×2.0"));
    panel->placeButton()->click();
    EXPECT_EQ(pixelSteps(), 2u) << "a second loupe over the first";
    editor().clearDocument();
    turn();
    EXPECT_FALSE(panel->placeButton()->isEnabled());
    // The sliders still set the parameters without a photo.
    panel->zoomSlider()->QSlider::setValue(0);
    EXPECT_DOUBLE_EQ(editor().tools().magnifierZoom.get(), 1.2);
}

TEST_F(MagnifierPanel, Screenshot) {
    openFlat();
    const QImage shot = shoot(*panel, QStringLiteral("magnifier"));
    int blue = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            blue += c.blue() > 180 && c.blue() - c.red() > 80;
        }
    EXPECT_GT(blue, 200) << "the accent title and the Place Magnifier button";
    EXPECT_GT(panel->placeButton()->width(), 250);
}
