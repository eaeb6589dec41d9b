/*
 * Tests the colour code helpers and the paint colour picker sheet. PaintColorCode writes a colour
 * as alpha-first hex, parses pasted text back into an opaque colour, and formats what the code bar
 * shows. The sheet keeps its bar in step with the brush's paint colour, and copies and pastes
 * codes through the clipboard. It also switches the fill kind on OK or a swatch click, and samples
 * the photo's centre pixel.
 */
#include "ToolPanelRig.h"

#include "app/editor/tools/PaintColorCode.h"
#include "app/editor/tools/PaintColorPickerSheet.h"
#include "app/editor/brush/BrushPart.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(PaintColorCode, WritesAlphaFirstTruncated) {
    struct Case {
        RGBAColor color;
        const char* code;
    };
    // Each channel is scaled by 255 and truncated, alpha first, so {1, 0.2, 0.2, 0.5} gives 7f ff
    // 33 33.
    const Case cases[] = {
        {{1.0, 0.4, 0.4, 1.0}, "#ffff6666"},
        {{0.5, 0.5, 0.5, 1.0}, "#ff7f7f7f"},  // 127.5 truncates to 7f
        {{1.0, 0.2, 0.2, 0.5}, "#7fff3333"},
        {{0, 0, 0, 0}, "#00000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(PaintColorCode::code(c.color), QString::fromLatin1(c.code));
}

TEST(PaintColorCode, PasteTable) {
    struct Case {
        const char* text;
        bool takes;
        int r, g, b;
        const char* bar;
    };
    // Six or eight hex digits are taken, with or without "#" and with leading spaces or a trailing
    // newline. The alpha byte of an eight-digit code is dropped, so "#80ff8000" still parses as
    // opaque.
    const Case cases[] = {
        {"ff8000", true, 255, 128, 0, "#ff8000"},
        {"#FF8000", true, 255, 128, 0, "#FF8000"},
        {"#80ff8000", true, 255, 128, 0, "#80ff8000"},
        {"  ff8000", true, 255, 128, 0, "#  ff8000"},
        {"ff8000\n", true, 255, 128, 0, "#ff8000 "},
        {"#abc", false, 0, 0, 0, ""},
        {"abcdefgh", false, 0, 0, 0, ""},
        {"+12345", false, 0, 0, 0, ""},
        {"", false, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const std::optional<RGBAColor> parsed = PaintColorCode::parse(text);
        // ASSERT stops the test at the first wrong accept or reject.
        ASSERT_EQ(parsed.has_value(), c.takes) << c.text;
        if (!c.takes) continue;
        EXPECT_EQ(*parsed, (RGBAColor{c.r / 255.0, c.g / 255.0, c.b / 255.0, 1.0})) << c.text;
        // The bar shows the pasted text as given behind one "#": an existing "#" is not doubled,
        // leading spaces stay, and a trailing newline shows as a space.
        EXPECT_EQ(PaintColorCode::shown(PaintColorCode::pasted(text)), QString::fromLatin1(c.bar)) << c.text;
    }
    // Shown text keeps its first 16 characters, the "#" included, and then adds an ellipsis.
    EXPECT_EQ(PaintColorCode::shown(QStringLiteral("#0123456789abcdef0123")),
              QStringLiteral("#0123456789abcde\u2026"))
        << "a long paste shows cut after 16 characters";
}

TEST(PaintColorPicker, CodeStartsFromTheColourAndFollowsIt) {
    ToolPanelRig rig;
    // 0.4 × 255 = 102 = 0x66, hence "#ffff6666".
    rig.brush.paintColor = RGBAColor{1.0, 0.4, 0.4, 1.0};
    PaintColorPickerSheet sheet(rig.app.editorScreen());
    EXPECT_EQ(sheet.code(), "#ffff6666");
    sheet.copyCode();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "#ffff6666") << "copies the colour the bar shows";

    // The pasted code replaces the bar text in its own form, not in the canonical form.
    sheet.pasteCode(QStringLiteral("#FF8000"));
    ToolPanelRig::settle();
    EXPECT_EQ(sheet.bar()->text(), "#FF8000") << "a pasted code keeps its form";
    rig.brush.paintColor = RGBAColor{0, 0, 1, 1};
    ToolPanelRig::settle();
    EXPECT_EQ(sheet.code(), "#ff0000ff") << "a colour set elsewhere replaces a code that no longer names it";
}

TEST(PaintColorPicker, FillKindRules) {
    ToolPanelRig rig;
    rig.brush.paintFillKind = PaintFillKind::pattern;
    PaintColorPickerSheet sheet(rig.app.editorScreen());
    // pasteCode writes the colour at once, before OK or Cancel.
    sheet.pasteCode(QStringLiteral("00ff00"));
    EXPECT_EQ(rig.brush.paintFillKind(), PaintFillKind::pattern) << "pasting leaves the kind";
    EXPECT_EQ(rig.brush.paintColor(), (RGBAColor{0, 1, 0, 1}));
    // Cancel keeps the pattern kind, while OK on a fresh sheet switches to solid.
    sheet.findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
    EXPECT_EQ(rig.brush.paintFillKind(), PaintFillKind::pattern);

    PaintColorPickerSheet again(rig.app.editorScreen());
    again.findChild<QPushButton*>(QStringLiteral("OK"))->click();
    EXPECT_EQ(rig.brush.paintFillKind(), PaintFillKind::solid);

    rig.brush.paintFillKind = PaintFillKind::gradient;
    PaintColorPickerSheet third(rig.app.editorScreen());
    // A swatch click sets the colour and switches to solid without OK, and the code follows.
    third.findChild<QAbstractButton*>(QStringLiteral("swatch.1"))->click();
    EXPECT_EQ(rig.brush.paintFillKind(), PaintFillKind::solid);
    EXPECT_EQ(rig.brush.paintColor(), (RGBAColor{1.0, 0.4, 0.4, 1.0}));
    EXPECT_EQ(third.code(), "#ffff6666");
}

TEST(PaintColorPicker, SampleWithoutAPhotoOnlyReports) {
    ToolPanelRig rig;
    const RGBAColor before = rig.brush.paintColor();
    PaintColorPickerSheet sheet(rig.app.editorScreen());
    // With no photo, sampling only posts a status line.
    sheet.findChild<QPushButton*>(QStringLiteral("sample"))->click();
    EXPECT_EQ(rig.editor.statusText(), QStringLiteral("Eyedropper \u2014 open a photo first"));
    EXPECT_EQ(rig.brush.paintColor(), before);
    EXPECT_EQ(sheet.findChild<QPushButton*>(QStringLiteral("sample"))->toolTip(), "Sample center pixel into paint color");

    rig.editor.createBlankCanvas(8, 8);
    // With an 8 by 8 canvas open, sampleCentre must still post a status; the sampled colour is not
    // checked.
    sheet.sampleCentre();
    EXPECT_FALSE(rig.editor.statusText().isEmpty()) << "the sample always reports";
}

TEST(PaintColorPicker, APasteWithoutACodeChangesNothingAndSaysSo) {
    ToolPanelRig rig;
    PaintColorPickerSheet sheet(rig.app.editorScreen());
    const RGBAColor before = rig.brush.paintColor();
    const QString code = sheet.code();
    QGuiApplication::clipboard()->setText(QStringLiteral("#abc"));
    // "#abc" has only three digits, so Paste leaves the colour and the code untouched and says so.
    sheet.findChild<QPushButton*>(QStringLiteral("Paste #"))->click();
    EXPECT_EQ(rig.brush.paintColor(), before);
    EXPECT_EQ(sheet.code(), code);
    EXPECT_EQ(rig.editor.statusText(), "No color code on the clipboard");

    QGuiApplication::clipboard()->setText(QStringLiteral("  ff8000"));
    sheet.findChild<QPushButton*>(QStringLiteral("Paste #"))->click();
    ToolPanelRig::settle();
    EXPECT_EQ(sheet.bar()->text(), "#  ff8000");
    // 128 / 255 is the green from the 0x80 in ff8000.
    EXPECT_EQ(rig.brush.paintColor(), (RGBAColor{1.0, 128 / 255.0, 0, 1.0}));
}
