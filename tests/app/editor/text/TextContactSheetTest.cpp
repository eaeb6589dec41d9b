/*
 * Draws the text onto a photo with each effect, alignment, rotation and blend setting, and tiles
 * the results into one PNG contact sheet in the build folder to be looked at. Each cell starts
 * from plainStyle, applies its own change, and is rendered by FrameTextRenderer::applyText on the
 * same source photo. Every rendered picture must keep the photo's size and differ from the
 * untouched photo. The saved sheet must be larger than 10000 bytes.
 */
#include "app/editor/frames/FrameTextRenderer.h"
#include "app/editor/text/TextOverlaySettings.h"

#include "../frames/FrameTestUtil.h"
#include "TestPaths.h"

#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

using namespace imaging;

namespace {

// One sheet cell: its caption and the change it makes to the plain style.
struct Cell {
    const char* label;
    std::function<void(TextOverlaySettings&)> style;
};

// Turns off shadow, outline and drop shadow so each cell shows only the effect it turns on.
TextOverlaySettings plainStyle() {
    TextOverlaySettings s;
    s.text = QStringLiteral("Quilmar");
    s.fontSize = 64;
    s.shadow = false;
    s.outline = false;
    s.dropShadow = false;
    return s;
}

}  // namespace

// The text with each effect, each alignment, rotated and multiplied, on one
// sheet in the build folder, to be looked at. Every cell must change the photo.
TEST(TextContactSheet, DrawsEachEffectAndAlignment) {
    const FrameTextRenderer renderer;
    const Image source = frametest::photo(420, 240);
    const QString wrapped = QStringLiteral("A longer line of text that wraps\nand a short one");
    // The "defaults" cell replaces the whole plain style, so it shows the settings as a fresh
    // TextOverlaySettings holds them.
    const std::vector<Cell> cells = {
        {"defaults", [](TextOverlaySettings& s) { s = TextOverlaySettings(); }},
        {"plain", [](TextOverlaySettings&) {}},
        {"outline", [](TextOverlaySettings& s) { s.outline = true; s.outlineColor = {1, 1, 1, 1}; }},
        {"drop shadow", [](TextOverlaySettings& s) { s.dropShadow = true; s.dropShadowParams = {8, 20, 0.9, 6, -6}; }},
        {"outer glow", [](TextOverlaySettings& s) { s.outerGlow = true; }},
        {"long shadow", [](TextOverlaySettings& s) { s.longShadow = true; }},
        {"emboss", [](TextOverlaySettings& s) { s.emboss = true; }},
        {"inner glow", [](TextOverlaySettings& s) { s.innerGlow = true; }},
        {"inner shadow", [](TextOverlaySettings& s) { s.innerShadow = true; }},
        {"overlay panel", [](TextOverlaySettings& s) { s.overlaysMasks = true; }},
        {"background", [](TextOverlaySettings& s) { s.showBackground = true; s.backgroundColor = {1, 0.9, 0.3, 1}; }},
        {"gradient", [](TextOverlaySettings& s) { s.useGradient = true; }},
        {"underline strike", [](TextOverlaySettings& s) { s.underline = true; s.strikethrough = true; }},
        {"italic skew", [](TextOverlaySettings& s) { s.italic = true; s.transformSkew = true; }},
        {"kern 20", [](TextOverlaySettings& s) { s.letterSpacing = 20; }},
        {"left", [&](TextOverlaySettings& s) { s.text = wrapped; s.fontSize = 30; s.alignment = 0; s.showBackground = true; }},
        {"centre", [&](TextOverlaySettings& s) { s.text = wrapped; s.fontSize = 30; s.alignment = 1; s.showBackground = true; }},
        {"right", [&](TextOverlaySettings& s) { s.text = wrapped; s.fontSize = 30; s.alignment = 2; s.showBackground = true; }},
        {"justified", [&](TextOverlaySettings& s) { s.text = wrapped; s.fontSize = 30; s.alignment = 3; s.showBackground = true; }},
        {"rotated 30", [](TextOverlaySettings& s) { s.angle = 30; s.showBackground = true; s.outerGlow = true; }},
        {"flipped H", [](TextOverlaySettings& s) { s.flipH = true; }},
        {"multiply rotated glow", [](TextOverlaySettings& s) {
             s.blendModeName = QStringLiteral("Multiply"); s.angle = -20; s.outerGlow = true; s.showBackground = true;
             s.backgroundColor = {0.2, 0.6, 1, 1}; }},
        {"everything", [](TextOverlaySettings& s) {
             s.shadow = s.outline = s.dropShadow = s.outerGlow = s.longShadow = s.emboss = s.innerGlow = true;
             s.innerShadow = s.overlaysMasks = s.showBackground = s.underline = true; s.angle = 10; }},
        {"Noteworthy-Bold", [](TextOverlaySettings& s) { s.fontName = QStringLiteral("Noteworthy-Bold"); }},
    };
    constexpr int kColumns = 4;
    // Rounds up: 24 cells over 4 columns give 6 rows, so the sheet is 1720 by 1620 pixels.
    const int rows = int((cells.size() + kColumns - 1) / kColumns);
    // Each 430 by 270 cell holds the 420 by 240 picture at a 5-pixel inset, with the caption drawn
    // below it at y + 262.
    QImage sheet(kColumns * 430, rows * 270, QImage::Format_RGBA8888_Premultiplied);
    sheet.fill(QColor(60, 60, 66));
    QPainter p(&sheet);
    p.setPen(Qt::white);
    // The untouched photo as a QImage; each picture is compared with it to show that the text
    // changed pixels.
    const QImage plain = frametest::toQImage(source);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        TextOverlaySettings s = plainStyle();
        cells[i].style(s);
        const QImage picture = frametest::toQImage(renderer.applyText(s, source));
        EXPECT_EQ(picture.size(), plain.size()) << cells[i].label;
        EXPECT_NE(picture, plain) << cells[i].label;
        // Cell i sits at column i % 4 and row i / 4, so cell 5 starts at (430, 270).
        const int x = int(i % kColumns) * 430, y = int(i / kColumns) * 270;
        p.drawImage(x + 5, y + 5, picture);
        p.drawText(x + 5, y + 262, QString::fromLatin1(cells[i].label));
    }
    // The painter is ended before saving so all drawing has reached the image.
    p.end();
    const QString path = TestPaths::buildDir() + QStringLiteral("/text-contact-sheet.png");
    ASSERT_TRUE(sheet.save(path));
    // A floor of 10000 bytes catches a sheet that was saved nearly blank.
    EXPECT_GT(QFileInfo(path).size(), 10000);
}
