/*
 * Tests the text overlay settings record as stored data: its JSON encoding must round-trip every
 * field exactly, decoding must reject missing keys or wrongly typed values, per-effect parameters
 * are read and written by effect kind, and a stored template file must decode to known values and
 * encode back to identical bytes.
 */
#include "app/editor/text/TextOverlaySettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "TestPaths.h"

TEST(TextOverlaySettings, RoundTripsEveryFieldThroughJson) {
    TextOverlaySettings s;
    EXPECT_EQ(TextOverlaySettings::fromJsonBytes(s.toJsonBytes()), s);
    // The default record encodes to 44 top-level keys, so this count changes whenever a field is
    // added to or removed from the encoding.
    EXPECT_EQ(s.toJson().size(), 44);

    // Non-Latin characters and embedded quotes test string escaping, and -7.25 is exact in binary
    // floating point, so the numbers can be compared for exact equality.
    s.text = QStringLiteral("H\u00E9llo \u2014 \"quoted\"");
    s.alignment = 3;
    s.innerShadowParams.offsetY = -7.25;
    s.useSpectrum = true;
    const TextOverlaySettings back = TextOverlaySettings::fromJsonBytes(s.toJsonBytes());
    EXPECT_EQ(back, s);

    TextOverlaySettings other = s;
    other.innerShadowParams.offsetY = -7.5;
    // Equality also compares the nested effect parameters, so a difference of 0.25 in one offset
    // makes two records unequal.
    EXPECT_NE(other, s);
}

TEST(TextOverlaySettings, DecodingRequiresEveryKeyWithItsType) {
    const QJsonObject full = TextOverlaySettings().toJson();
    // Every decode failure is expected to throw TextOverlayDecodeError, and any other exception is
    // not caught here.
    auto decodes = [](const QJsonObject& o) {
        try {
            TextOverlaySettings::fromJson(o);
            return true;
        } catch (const TextOverlayDecodeError&) {
            return false;
        }
    };
    QJsonObject o = full;
    o.remove("useSpectrum");
    EXPECT_FALSE(decodes(o));
    o = full;
    // The decoder checks types, not ranges: an integer alignment of 7 is accepted, while 1.5,
    // which is not a whole number, is rejected.
    o["alignment"] = 7;
    EXPECT_TRUE(decodes(o));
    o["alignment"] = 1.5;
    EXPECT_FALSE(decodes(o));
    o = full;
    // A boolean key given the number 1 is rejected, so no type coercion takes place.
    o["bold"] = 1;
    EXPECT_FALSE(decodes(o));
    o = full;
    o["fontName"] = QJsonValue();
    EXPECT_FALSE(decodes(o));
    o = full;
    // Nested effect objects are checked key by key, as the top level is.
    QJsonObject nested = o["outerGlowParams"].toObject();
    nested.remove("offsetY");
    o["outerGlowParams"] = nested;
    EXPECT_FALSE(decodes(o));
    o = full;
    nested = o["outerGlowParams"].toObject();
    nested["extra"] = 1;
    o["outerGlowParams"] = nested;
    // Extra keys are ignored at both levels, so only missing or mistyped keys cause a failure.
    o["unknownKey"] = "ignored";
    EXPECT_TRUE(decodes(o));
    EXPECT_THROW(TextOverlaySettings::fromJsonBytes("not json"), TextOverlayDecodeError);
    // Bytes that are valid JSON but not an object are rejected like bytes that are not JSON at
    // all.
    EXPECT_THROW(TextOverlaySettings::fromJsonBytes("[1,2]"), TextOverlayDecodeError);
}

TEST(TextOverlaySettings, EffectParamsByKind) {
    // The drop shadow's defaults differ from a default-constructed parameter set only in size,
    // which is 3.
    EXPECT_EQ(TextEffectParams::defaults(TextEffectKind::dropShadow).size, 3);
    TextEffectParams plain;
    plain.size = 3;
    EXPECT_EQ(plain, TextEffectParams::defaults(TextEffectKind::dropShadow));

    TextOverlaySettings s;
    const TextOverlaySettings before = s;
    const TextEffectParams p{1, 2, 0.3, 4, 5};
    // Writing the inner glow's parameters by kind must leave the other three effects' parameters
    // as they were.
    s.setParams(p, TextEffectKind::innerGlow);
    EXPECT_EQ(s.params(TextEffectKind::innerGlow), p);
    EXPECT_EQ(s.dropShadowParams, before.dropShadowParams);
    EXPECT_EQ(s.outerGlowParams, before.outerGlowParams);
    EXPECT_EQ(s.innerShadowParams, before.innerShadowParams);
}

// A template saved before the style was shared with text layers reads into the
// same values and writes back byte for byte.
TEST(TextOverlaySettings, AnOlderTemplateFileReadsAndWritesUnchanged) {
    // The template file is read from the test data directory, and the test stops if it cannot be
    // opened.
    QFile file(TestPaths::dataDir() + "/text/old-template.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const TextOverlaySettings s = TextOverlaySettings::fromJsonBytes(bytes);
    EXPECT_EQ(s.text, QStringLiteral("Caf\u00E9 \u201Cnight\u201D"));
    EXPECT_EQ(s.fontName, "Georgia");
    EXPECT_EQ(s.color, (RGBAColor{0.125, 0.5, 0.75, 1}));
    EXPECT_EQ(s.outlineColor, (RGBAColor{0.9, 0.8, 0.7, 1}));
    EXPECT_EQ(s.backgroundColor, (RGBAColor{0.1, 0.2, 0.3, 1}));
    EXPECT_EQ(s.angle, -12.5);
    EXPECT_EQ(s.alignment, 2);
    EXPECT_EQ(s.blendModeName, "Multiply");
    EXPECT_TRUE(s.flipH && s.flipV && s.useGradient && s.useSpectrum && s.strikethrough);
    EXPECT_FALSE(s.shadow || s.outline || s.bold);
    EXPECT_EQ(s.innerShadowParams.offsetY, -7.25);
    // Writing back must give the same bytes, so key order and number formatting match those of the
    // stored file.
    EXPECT_EQ(s.toJsonBytes(), bytes);
}
