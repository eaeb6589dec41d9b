/*
 * Drives the text tool panel through its controls and checks each change against the editor's live
 * text settings and, once a layer is placed, the active text layer. Most tests show the panel, act
 * on a widget and read live() at once; widget state that follows the settings is checked only
 * after turn() lets the event loop run. Without a photo, edits still reach the live settings, but
 * place, apply and delete stay disabled. Opening a blank photo and placing a layer enables them
 * and sends edits into the active layer and the layer list together. Screenshot tests sample pixel
 * colours to check tints, highlights and the spectrum swatch.
 */
#include "TextPanelTestSupport.h"

#include "app/core/widgets/CaptionCheckBox.h"
#include "app/core/widgets/ColorWell.h"
#include "app/core/widgets/DoubleSlider.h"
#include "app/editor/panels/EditorCategoryPanels.h"
#include "app/editor/text/TextEffectParamsSheet.h"
#include "app/editor/text/TextPanelParts.h"
#include "app/editor/tools/ToolHelpCatalog.h"
#include "app/core/widgets/PanelHeaderBar.h"
#include "app/core/widgets/SymbolButton.h"
#include "app/editor/layers/LayerCanvasGestures.h"
#include "app/editor/layers/LayerOperations.h"
#include "app/editor/text/TextPanelBindings.h"
#include "app/editor/text/TextLayerOperations.h"
#include "app/editor/text/TextPart.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>
#include <functional>

TEST_F(TextPanelTest, TextCategoryShowsTheTextToolPanel) {
    // The text category must build an InsertCategoryPanel rather than some other panel.
    std::unique_ptr<QWidget> w(EditorCategoryPanels::make(EditorCategory::text, app->editorScreen(), nullptr));
    EXPECT_NE(qobject_cast<InsertCategoryPanel*>(w.get()), nullptr);
}

TEST_F(TextPanelTest, WithoutAPhotoEditsStayLiveAndPhotoCommandsAreOff) {
    InsertCategoryPanel& p = show();
    // A fresh panel opens with the extra section expanded and with no font browser or effect
    // sheet.
    EXPECT_TRUE(p.showMore());
    EXPECT_TRUE(p.moreToggle()->isChecked());
    EXPECT_FALSE(p.blendPicker()->isHidden());
    EXPECT_FALSE(p.showFontBrowser());
    EXPECT_FALSE(p.effectSheetKind());

    p.textField()->setPlainText(QStringLiteral("Hello"));
    type(p.sizeRow(), QStringLiteral("1000"));
    p.styleToggle(0)->click();
    EXPECT_EQ(live().text, QStringLiteral("Hello"));
    EXPECT_EQ(live().fontSize, 1000);  // typed values are stored as typed
    EXPECT_FALSE(live().bold);         // bold is on by default: the press turned it off
    turn();
    EXPECT_FALSE(p.layerButton(1)->isEnabled());  // place
    EXPECT_FALSE(p.placeButton()->isEnabled());
    EXPECT_FALSE(p.applyButton()->isEnabled());
    EXPECT_FALSE(p.layerButton(0)->isEnabled());  // delete: no active layer
    // Buttons 2 to 5 need neither a photo nor a layer, so they stay enabled.
    for (int i = 2; i < 6; ++i) EXPECT_TRUE(p.layerButton(i)->isEnabled()) << i;
    // Boundary stays checked but disabled while there is no active layer to carry it.
    QCheckBox* boundary = p.effectBox(QStringLiteral("Boundary"));
    EXPECT_TRUE(boundary->isChecked());
    EXPECT_FALSE(boundary->isEnabled());

    // The stepper keeps to 12…400.
    turn();
    // With 1000 stored, above the 400 maximum, step up is off, and one step down lands on 400
    // rather than stepping from 1000.
    EXPECT_FALSE(p.sizeRow()->stepUp()->isEnabled());
    p.sizeRow()->stepDown()->click();
    EXPECT_EQ(live().fontSize, 400);

    // Burning needs a photo; without one it only sets the status text.
    p.burnAction()->trigger();
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Open a photo first"));

    // After a blank photo opens and a turn passes, the buttons that need a photo switch on.
    openBlank();
    turn();
    EXPECT_TRUE(p.placeButton()->isEnabled());
    EXPECT_TRUE(p.applyButton()->isEnabled());
    EXPECT_TRUE(p.layerButton(1)->isEnabled());
}

TEST_F(TextPanelTest, RotateButtonsAddFifteenWithoutWrapping) {
    InsertCategoryPanel& p = show();
    // Thirteen presses of 15 give 195 with no wrap to -165; button 4 then takes 15 off, giving
    // 180.
    for (int i = 0; i < 13; ++i) p.layerButton(5)->click();
    EXPECT_EQ(live().angle, 195);
    turn();
    // The field shows the stored value only after the turn.
    EXPECT_EQ(p.angleRow()->field()->text(), QStringLiteral("195"));
    p.layerButton(4)->click();
    EXPECT_EQ(live().angle, 180);
}

TEST_F(TextPanelTest, NumberFieldsStoreWhatIsTypedWhenFinite) {
    InsertCategoryPanel& p = show();
    struct Case {
        NumberRow* row;
        const char* typed;
        double TextOverlaySettings::*field;
        double stored;
    };
    // Opacity is typed as a percentage and stored as a fraction (150 gives 1.5, 3 gives 0.03) with
    // no clamping; the other rows store the number as typed, even out of range, as with -725
    // degrees.
    const Case cases[] = {
        {p.opacityRow(), "150", &TextOverlaySettings::opacity, 1.5},
        {p.opacityRow(), "3", &TextOverlaySettings::opacity, 0.03},
        {p.sizeRow(), "1000", &TextOverlaySettings::fontSize, 1000},
        {p.angleRow(), "-725", &TextOverlaySettings::angle, -725},
        {p.letterSpacingRow(), "80", &TextOverlaySettings::letterSpacing, 80},
        {p.lineSpacingRow(), "-3", &TextOverlaySettings::lineSpacing, -3},
    };
    for (const Case& c : cases) {
        type(c.row, QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(live().*c.field, c.stored) << c.typed;
        // Text that is no finite number leaves the value as it was.
        for (const char* bad : {"nan", "inf", "abc", ""}) {
            type(c.row, QString::fromLatin1(bad));
            EXPECT_DOUBLE_EQ(live().*c.field, c.stored) << bad;
        }
    }
}

TEST_F(TextPanelTest, SwatchesSetColourSpectrumAndGradient) {
    InsertCategoryPanel& p = show();
    struct Case {
        int swatch;
        RGBAColor before;
        bool spectrumBefore, gradientBefore;
        double r, g, b;
        bool spectrum, gradient;
    };
    // Each case sets a starting colour and flags, clicks one swatch and checks the result: swatch
    // 2 sets a fixed colour with spectrum on, swatch 3 turns gradient on and keeps the colour, and
    // swatches 0 and 1 set black or white and clear both flags.
    const Case cases[] = {
        {2, {0.1, 0.1, 0.1, 1}, false, true, 1.0, 0.2, 0.6, true, false},  // spectrum
        {3, {0.3, 0.4, 0.5, 1}, true, false, 0.3, 0.4, 0.5, false, true},  // gradient keeps the colour
        {0, {0.3, 0.4, 0.5, 1}, true, true, 0, 0, 0, false, false},        // black
        {1, {0.3, 0.4, 0.5, 1}, false, true, 1, 1, 1, false, false},       // white
    };
    for (const Case& c : cases) {
        // Set through edit so each case starts from its own state rather than from what the
        // previous swatch left.
        edit([&](TextOverlaySettings& s) {
            s.color = c.before;
            s.useSpectrum = c.spectrumBefore;
            s.useGradient = c.gradientBefore;
        });
        p.swatch(c.swatch)->click();
        EXPECT_EQ(live().color.red, c.r) << c.swatch;
        EXPECT_EQ(live().color.green, c.g) << c.swatch;
        EXPECT_EQ(live().color.blue, c.b) << c.swatch;
        EXPECT_EQ(live().useSpectrum, c.spectrum) << c.swatch;
        EXPECT_EQ(live().useGradient, c.gradient) << c.swatch;
    }
    // The well stores a picked colour and turns both off; its alpha is not kept.
    edit([](TextOverlaySettings& s) { s.useSpectrum = true; });
    p.textColorWell()->pick(QColor::fromRgbF(0.25f, 0.5f, 0.75f, 0.3f));
    // Near, not equal, because the picked float channel is converted to the stored double.
    EXPECT_NEAR(live().color.green, 0.5, 1e-4);
    EXPECT_EQ(live().color.alpha, 1);
    EXPECT_FALSE(live().useSpectrum);
    EXPECT_FALSE(live().useGradient);
}

TEST_F(TextPanelTest, AlignmentHighlightsOnlyTheCurrentValue) {
    InsertCategoryPanel& p = show();
    // Three buttons share the tooltip "Align", so the buttons are told apart by index.
    const char* tips[] = {"Align", "Align", "Align", "Justify"};
    for (int v = 0; v < 4; ++v) EXPECT_EQ(p.alignmentButton(v)->toolTip(), QString::fromLatin1(tips[v]));
    for (int chosen : {3, 0, 2}) {
        p.alignmentButton(chosen)->click();
        EXPECT_EQ(live().alignment, chosen);
        turn();
        // Exactly one button is current at a time.
        for (int v = 0; v < 4; ++v) EXPECT_EQ(p.alignmentButton(v)->isCurrent(), v == chosen) << chosen << v;
    }
    // Reset returns the alignment to 1, and that button alone is current afterwards.
    p.resetAction()->trigger();
    turn();
    for (int v = 0; v < 4; ++v) EXPECT_EQ(p.alignmentButton(v)->isCurrent(), v == 1);
}

TEST_F(TextPanelTest, AnUnlistedBlendModeStaysUntilAnEntryIsChosen) {
    InsertCategoryPanel& p = show();
    edit([](TextOverlaySettings& s) { s.blendModeName = QStringLiteral("Color Dodge"); });
    turn();
    // A name that is not in the picker leaves no entry selected (index -1), yet the stored name is
    // kept.
    EXPECT_EQ(p.blendPicker()->currentIndex(), -1);
    EXPECT_EQ(live().blendModeName, QStringLiteral("Color Dodge"));
    const QStringList entries{"Normal", "Multiply", "Screen", "Overlay", "Soft Light"};
    ASSERT_EQ(p.blendPicker()->count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.blendPicker()->itemText(i), entries[i]);
    p.blendPicker()->setCurrentIndex(4);
    // In Qt, setCurrentIndex alone does not emit activated, so the signal is raised by hand to act
    // like a user's pick.
    emit p.blendPicker()->activated(4);
    EXPECT_EQ(live().blendModeName, QStringLiteral("Soft Light"));
}

TEST_F(TextPanelTest, EffectSwitchAndGearOpenTheParameterSheet) {
    InsertCategoryPanel& p = show();
    QCheckBox* innerGlow = p.effectBox(QStringLiteral("Inner Glow"));
    // Turning an effect on also opens its parameter sheet.
    innerGlow->click();
    EXPECT_TRUE(live().innerGlow);
    ASSERT_EQ(p.effectSheetKind(), TextEffectKind::innerGlow);
    auto* sheet = qobject_cast<TextEffectParamsSheet*>(p.effectSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Inner Glow"));
    sheet->doneButton()->click();
    EXPECT_FALSE(p.effectSheetKind());
    // The flag clears at Done, but the sheet object is gone only after a turn.
    turn();
    EXPECT_EQ(p.effectSheet(), nullptr);

    innerGlow->click();  // off: no sheet
    EXPECT_FALSE(live().innerGlow);
    EXPECT_FALSE(p.effectSheetKind());

    // A gear of an effect that is off turns it on and opens; of one that is on, only opens.
    EXPECT_EQ(p.gearButton(TextEffectKind::outerGlow)->toolTip(), QStringLiteral("Outer Glow parameters"));
    p.gearButton(TextEffectKind::outerGlow)->click();
    EXPECT_TRUE(live().outerGlow);
    EXPECT_EQ(p.effectSheetKind(), TextEffectKind::outerGlow);
    // Rejecting the sheet, as the platform does on dismissal, must clear the open sheet just as
    // Done does.
    p.effectSheet()->reject();  // dismissed by the platform
    turn();
    EXPECT_FALSE(p.effectSheetKind());
    p.gearButton(TextEffectKind::outerGlow)->click();
    EXPECT_TRUE(live().outerGlow);
    EXPECT_EQ(p.effectSheetKind(), TextEffectKind::outerGlow);

    // Sheet edits go into the live text and the active layer at once.
    openBlank();
    TextLayerOps::placeLiveTextLayer(editor());
    auto* open = qobject_cast<TextEffectParamsSheet*>(p.effectSheet());
    // Row 0 of the outer glow sheet holds its size.
    type(open->row(0), QStringLiteral("12.5"));
    EXPECT_EQ(live().outerGlowParams.size, 12.5);
}

TEST_F(TextPanelTest, ShadowFollowsOutlineOrDropShadowOnly) {
    InsertCategoryPanel& p = show();
    // Starts with outline and drop shadow on.
    struct Step {
        const char* box;
        bool shadowAfter;
    };
    // Shadow is on while outline or drop shadow is on and off when both are off; the other effects
    // leave it alone. Turning outline off keeps it on, turning drop shadow off then clears it, and
    // turning drop shadow on again restores it.
    const Step steps[] = {
        {"Outline", true},       // outline off, drop shadow on
        {"Drop Shadow", false},  // both off
        {"Long Shadow", false}, {"Outer Glow", false}, {"Inner Glow", false}, {"Inner Shadow", false},
        {"Emboss", false},       {"Overlays & Masks", false}, {"Transform", false},
        {"Drop Shadow", true},   // on again
        {"Outline", true},       // both on
    };
    for (const Step& s : steps) {
        p.effectBox(QString::fromUtf8(s.box))->click();
        // Turning an effect on may open its sheet, which is dismissed so the next click reaches
        // the panel.
        if (p.effectSheet()) p.effectSheet()->reject();
        EXPECT_EQ(live().shadow, s.shadowAfter) << s.box;
    }
    // Shown with its ampersand, not as a shortcut mark.
    EXPECT_EQ(p.effectBox(QStringLiteral("Overlays & Masks"))->text(), QStringLiteral("Overlays && Masks"));
    // Also for changes made elsewhere.
    edit([](TextOverlaySettings& s) {
        s.outline = false;
        s.dropShadow = false;
        s.shadow = true;
    });
    // Even when shadow is set directly, the rule clears it because neither outline nor drop shadow
    // is on.
    EXPECT_FALSE(live().shadow);
}

TEST_F(TextPanelTest, BoundaryFollowsTheActiveLayer) {
    openBlank();
    InsertCategoryPanel& p = show();
    TextLayerOps::placeLiveTextLayer(editor());
    turn();
    QCheckBox* boundary = p.effectBox(QStringLiteral("Boundary"));
    ASSERT_TRUE(boundary->isEnabled());
    EXPECT_TRUE(boundary->isChecked());
    // The checkbox writes showBoundary into both the active layer and the last entry of the layer
    // list.
    boundary->click();
    EXPECT_FALSE(text().activeTextLayer.get()->showBoundary);
    EXPECT_FALSE(text().textLayers.get().back().showBoundary);
    std::optional<CanvasTextLayer> layer = text().activeTextLayer.get();
    layer->showBoundary = true;
    // A change made to the layer outside the panel shows in the checkbox after a turn.
    LayerOps::updateActiveTextLayer(editor(), *layer);
    turn();
    EXPECT_TRUE(boundary->isChecked());
    // Delete, button 0, is enabled once a layer is active.
    EXPECT_TRUE(p.layerButton(0)->isEnabled());
}

TEST_F(TextPanelTest, ResetGivesTheActiveLayerTheDefaults) {
    openBlank();
    InsertCategoryPanel& p = show();
    edit([](TextOverlaySettings& s) {
        s.text = QStringLiteral("Changed");
        s.fontSize = 150;
        s.positionX = 0.2;
        s.color = RGBAColor{0.1, 0.1, 0.1, 1};
        s.italic = true;
        s.alignment = 3;
    });
    TextLayerOps::placeLiveTextLayer(editor());
    // Reset puts the live settings back to their defaults, with shadow on and alignment 1, and the
    // active layer takes them without a new layer being added.
    p.resetAction()->trigger();
    EXPECT_EQ(live().alignment, 1);
    EXPECT_TRUE(live().shadow);
    const CanvasTextLayer& layer = *text().activeTextLayer.get();
    const TextOverlaySettings defaults;
    EXPECT_EQ(layer.text, QStringLiteral("Text"));
    EXPECT_EQ(layer.fontName, defaults.fontName);
    EXPECT_EQ(layer.fontSize, defaults.fontSize);
    EXPECT_EQ(layer.positionX, 0.5);
    EXPECT_EQ(layer.color, defaults.color);
    EXPECT_FALSE(layer.italic);
    EXPECT_EQ(text().textLayers.get().size(), 1u);
}

TEST_F(TextPanelTest, HeaderLeavesForEditAndHelpShowsTheTextParagraph) {
    InsertCategoryPanel& p = show();
    auto* header = p.findChild<PanelHeaderBar*>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title(), QStringLiteral("Text"));
    // Both back and close return the editor to the edit category; the category is set back to text
    // before each click so each button is tested on its own.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(header->back()), static_cast<QAbstractButton*>(header->close())}) {
        app->editorScreen().editorCategory = EditorCategory::text;
        b->click();
        EXPECT_EQ(app->editorScreen().editorCategory.get(), EditorCategory::edit);
    }
    // Help fills the tool help title and body from the catalog entry for "TEXT" and shows the
    // help.
    p.helpButton()->click();
    EXPECT_EQ(app->editorScreen().toolHelpTitle.get(), QStringLiteral("TEXT"));
    EXPECT_EQ(app->editorScreen().toolHelpBody.get(), ToolHelpCatalog::help(QStringLiteral("TEXT")));
    EXPECT_TRUE(app->editorScreen().showToolHelp.get());
}

TEST_F(TextPanelTest, ApplyMergeDrawsLiveTextOrBurnsTheActiveLayer) {
    openBlank();
    InsertCategoryPanel& p = show();
    // Layers on the canvas, none active: the live text goes in, the layers stay.
    TextLayerOps::placeLiveTextLayer(editor());
    // Clearing the active layer makes Apply draw the live text instead of burning the layers in.
    text().activeTextLayer = std::nullopt;
    // The count of pixel steps is read here so each apply can be shown to add exactly one.
    const std::size_t before = pixelSteps();
    p.applyButton()->click();
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Text added"));
    EXPECT_EQ(pixelSteps(), before + 1);
    EXPECT_EQ(text().textLayers.get().size(), 1u);

    // A layer active: every text layer is burned in and the list empties.
    TextLayerOps::placeLiveTextLayer(editor());
    p.applyButton()->click();
    EXPECT_EQ(editor().statusText.get(), QStringLiteral("Text burned into photo"));
    EXPECT_EQ(pixelSteps(), before + 2);
    EXPECT_TRUE(text().textLayers.get().empty());

    // Place: a new active layer, selected alone.
    p.placeButton()->click();
    EXPECT_EQ(text().textLayers.get().size(), 1u);
    EXPECT_TRUE(text().activeTextLayer->has_value());
}

TEST_F(TextPanelTest, KeystrokesReachTheActiveLayerWithoutRebuildingThePanel) {
    openBlank();
    InsertCategoryPanel& p = show();
    TextLayerOps::placeLiveTextLayer(editor());
    QPlainTextEdit* field = p.textField();
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    // The keystrokes are appended to the default "Text", giving "Textab".
    QTest::keyClicks(field, QStringLiteral("ab"));
    // Before any event-loop turn: the rule ran at once.
    EXPECT_EQ(text().activeTextLayer.get()->text, QStringLiteral("Textab"));
    EXPECT_EQ(text().textLayers.get().back().text, QStringLiteral("Textab"));
    turn();
    // The same field pointer after a turn shows that the panel was not rebuilt.
    EXPECT_EQ(p.textField(), field);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Textab"));
}

TEST_F(TextPanelTest, EachControlDrivesItsField) {
    openBlank();
    InsertCategoryPanel& p = show();
    // Control → field.
    p.textField()->setPlainText(QStringLiteral("Caption"));
    type(p.sizeRow(), QStringLiteral("77"));
    // Bold starts on, so clicking all four style toggles turns bold off and italic, underline and
    // strikethrough on.
    for (int i = 0; i < 4; ++i) p.styleToggle(i)->click();
    p.preserveAspectToggle()->click();
    p.backgroundToggle()->click();
    p.backgroundWell()->pick(QColor::fromRgbF(0.5f, 0.25f, 1.0f));
    type(p.angleRow(), QStringLiteral("30"));
    // Half the slider's step count lands on an opacity of 0.525, checked below to within 1e-9.
    p.opacityRow()->slider()->setValue(DoubleSlider::steps / 2);
    type(p.letterSpacingRow(), QStringLiteral("7"));
    type(p.lineSpacingRow(), QStringLiteral("-4"));
    p.blendPicker()->setCurrentIndex(1);
    emit p.blendPicker()->activated(1);
    for (const char* box : {"Long Shadow", "Emboss", "Overlays & Masks", "Transform"})
        p.effectBox(QString::fromUtf8(box))->click();
    const TextOverlaySettings& s = live();
    EXPECT_EQ(s.text, QStringLiteral("Caption"));
    EXPECT_EQ(s.fontSize, 77);
    EXPECT_FALSE(s.bold);
    EXPECT_TRUE(s.italic && s.underline && s.strikethrough);
    EXPECT_FALSE(s.preserveAspect);
    EXPECT_TRUE(s.showBackground);
    EXPECT_NEAR(s.backgroundColor.red, 0.5, 1e-4);
    EXPECT_EQ(s.angle, 30);
    EXPECT_NEAR(s.opacity, 0.525, 1e-9);
    EXPECT_EQ(s.letterSpacing, 7);
    EXPECT_EQ(s.lineSpacing, -4);
    EXPECT_EQ(s.blendModeName, QStringLiteral("Multiply"));
    EXPECT_TRUE(s.longShadow && s.emboss && s.overlaysMasks && s.transformSkew);

    // Field → control, changed elsewhere.
    edit([](TextOverlaySettings& x) {
        // Starting from default settings keeps the fields changed here apart from those the
        // controls set above.
        x = TextOverlaySettings{};
        x.text = QStringLiteral("From a template");
        x.fontName = QStringLiteral("DejaVu Serif");
        x.fontSize = 33;
        x.italic = true;
        x.alignment = 2;
        x.preserveAspect = false;
        x.showBackground = false;
        x.angle = -45;
        x.opacity = 0.4;
        x.letterSpacing = 12;
        x.lineSpacing = 5;
        x.blendModeName = QStringLiteral("Screen");
        x.outline = false;
        x.innerShadow = true;
        x.emboss = true;
    });
    turn();
    EXPECT_EQ(p.textField()->toPlainText(), QStringLiteral("From a template"));
    EXPECT_EQ(p.fontButton()->family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(p.sizeRow()->field()->text(), QStringLiteral("33"));
    // A fractional size is shown in the locale's shortest decimal form, so the expected text uses
    // the same QLocale call.
    edit([](TextOverlaySettings& x) { x.fontSize = 96.5; });
    turn();
    EXPECT_EQ(p.sizeRow()->field()->text(), QLocale().toString(96.5, 'f', QLocale::FloatingPointShortest));
    // Bold stays on from the defaults, italic is on, and underline is off.
    EXPECT_TRUE(p.styleToggle(0)->isChecked());
    EXPECT_TRUE(p.styleToggle(1)->isChecked());
    EXPECT_FALSE(p.styleToggle(2)->isChecked());
    EXPECT_TRUE(p.alignmentButton(2)->isCurrent());
    EXPECT_FALSE(p.preserveAspectToggle()->isChecked());
    EXPECT_FALSE(p.backgroundToggle()->isChecked());
    // The background well is disabled while the background is off.
    EXPECT_FALSE(p.backgroundWell()->isEnabled());
    EXPECT_EQ(p.angleRow()->field()->text(), QStringLiteral("-45"));
    // An opacity of 0.4 shows as the percentage 40.
    EXPECT_EQ(p.opacityRow()->field()->text(), QStringLiteral("40"));
    EXPECT_EQ(p.letterSpacingRow()->field()->text(), QStringLiteral("12"));
    EXPECT_EQ(p.lineSpacingRow()->field()->text(), QStringLiteral("5"));
    EXPECT_EQ(p.blendPicker()->currentText(), QStringLiteral("Screen"));
    EXPECT_FALSE(p.effectBox(QStringLiteral("Outline"))->isChecked());
    // Drop shadow stays checked from the defaults, while outline was switched off.
    EXPECT_TRUE(p.effectBox(QStringLiteral("Drop Shadow"))->isChecked());
    EXPECT_TRUE(p.effectBox(QStringLiteral("Inner Shadow"))->isChecked());
    EXPECT_TRUE(p.effectBox(QStringLiteral("Emboss"))->isChecked());
    EXPECT_FALSE(p.effectBox(QStringLiteral("Long Shadow"))->isChecked());
}

TEST_F(TextPanelTest, ScreenshotShowsTheRowsInTheirColours) {
    openBlank();
    InsertCategoryPanel& p = show();
    // A fixed width of 300 and the hinted height keep the screenshot repeatable.
    p.resize(300, p.sizeHint().height());
    const QImage shot = shoot(p, QStringLiteral("text-tool"));
    ASSERT_FALSE(shot.isNull());
    // The place button is tinted with the accent.
    const QPoint place = p.placeButton()->mapTo(&p, p.placeButton()->rect().center() + QPoint(-60, 0));
    // The widget point is scaled by the device pixel ratio because the image is in device pixels.
    const QColor c = shot.pixelColor(place * shot.devicePixelRatio());
    EXPECT_GT(c.blue(), c.red() + 60) << c.name().toStdString();
    // "B" is on by default and shows it; "I" is off.
    const auto tint = [&](int i) {
        const QWidget* t = p.styleToggle(i);
        return shot.pixelColor(t->mapTo(&p, QPoint(3, 3)));
    };
    // Toggle 0, bold, carries the accent tint, and toggle 1, italic, does not.
    EXPECT_GT(tint(0).blue(), tint(0).red() + 60);
    EXPECT_LT(tint(1).blue(), tint(1).red() + 20);
    // The spectrum swatch holds several hues.
    const QRect sw(p.swatch(2)->mapTo(&p, QPoint(0, 0)), p.swatch(2)->size());
    QSet<int> hues;
    for (int x = sw.left() + 4; x < sw.right() - 4; x += 3)
        for (int y = sw.top() + 4; y < sw.bottom() - 4; y += 3) hues.insert(shot.pixelColor(x, y).hsvHue() / 30);
    EXPECT_GE(hues.size(), 4);
}

// A layer dragged on the canvas stays where it was put while its style changes in the panel.
TEST_F(TextPanelTest, ADraggedLayerKeepsItsPlaceWhenItsStyleChanges) {
    openBlank();
    InsertCategoryPanel& p = show();
    p.placeButton()->click();
    const QUuid id = text().activeTextLayer.get()->id;
    LayerGestureState state;
    LayerCanvasGestures drag(editor(), state);
    // Dragging the layer at (0.5, 0.5) by (-60, 30) pixels over a 200 by 120 area moves it to 0.5
    // - 60/200 = 0.2 and 0.5 + 30/120 = 0.75.
    drag.dragBy(id, QPointF(0.5, 0.5), QPointF(-60, 30), QSizeF(200, 120), false);
    drag.endAll();
    const CanvasTextLayer dragged = *text().activeTextLayer.get();
    ASSERT_NEAR(dragged.positionX, 0.2, 1e-9);
    ASSERT_NEAR(dragged.positionY, 0.75, 1e-9);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool(const CanvasTextLayer&)> took;
    };
    // Each case changes one style by a different route (typed row, colour well, font binding,
    // style toggle) and gives a test that the layer took the change.
    const Case cases[] = {
        {"size", [&] { type(p.sizeRow(), QStringLiteral("140")); },
         [](const CanvasTextLayer& l) { return l.fontSize == 140; }},
        {"colour", [&] { p.textColorWell()->pick(QColor::fromRgbF(0.1f, 0.8f, 0.2f)); },
         [](const CanvasTextLayer& l) { return std::abs(l.color.green - 0.8) < 1e-3; }},
        {"font", [&] { TextPanelBindings::fontName(editor()).set(QStringLiteral("DejaVu Serif")); },
         [](const CanvasTextLayer& l) { return l.fontName == QStringLiteral("DejaVu Serif"); }},
        {"bold", [&] { p.styleToggle(0)->click(); }, [](const CanvasTextLayer& l) { return !l.bold; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        turn();
        const CanvasTextLayer& layer = *text().activeTextLayer.get();
        EXPECT_TRUE(c.took(layer)) << "the layer takes the new style";
        // Exact equality: restyling must not recompute or nudge the dragged position.
        EXPECT_EQ(layer.positionX, dragged.positionX);
        EXPECT_EQ(layer.positionY, dragged.positionY);
        // The list's last entry must equal the active layer, so both copies stay in step.
        EXPECT_EQ(text().textLayers.get().back(), layer) << "the list holds the same";
    }
}
