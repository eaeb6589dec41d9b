/*
 * Checks how circuit parameters are read from and written to a VectorObject's JSON text, and the
 * per-kind tables behind them. Text that cannot be read as a JSON object of numbers falls back to
 * the kind's defaults. Usable text is taken as it stands, without defaults merged in. Writes store
 * the whole map and leave the text untouched when a value is not finite.
 */
#include "app/design/circuit/CircuitParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// Builds a 10 × 10 circuit shape of the given kind holding the raw JSON text as it stands.
VectorObject part(CircuitKind kind, const QString& json = {}) {
    VectorObject o(VectorShapeKind::circuit, 0, 0, 10, 10);
    o.circuitKind = kind;
    o.circuitParamsJSON = json;
    return o;
}
}  // namespace

TEST(CircuitParams, ReadingFallsBackToTheKindsDefaultsOnlyForUnusableText) {
    using K = CircuitKind;
    struct Row {
        K kind;
        const char* json;
        CircuitParams expected;
    };
    const CircuitParams resistorDefaults{{"R", 1000}};
    // One string value ("220") rejects the whole object, not just that key. An unknown key such as
    // x survives. A potentiometer given only R keeps just R, with no default wiper added.
    const Row rows[] = {
        {K::resistor, "", resistorDefaults},
        {K::resistor, "{}", resistorDefaults},
        {K::resistor, "not json", resistorDefaults},
        {K::resistor, "{\"R\":\"220\"}", resistorDefaults},
        {K::resistor, "[1,2]", resistorDefaults},
        {K::potentiometer, "{\"R\":220}", {{"R", 220}}},
        {K::resistor, "{\"R\":4700,\"x\":1}", {{"R", 4700}, {"x", 1}}},
    };
    for (const Row& r : rows) EXPECT_EQ(circuitParams(part(r.kind, QString::fromUtf8(r.json))), r.expected) << r.json;

    // A shape that is not a circuit has no parameters, not defaults.
    VectorObject plain(VectorShapeKind::rectangle, 0, 0, 1, 1);
    EXPECT_TRUE(circuitParams(plain).empty());
}

TEST(CircuitParams, WritingStoresTheWholeMapAndRefusesNonFiniteValues) {
    VectorObject o = part(CircuitKind::voltageSource);
    ASSERT_TRUE(setCircuitParam(o, QStringLiteral("f"), 200));
    // Defaults V 5 and phase 0 were never written; the first edit stores them along with f.
    EXPECT_EQ(circuitParams(o), (CircuitParams{{"V", 5}, {"f", 200}, {"phase", 0}})) << "the first edit stores the defaults too";

    // The text is snapshotted so each refused write can be shown to leave it byte for byte the
    // same.
    const QString before = o.circuitParamsJSON;
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(setCircuitParam(o, QStringLiteral("V"), bad));
        EXPECT_EQ(o.circuitParamsJSON, before);
    }
    // Tiny and huge values read back exactly.
    ASSERT_TRUE(setCircuitParams(o, {{"C", 1e-15}, {"R", 1e308}}));
    EXPECT_EQ(circuitParams(o), (CircuitParams{{"C", 1e-15}, {"R", 1e308}}));
}

TEST(CircuitParams, KindTables) {
    using K = CircuitKind;
    EXPECT_EQ(workbenchCases().size(), 17u);
    EXPECT_EQ(workbenchCases().front(), K::voltageSource);
    EXPECT_EQ(workbenchCases().back(), K::wire);
    int passive = 0;
    for (K k : workbenchCases()) passive += isPassiveTwoTerminal(k);
    EXPECT_EQ(passive, 7);
    for (K k : {K::ic, K::pinHeader, K::wire, K::ground, K::junction}) EXPECT_TRUE(paramLabels(k).empty()) << rawValue(k).toStdString();
    // The IC has stored defaults even though none of them is offered for editing.
    EXPECT_FALSE(defaultParams(K::ic).empty());
    EXPECT_EQ(footprintMM(K::wire), QSizeF(0, 0));
    EXPECT_EQ(paramLabels(K::potentiometer)[1].title, QStringLiteral("Wiper 0\u20261"));
    EXPECT_EQ(paramLabels(K::resistor)[0].unit, QStringLiteral("\u03A9"));
    EXPECT_EQ(paramLabels(K::led).size(), 2u) << "the LED's Vf is not editable";
    EXPECT_EQ(title(CircuitSimMode::dc), QStringLiteral("DC Operating Point"));
    EXPECT_EQ(title(CircuitSimMode::transient), QStringLiteral("Transient (Scope)"));
}
