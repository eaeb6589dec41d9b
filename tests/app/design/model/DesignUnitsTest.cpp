/*
 * Checks the small value types behind the design model. Units must convert by fixed factors, and
 * enums must keep separate raw and title spellings. Page presets must give their sizes in
 * millimetres. Guidelines and circuit ports must decode from JSON strictly: any missing, mistyped
 * or misspelt key throws JsonRecordError.
 */
#include "app/core/JsonFields.h"
#include "app/design/model/CircuitKinds.h"
#include "app/design/model/DesignUnits.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

TEST(DesignUnit, ConversionsGoThroughMillimetres) {
    struct Row {
        const char* what;
        double actual, expected;
    };
    const Row rows[] = {
        {"1 in in points", toPoints(DesignUnit::inches, 1), 72},
        {"10 px in points", toPoints(DesignUnit::pixels, 10), 10},
        {"1 ft in mm", toMM(DesignUnit::feet, 1), 304.8},
        {"1 mm in nm", fromMM(DesignUnit::nanometers, 1), 1000000},
        {"72 pt in cm", fromPoints(DesignUnit::centimeters, 72), 2.54},
        {"1 yd in mm", toMM(DesignUnit::yards, 1), 914.4},
        {"25.4 mm in px", fromMM(DesignUnit::pixels, 25.4), 72},
        {"mm to points", mmToPoints(25.4), 72},
        {"points to mm", pointsToMM(72), 25.4},
    };
    // The tolerance grows with the expected value. For 1 mm in nanometres (1,000,000) it is 0.001,
    // while expected values up to 1 keep it at 1e-9.
    for (const Row& r : rows) EXPECT_NEAR(r.actual, r.expected, 1e-9 * std::max(1.0, r.expected)) << r.what;
    // Every unit must round-trip 3.25 through points and back, which catches a to-factor and
    // from-factor that do not match.
    for (DesignUnit u : allCases<DesignUnit>())
        EXPECT_NEAR(fromPoints(u, toPoints(u, 3.25)), 3.25, 1e-9) << rawValue(u).toStdString();
}

TEST(DesignUnit, RawValuesAreTheLongNamesAndTitlesTheShortOnes) {
    QStringList raws, titles;
    for (DesignUnit u : allCases<DesignUnit>()) {
        raws << rawValue(u);
        titles << title(u);
    }
    EXPECT_EQ(raws.join(' '), "millimeters centimeters inches feet yards nanometers pixels");
    EXPECT_EQ(titles.join(' '), "mm cm in ft yd nm px");
    // fromRaw accepts only the long names, so the short title "mm" gives an empty optional.
    EXPECT_FALSE(fromRaw<DesignUnit>("mm"));
    EXPECT_EQ(fromRaw<DesignUnit>("inches"), DesignUnit::inches);
}

TEST(DesignPagePreset, TitlesAndSizes) {
    struct Row {
        DesignPagePreset preset;
        const char* title;
        QSizeF size;
    };
    const Row rows[] = {
        {DesignPagePreset::a4, "A4 (210\u00D7297 mm)", {210, 297}},
        {DesignPagePreset::letter, "Letter (8.5\u00D711 in)", {215.9, 279.4}},
        {DesignPagePreset::square300, "300\u00D7300 mm", {300, 300}},
        {DesignPagePreset::laser300x200, "Laser bed 300\u00D7200 mm", {300, 200}},
        {DesignPagePreset::custom, "Custom", {300, 200}},
    };
    // Ties the table to the number of presets, so a new preset without a row fails here.
    ASSERT_EQ(allCases<DesignPagePreset>().size(), std::size(rows));
    for (const Row& r : rows) {
        EXPECT_EQ(title(r.preset), QString::fromUtf8(r.title));
        // Letter is 8.5 × 11 in at 25.4 mm per inch: 8.5 × 25.4 = 215.9 and 11 × 25.4 = 279.4.
        // Custom carries the same 300 × 200 mm as the laser bed preset.
        EXPECT_EQ(sizeMM(r.preset), r.size) << r.title;
    }
}

TEST(Guideline, JsonRoundTripAndRefusals) {
    const Guideline g{QUuid::createUuid(), GuidelineOrientation::vertical, 12.5};
    const QJsonObject json = g.toJson();
    // QJsonObject returns its keys sorted, so this pins exactly these three keys and no others.
    EXPECT_EQ(json.keys(), QStringList({"id", "orientation", "positionMM"}));
    EXPECT_EQ(json["orientation"].toString(), "vertical");
    // A 36-character id is the hyphenated UUID text without braces.
    EXPECT_EQ(json["id"].toString().size(), 36);
    EXPECT_EQ(Guideline::fromJson(json), g);

    struct Refusal {
        const char* what;
        const char* json;
    };
    const QString id = JsonFields::uuidText(QUuid::createUuid());
    const Refusal refusals[] = {
        {"no position", R"({"id":"%1","orientation":"horizontal"})"},
        {"diagonal", R"({"id":"%1","orientation":"diagonal","positionMM":3})"},
        {"no orientation", R"({"id":"%1","positionMM":3})"},
        {"no id", R"({"orientation":"horizontal","positionMM":3})"},
        {"position as text", R"({"id":"%1","orientation":"horizontal","positionMM":"3"})"},
        {"raw value spelt as title", R"({"id":"%1","orientation":"Horizontal","positionMM":3})"},
    };
    for (const Refusal& r : refusals) {
        // Each row's %1 becomes a valid UUID, so only the named defect can make the record fail.
        const QJsonObject o = QJsonDocument::fromJson(QString::fromLatin1(r.json).arg(id).toUtf8()).object();
        EXPECT_THROW(Guideline::fromJson(o), JsonRecordError) << r.what;
    }
}

TEST(CircuitPort, JsonNeedsAllFourKeys) {
    const CircuitPort p{QUuid::createUuid(), 0.5, 1, QStringLiteral("\u2212")};
    EXPECT_EQ(CircuitPort::fromJson(p.toJson()), p);
    // Removing any one of the four keys must fail, because none of them has a default.
    for (const char* key : {"id", "nx", "ny", "name"}) {
        QJsonObject o = p.toJson();
        o.remove(QLatin1String(key));
        EXPECT_THROW(CircuitPort::fromJson(o), JsonRecordError) << key;
    }
}
