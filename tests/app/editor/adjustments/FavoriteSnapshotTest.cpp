/*
 * Tests which adjustment fields a favourite snapshot keeps. Twenty fields are written to JSON
 * under their own key and read back into the same field; the default record already writes all
 * twenty keys. Nine other fields are dropped on the way into the snapshot and come back at their
 * defaults. Both tables are checked one field at a time, so a key wired to the wrong member shows
 * up as a failure for that key.
 */
#include "app/editor/adjustments/FavoriteSnapshot.h"

#include "AdjustmentTestSupport.h"

#include <QJsonValue>
#include <gtest/gtest.h>

#include <functional>

namespace {

using adjustmenttest::Edit;
using adjustmenttest::edited;

// One non-default value per field, with the JSON value it must be stored as.
struct StoredCase {
    const char* key;
    Edit edit;
    QJsonValue json;
};

// Built once and shared by every test; each row's value differs from the field's default, so a
// change is always visible in the JSON.
const std::vector<StoredCase>& storedCases() {
    static const std::vector<StoredCase> cases = {
        {"exposure", [](ColorAdjustments& a) { a.exposure = -1.25; }, -1.25},
        {"contrast", [](ColorAdjustments& a) { a.contrast = 1.3; }, 1.3},
        {"saturation", [](ColorAdjustments& a) { a.saturation = 0.4; }, 0.4},
        {"temperature", [](ColorAdjustments& a) { a.temperature = 4800; }, 4800},
        {"tint", [](ColorAdjustments& a) { a.tint = -12; }, -12},
        {"highlights", [](ColorAdjustments& a) { a.highlights = 0.35; }, 0.35},
        {"shadows", [](ColorAdjustments& a) { a.shadows = -0.2; }, -0.2},
        {"brighten", [](ColorAdjustments& a) { a.brighten = 11; }, 11},
        {"darken", [](ColorAdjustments& a) { a.darken = 12; }, 12},
        {"deepen", [](ColorAdjustments& a) { a.deepen = 13; }, 13},
        {"vibrance", [](ColorAdjustments& a) { a.vibrance = 14; }, 14},
        {"clarity", [](ColorAdjustments& a) { a.clarity = 15; }, 15},
        {"vignette", [](ColorAdjustments& a) { a.vignette = 0.6; }, 0.6},
        {"filmGrain", [](ColorAdjustments& a) { a.filmGrain = 0.3; }, 0.3},
        {"lightOverlayAmount", [](ColorAdjustments& a) { a.lightOverlayAmount = 0.7; }, 0.7},
        {"lightOverlayHue", [](ColorAdjustments& a) { a.lightOverlayHue = 0.55; }, 0.55},
        {"lightOverlayStyle", [](ColorAdjustments& a) { a.lightOverlayStyle = 4; }, 4},
        {"colorProfile", [](ColorAdjustments& a) { a.colorProfile = 2; }, 2},
        {"filmAmount", [](ColorAdjustments& a) { a.filmAmount = 45; }, 45},
        {"filmLookKey", [](ColorAdjustments& a) { a.filmLookKey = "Portra"; }, "Portra"},
    };
    return cases;
}

}  // namespace

// Field by field, so a key paired with the wrong member shows: the changed
// value lands under its own key only, and comes back into its own field.
TEST(FavoriteSnapshot, EachStoredFieldRoundTripsUnderItsOwnKey) {
    const QJsonObject neutral = FavoriteSnapshot(ColorAdjustments()).toJson();
    // A default record already writes one key per row, all twenty, so each stored field also needs
    // a row in this table.
    ASSERT_EQ(neutral.size(), qsizetype(storedCases().size()));
    for (const StoredCase& c : storedCases()) {
        SCOPED_TRACE(c.key);
        const ColorAdjustments live = edited(c.edit);
        const QJsonObject json = FavoriteSnapshot(live).toJson();
        // The key set never depends on the values, since fields at their default are written too.
        EXPECT_EQ(json.keys(), neutral.keys());
        for (const QString& key : json.keys())
            EXPECT_EQ(json.value(key), key == QLatin1String(c.key) ? c.json : neutral.value(key)) << key.toStdString();
        EXPECT_EQ(FavoriteSnapshot::fromJson(json).toAdjustments(), live);
        EXPECT_EQ(FavoriteSnapshot(live).toAdjustments(), live);
        // The snapshot's own equality must also see the edited field, not only the JSON.
        EXPECT_FALSE(FavoriteSnapshot(live) == FavoriteSnapshot(ColorAdjustments()));
    }
    // All twenty at once.
    ColorAdjustments all;
    // All the edits are applied to one record, so any two fields that share a key would overwrite
    // each other and fail the round trip.
    for (const StoredCase& c : storedCases()) c.edit(all);
    const FavoriteSnapshot snapshot(all);
    EXPECT_EQ(FavoriteSnapshot::fromJson(snapshot.toJson()), snapshot);
    EXPECT_EQ(FavoriteSnapshot::fromJson(snapshot.toJson()).toAdjustments(), all);
}

// The nine unstored fields neither reach the file nor survive the way back,
// even when set on the snapshot itself.
TEST(FavoriteSnapshot, UnstoredFieldsStayAtTheirInitialValues) {
    const Edit unstored[] = {
        [](ColorAdjustments& a) { a.sharpness = 0.5; },
        [](ColorAdjustments& a) { a.blur = 3; },
        [](ColorAdjustments& a) { a.negative = true; },
        [](ColorAdjustments& a) { a.vibranceProxy = true; },
        [](ColorAdjustments& a) { a.clarityFeel = true; },
        [](ColorAdjustments& a) { a.lightOverlayScale = 2; },
        [](ColorAdjustments& a) { a.lightOverlayFlipH = true; },
        [](ColorAdjustments& a) { a.lightOverlayFlipV = true; },
        [](ColorAdjustments& a) { a.lightOverlayRotate = 90; },
    };
    const QJsonObject neutral = FavoriteSnapshot(ColorAdjustments()).toJson();
    for (const Edit& edit : unstored) {
        const ColorAdjustments live = edited(edit);
        // Makes sure each edit really changes the record, so the equalities below show that the
        // field was dropped.
        ASSERT_TRUE(live.hasChanges());
        // Setting an unstored field leaves the JSON identical to the default's, so none of the
        // nine has a key.
        EXPECT_EQ(FavoriteSnapshot(live).toJson(), neutral);
        EXPECT_EQ(FavoriteSnapshot(live).toAdjustments(), ColorAdjustments());
        EXPECT_EQ(FavoriteSnapshot(live), FavoriteSnapshot());
        FavoriteSnapshot written;
        // The same edit applied to the snapshot directly is still lost when the snapshot is turned
        // back into adjustments.
        edit(written);
        EXPECT_EQ(written.toAdjustments(), ColorAdjustments());
    }
}
