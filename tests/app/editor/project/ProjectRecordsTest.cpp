/*
 * Checks the JSON readers and writers of the project records: colour-adjustment favourites,
 * image-layer records, text layers, figure strokes and the whole project file. Each reader takes a
 * QJsonObject (the file-level one takes raw bytes) and either returns a record or throws
 * JsonRecordError. The tests pin down which keys may be absent or null, which wrong types are
 * refused rather than coerced, which defaults fill the gaps, and which values the writers drop or
 * fix. Write-then-read must give an equal record, and an older project file on disk must write
 * back byte for byte.
 */
#include "app/core/JsonFields.h"
#include "app/editor/project/ProjectRecords.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "TestPaths.h"

#include <cmath>
#include <limits>

namespace {

// A parse failure is reported as a non-fatal test failure. Text that is not a JSON object yields
// an empty object.
QJsonObject parse(const char* json) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &err);
    EXPECT_EQ(err.error, QJsonParseError::NoError) << json;
    return doc.object();
}

QStringList keysOf(const QJsonObject& o) { return o.keys(); }

// There are 29 keys, and the text-layer reader requires each one. The same list drives both the
// written-key check and the per-key missing and wrong-type loops.
const char* const kTextLayerKeys[] = {
    "id", "text", "fontName", "fontSize", "positionX", "positionY", "rotationDegrees", "flipH", "flipV", "colorRed",
    "colorGreen", "colorBlue", "opacity", "isVisible", "bold", "italic", "underline", "strikethrough", "outline",
    "outlineRed", "outlineGreen", "outlineBlue", "useGradient", "blendModeName", "showBoundary", "boundaryRed",
    "boundaryGreen", "boundaryBlue", "boundaryWidth"};

}  // namespace

TEST(FavoriteSnapshot, AbsentKeysTakeTheNeutralValuesAndTheNineOthersReset) {
    const FavoriteSnapshot empty = FavoriteSnapshot::fromJson(QJsonObject());
    EXPECT_EQ(empty.toAdjustments(), ColorAdjustments::defaultValue());

    // A null value counts as absent, so tint takes its neutral 0 just like the keys that are
    // missing.
    const FavoriteSnapshot onlyExposure = FavoriteSnapshot::fromJson(parse(R"({"exposure": 0.5, "tint": null})"));
    EXPECT_EQ(onlyExposure.exposure, 0.5);
    EXPECT_EQ(onlyExposure.contrast, 1);
    EXPECT_EQ(onlyExposure.saturation, 1);
    EXPECT_EQ(onlyExposure.temperature, 6500);
    EXPECT_EQ(onlyExposure.tint, 0);
    EXPECT_EQ(onlyExposure.lightOverlayHue, 0.08);
    EXPECT_EQ(onlyExposure.filmAmount, 100);
    EXPECT_EQ(onlyExposure.filmLookKey, "None");

    ColorAdjustments live;
    live.sharpness = 0.5;
    live.lightOverlayScale = 2;
    live.negative = true;
    live.lightOverlayRotate = 90;
    live.exposure = -1.25;
    live.colorProfile = 2;
    live.filmLookKey = "Velvia";
    // Passing through a snapshot keeps exposure, colour profile and film look. Sharpness,
    // light-overlay scale and rotation, and negative come back neutral (0, 1, 0, false), because
    // the snapshot does not hold them.
    const ColorAdjustments back = FavoriteSnapshot(live).toAdjustments();
    EXPECT_EQ(back.sharpness, 0);
    EXPECT_EQ(back.lightOverlayScale, 1);
    EXPECT_FALSE(back.negative);
    EXPECT_EQ(back.lightOverlayRotate, 0);
    EXPECT_EQ(back.exposure, -1.25);
    EXPECT_EQ(back.colorProfile, 2);
    EXPECT_EQ(back.filmLookKey, "Velvia");

    const QJsonObject written = FavoriteSnapshot(live).toJson();
    // The writer emits exactly 20 keys, with the light-overlay style written as a JSON number.
    EXPECT_EQ(written.size(), 20);
    EXPECT_TRUE(written.value("lightOverlayStyle").isDouble());
    EXPECT_EQ(FavoriteSnapshot::fromJson(written), FavoriteSnapshot(live));
}

TEST(FavoriteSnapshot, WrongTypesFailInsteadOfFallingBack) {
    // Values of the wrong JSON type throw instead of being coerced. For example, the string "0.5"
    // is not read as a number, and 1.5 is refused for the integer style field.
    for (const char* json : {R"({"exposure": "0.5"})", R"({"lightOverlayStyle": 1.5})", R"({"colorProfile": true})",
                             R"({"filmLookKey": 3})", R"({"temperature": [6500]})"}) {
        EXPECT_THROW(FavoriteSnapshot::fromJson(parse(json)), JsonRecordError) << json;
    }
    // A whole-valued double such as 2.0 is accepted for an integer field.
    EXPECT_EQ(FavoriteSnapshot::fromJson(parse(R"({"lightOverlayStyle": 2.0})")).lightOverlayStyle, 2);
    ColorAdjustments bad;
    bad.exposure = std::numeric_limits<double>::quiet_NaN();
    // JSON has no NaN, so the writer refuses it rather than emitting something unreadable.
    EXPECT_THROW(FavoriteSnapshot(bad).toJson(), JsonRecordError);
}

TEST(ProjectImageLayerRecord, ScalesFallBackThroughTheOlderUniformScale) {
    const QString base = R"("id": "6F1C2E3A-0B4D-4E5F-8A9B-0C1D2E3F4A5B", "asset": "assets/x.png", "positionX": 0.1, "positionY": 0.2)";
    struct Case {
        const char* extra;
        double scaleX, scaleY;
    };
    // Fallback order: scaleX, else the older uniform scale, else 0.22; scaleY falls back to
    // scaleX. For example, scaleX 0.3 with scale 0.9 gives 0.3 for both, and no scale keys at all
    // give 0.22 for both.
    const Case cases[] = {
        {R"(, "scale": 0.4)", 0.4, 0.4},
        {"", 0.22, 0.22},
        {R"(, "scaleX": 0.3)", 0.3, 0.3},
        {R"(, "scaleX": 0.3, "scale": 0.9)", 0.3, 0.3},
        {R"(, "scaleX": 0.3, "scaleY": 0.15, "scale": 0.9)", 0.3, 0.15},
    };
    for (const Case& c : cases) {
        const QByteArray json = ("{" + base + c.extra + "}").toUtf8();
        const ProjectImageLayerRecord r = ProjectImageLayerRecord::fromJson(parse(json.constData()));
        EXPECT_EQ(r.scaleX, c.scaleX) << c.extra;
        EXPECT_EQ(r.scaleY, c.scaleY) << c.extra;
    }
}

TEST(ProjectImageLayerRecord, RequiredKeysDefaultsAndTheRestoredLayer) {
    const char* const required[] = {"id", "asset", "positionX", "positionY"};
    // isVisible null falls back to true. The capitalised "Multiply" is restored as the normal mode
    // below, while the writer's own names are lowercase, such as "xor".
    const QJsonObject full = parse(R"({"id": "6F1C2E3A-0B4D-4E5F-8A9B-0C1D2E3F4A5B", "asset": "assets/x.png",
        "positionX": 0.1, "positionY": 0.2, "isVisible": null, "blendModeRaw": "Multiply", "z": 3})");
    const ProjectImageLayerRecord r = ProjectImageLayerRecord::fromJson(full);
    EXPECT_TRUE(r.isVisible);
    EXPECT_EQ(r.z, 3);
    // A required key is refused both when removed and when null, unlike optional keys, where null
    // means absent.
    for (const char* key : required) {
        QJsonObject lacking = full;
        lacking.remove(QLatin1String(key));
        EXPECT_THROW(ProjectImageLayerRecord::fromJson(lacking), JsonRecordError) << key;
        lacking.insert(QLatin1String(key), QJsonValue::Null);
        EXPECT_THROW(ProjectImageLayerRecord::fromJson(lacking), JsonRecordError) << key;
    }
    // The id must be a hyphenated UUID without braces; the braced form and the bare 32-hex form
    // both throw.
    for (const char* badId : {"not-a-uuid", "{6F1C2E3A-0B4D-4E5F-8A9B-0C1D2E3F4A5B}", "6F1C2E3A0B4D4E5F8A9B0C1D2E3F4A5B"}) {
        QJsonObject o = full;
        o.insert("id", badId);
        EXPECT_THROW(ProjectImageLayerRecord::fromJson(o), JsonRecordError) << badId;
    }

    // Restored: saved identity, normal for an unknown mode name, fixed boundary style.
    const imaging::TiledImage pixels = imaging::TiledImage::materialize(
        imaging::Image::constantColor(imaging::Color(1, 0, 0, 1)).cropped(imaging::Rect(0, 0, 3, 2)));
    // The pixels are supplied by the caller. The record's values are applied to them, except that
    // contentVersion restarts at 0 and the boundary style is always 0.2, 0.55, 0.95 with width
    // 1.5.
    const CanvasImageLayer layer = r.toLayer(pixels);
    EXPECT_EQ(layer.pixels, pixels);
    EXPECT_EQ(layer.id, QUuid::fromString(QStringLiteral("6F1C2E3A-0B4D-4E5F-8A9B-0C1D2E3F4A5B")));
    EXPECT_EQ(layer.blendMode, PaintBlendMode::normal);
    EXPECT_EQ(layer.contentVersion, 0);
    EXPECT_EQ(layer.boundaryRed, 0.2);
    EXPECT_EQ(layer.boundaryGreen, 0.55);
    EXPECT_EQ(layer.boundaryBlue, 0.95);
    EXPECT_EQ(layer.boundaryWidth, 1.5);

    CanvasImageLayer live;
    live.blendMode = PaintBlendMode::xor_;
    live.contentVersion = 7;
    live.boundaryWidth = 4;
    live.scaleX = 0.5;
    live.scaleY = 0.25;
    const ProjectImageLayerRecord saved(live, "assets/layer.png", 2);
    const QJsonObject json = saved.toJson();
    // 14 keys are written, with separate scaleX and scaleY and no legacy scale key. The id is
    // written in upper case.
    EXPECT_EQ(json.size(), 14);
    EXPECT_FALSE(json.contains("scale"));
    EXPECT_EQ(json.value("blendModeRaw").toString(), "xor");
    EXPECT_EQ(json.value("id").toString(), JsonFields::uuidText(live.id));
    EXPECT_EQ(json.value("id").toString(), json.value("id").toString().toUpper());
    const CanvasImageLayer back = ProjectImageLayerRecord::fromJson(json).toLayer(live.pixels);
    // The round trip matches the live layer except for contentVersion and boundaryWidth, which the
    // record does not carry.
    CanvasImageLayer expected = live;
    expected.contentVersion = 0;
    expected.boundaryWidth = 1.5;
    EXPECT_EQ(back, expected);
}

TEST(CanvasTextLayerJson, AllTwentyNineKeysAreWrittenAndEachIsRequired) {
    const CanvasTextLayer fresh;
    const QJsonObject json = fresh.toJson();
    QStringList expectedKeys;
    for (const char* k : kTextLayerKeys) expectedKeys << QLatin1String(k);
    // QJsonObject::keys returns its keys sorted, so the expected list is sorted too before
    // comparing.
    expectedKeys.sort();
    EXPECT_EQ(keysOf(json), expectedKeys);
    EXPECT_EQ(json.value("text").toString(), "Text");
    EXPECT_EQ(json.value("fontName").toString(), "Impact");
    EXPECT_EQ(json.value("fontSize").toDouble(), 96);
    EXPECT_EQ(json.value("colorRed").toDouble(), 0.85);
    EXPECT_EQ(json.value("blendModeName").toString(), "Normal");
    EXPECT_EQ(json.value("boundaryWidth").toDouble(), 1.5);
    EXPECT_TRUE(json.value("bold").toBool());
    EXPECT_EQ(CanvasTextLayer::fromJson(json), fresh);

    for (const char* key : kTextLayerKeys) {
        QJsonObject lacking = json;
        lacking.remove(QLatin1String(key));
        EXPECT_THROW(CanvasTextLayer::fromJson(lacking), JsonRecordError) << key;
        QJsonObject wrong = json;
        // An empty array is the wrong type for every key, whether that key expects a string,
        // number or bool.
        wrong.insert(QLatin1String(key), QJsonArray{});
        EXPECT_THROW(CanvasTextLayer::fromJson(wrong), JsonRecordError) << key;
    }
    QJsonObject extra = json;
    // Unknown keys are ignored rather than refused.
    extra.insert("somethingElse", 1);
    EXPECT_EQ(CanvasTextLayer::fromJson(extra), fresh);
}

// A project file written before text layers shared their style record reads
// into the same values and writes back byte for byte.
TEST(CanvasTextLayerJson, AnOlderProjectFileReadsAndWritesUnchanged) {
    // The file has two text layers: a customised one and one that matches a fresh layer apart from
    // its id. The last check requires the writer's key order, indentation and number text to
    // reproduce the file exactly.
    QFile file(TestPaths::dataDir() + "/project/Old.zantprj/project.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QuilmarProjectFile record = QuilmarProjectFile::fromJsonBytes(bytes);
    ASSERT_EQ(record.textLayers.size(), 2u);
    const CanvasTextLayer& t = record.textLayers[0];
    EXPECT_EQ(t.id, QUuid("{6F1C2B4E-8A3D-4C5E-9F00-112233445566}"));
    EXPECT_EQ(t.text, "Old layer");
    // The separate red, green and blue keys are read into colours whose alpha is 1.
    EXPECT_EQ(t.color, (RGBAColor{0.1, 0.2, 0.3, 1}));
    EXPECT_EQ(t.outlineColor, (RGBAColor{1, 0.5, 0.25, 1}));
    EXPECT_EQ(t.boundaryColor, (RGBAColor{0.4, 0.6, 0.8, 1}));
    EXPECT_EQ(t.boundaryWidth, 3);
    EXPECT_EQ(t.rotationDegrees, 15);
    EXPECT_EQ(t.blendModeName, "Screen");
    EXPECT_FALSE(t.isVisible);
    EXPECT_FALSE(t.outline);
    EXPECT_TRUE(t.strikethrough);
    CanvasTextLayer fresh;
    fresh.id = record.textLayers[1].id;
    EXPECT_EQ(record.textLayers[1], fresh);
    EXPECT_EQ(record.toPrettyJson(), bytes);
}

TEST(CanvasFigureStrokeJson, DecodingFillsDefaultsButNeedsPointsAndKind) {
    // A point with a single coordinate takes 0 for y, and the other fields get their defaults:
    // red, width 4, boundary shown, no dash.
    const CanvasFigureStroke a = CanvasFigureStroke::fromJson(parse(R"({"points": [[0.5]], "kind": "line"})"));
    ASSERT_EQ(a.points.size(), 1u);
    EXPECT_EQ(a.points[0], QPointF(0.5, 0));
    EXPECT_EQ(a.colorRed, 1.0);
    EXPECT_EQ(a.colorGreen, 0.2);
    EXPECT_EQ(a.colorBlue, 0.2);
    EXPECT_EQ(a.colorAlpha, 1.0);
    EXPECT_EQ(a.strokeWidth, 4.0);
    EXPECT_TRUE(a.showBoundary);
    EXPECT_EQ(a.boundaryWidth, 1.0);
    EXPECT_FALSE(a.strokeDash);
    const CanvasFigureStroke b = CanvasFigureStroke::fromJson(parse(R"({"points": [[0.5]], "kind": "line"})"));
    // A missing id is generated on each read, so two reads of the same text give different
    // strokes.
    EXPECT_NE(a.id, b.id) << "a missing id is a new one each time";
    // The writer emits 11 keys.
    EXPECT_EQ(a.toJson().size(), 11);

    // An empty point reads as (0, 0) and a third coordinate is dropped. The kind "arrow" gives a
    // stroke with an arrowhead.
    const CanvasFigureStroke odd = CanvasFigureStroke::fromJson(parse(R"({"points": [[], [0.1, 0.2, 0.3]], "kind": "arrow"})"));
    EXPECT_EQ(odd.points, (std::vector<QPointF>{QPointF(0, 0), QPointF(0.1, 0.2)}));
    EXPECT_TRUE(odd.hasArrowHead());

    // These throw: a missing points list, a missing kind, an unknown kind, a kind in the wrong
    // case, a string coordinate, a bare number in place of a point, and a number where strokeDash
    // expects a bool.
    for (const char* json : {R"({"kind": "line"})", R"({"points": [[0, 0]]})", R"({"points": [[0, 0]], "kind": "hexagon"})",
                             R"({"points": [[0, 0]], "kind": "Line"})", R"({"points": [["0", 0]], "kind": "line"})",
                             R"({"points": [0.5], "kind": "line"})", R"({"points": [[0, 0]], "kind": "line", "strokeDash": 1})"}) {
        EXPECT_THROW(CanvasFigureStroke::fromJson(parse(json)), JsonRecordError) << json;
    }

    CanvasFigureStroke f = CanvasFigureStroke::lineOrArrow(FigureDrawTool::arrow, {0.1, 0.1}, {0.5, 0.9}, 6,
                                                           RGBAColor{0.1, 0.2, 0.3, 0.4}, true);
    // A point with fifteen significant digits must compare exactly equal after the trip, so the
    // number text loses no precision.
    f.points.push_back({0.123456789012345, 0.987654321098765});
    EXPECT_EQ(CanvasFigureStroke::fromJson(f.toJson()), f) << "numbers round-trip exactly";
    f.points[0].setX(std::numeric_limits<double>::infinity());
    // An infinite coordinate makes the writer throw, just as NaN does for favourites.
    EXPECT_THROW(f.toJson(), JsonRecordError);
}

TEST(CanvasFigureStroke, PointEditsAndDerivedValues) {
    CanvasFigureStroke f = CanvasFigureStroke::lineOrArrow(FigureDrawTool::line, {0, 0}, {1, 1}, 4, RGBAColor{1, 1, 1, 1});
    const auto before = f.points;
    // Out-of-range indices, both 3 and -1 on a two-point stroke, leave the points unchanged.
    f.movePoint(3, {0.5, 0.5});
    f.movePoint(-1, {0.5, 0.5});
    EXPECT_EQ(f.points, before);
    // A moved point is clamped into [0.001, 0.999], so (-0.2, 1.4) becomes (0.001, 0.999).
    f.movePoint(0, {-0.2, 1.4});
    EXPECT_EQ(f.points[0], QPointF(0.001, 0.999));

    CanvasFigureStroke two = CanvasFigureStroke::shape(FigureDrawTool::rectFill, {0.1, 0.1}, {0.2, 0.2}, 4, RGBAColor{});
    // Index 0 inserts after the first point, and index 99 inserts just before the last point, so
    // both end points stay at the ends. On an empty list the point is still added.
    two.insertPoint(0, {9, 9});
    EXPECT_EQ(two.points[1], QPointF(9, 9));
    two.insertPoint(99, {7, 7});
    EXPECT_EQ(two.points, (std::vector<QPointF>{{0.1, 0.1}, {9, 9}, {7, 7}, {0.2, 0.2}}));
    CanvasFigureStroke none = two;
    none.points.clear();
    none.insertPoint(1, {3, 3});
    EXPECT_EQ(none.points.size(), 1u);

    // The dash pattern is empty until strokeDash is set, and then it is {8, 5}.
    EXPECT_EQ(two.dashPattern(), std::vector<double>{});
    two.strokeDash = true;
    EXPECT_EQ(two.dashPattern(), (std::vector<double>{8, 5}));
    // A preview never shows a boundary and uses alpha 0.85, whatever alpha the given colour has.
    const CanvasFigureStroke p = CanvasFigureStroke::preview(FigureDrawTool::line, {0, 0}, {1, 1}, 3, RGBAColor{1, 0, 0, 1}, false, 0);
    EXPECT_FALSE(p.showBoundary);
    EXPECT_EQ(p.boundaryWidth, 0);
    EXPECT_EQ(p.colorAlpha, 0.85);
    CanvasFigureStroke other = p;
    other.id = QUuid::createUuid();
    // Equality includes the id, so an otherwise identical stroke with a new id compares unequal.
    EXPECT_NE(other, p);
    EXPECT_NE((RGBAColor{1, 0, 0, 1}), (RGBAColor{1, 0, 0, 0.5}));
}

TEST(QuilmarProjectFile, EmptyObjectAndFullRecordRoundTrip) {
    // An empty object reads as version 1 with fileName "Untitled", default adjustments, empty
    // layer lists and both masks absent.
    const QuilmarProjectFile empty = QuilmarProjectFile::fromJson(QJsonObject());
    EXPECT_EQ(empty.version, 1);
    EXPECT_EQ(empty.imagePath, "");
    EXPECT_EQ(empty.fileName, "Untitled");
    EXPECT_EQ(empty.adjustments.toAdjustments(), ColorAdjustments::defaultValue());
    EXPECT_TRUE(empty.textLayers.empty());
    EXPECT_TRUE(empty.imageLayers.empty());
    EXPECT_TRUE(empty.figureStrokes.empty());
    EXPECT_FALSE(empty.filmMaskAsset);
    EXPECT_FALSE(empty.colorMaskAsset);

    QuilmarProjectFile full;
    full.version = 2;
    full.imagePath = "assets/working.png";
    full.fileName = "IMG_1234.JPG";
    full.adjustments.exposure = 0.7;
    full.adjustments.filmLookKey = "Portra";
    CanvasTextLayer text;
    text.text = "Hello \u201Cworld\u201D";
    full.textLayers = {text, CanvasTextLayer()};
    CanvasImageLayer layer;
    full.imageLayers = {ProjectImageLayerRecord(layer, "assets/layer-a.png", 0)};
    full.figureStrokes = {CanvasFigureStroke::shape(FigureDrawTool::circleFill, {0.2, 0.3}, {0.4, 0.5}, 2, RGBAColor{0, 1, 0, 1})};
    full.colorMaskAsset = "assets/color-mask.png";
    const QByteArray bytes = full.toPrettyJson();
    EXPECT_EQ(QuilmarProjectFile::fromJsonBytes(bytes), full);

    // Sorted keys, one member per line; a mask key only when it holds a value.
    QStringList topLevel;
    // With four-space indentation, only top-level members start with four spaces and a quote;
    // mid(5) skips the indent and the opening quote. filmMaskAsset is unset, so it must not
    // appear.
    for (const QByteArray& line : bytes.split('\n'))
        if (line.startsWith("    \"")) topLevel << QString::fromUtf8(line.mid(5, line.indexOf('"', 5) - 5));
    EXPECT_EQ(topLevel, (QStringList{"adjustments", "colorMaskAsset", "figureStrokes", "fileName", "imageLayers",
                                     "imagePath", "textLayers", "version"}));
    // Absent optional values are left out rather than written as null.
    EXPECT_FALSE(bytes.contains("null"));
    EXPECT_FALSE(bytes.contains("\"scale\""));
}

TEST(QuilmarProjectFile, OneBadElementFailsTheWholeRecord) {
    // Each case has exactly one bad element, at any depth. A top-level array and truncated JSON
    // are also refused with the same error type.
    const char* const cases[] = {
        R"({"version": "2"})",
        R"({"version": 2.5})",
        R"({"imagePath": 7})",
        R"({"fileName": false})",
        R"({"adjustments": []})",
        R"({"adjustments": {"contrast": "high"}})",
        R"({"textLayers": {}})",
        R"({"textLayers": [{}]})",
        R"({"imageLayers": [{"id": "6F1C2E3A-0B4D-4E5F-8A9B-0C1D2E3F4A5B", "asset": "a.png", "positionX": 0}]})",
        R"({"imageLayers": [{"id": "6F1C2E3A-0B4D-4E5F-8A9B-0C1D2E3F4A5B", "asset": "a.png", "positionX": 0, "positionY": 0, "z": 0.5}]})",
        R"({"figureStrokes": [{"points": [], "kind": "select"}, {"points": []}]})",
        R"({"filmMaskAsset": 1})",
        R"([1, 2])",
        R"({"version": 2)",
    };
    for (const char* json : cases)
        EXPECT_THROW(QuilmarProjectFile::fromJsonBytes(QByteArray(json)), JsonRecordError) << json;
    // At the top level, null for version, a layer list or a mask means absent, not an error.
    EXPECT_NO_THROW(QuilmarProjectFile::fromJsonBytes(R"({"version": null, "textLayers": null, "filmMaskAsset": null})"));
}
