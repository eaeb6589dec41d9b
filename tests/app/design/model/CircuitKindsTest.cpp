/*
 * Checks the port lists that defaultPorts builds for each circuit kind and pin count, including
 * where the pins sit along a part's edges. Also checks the titles, default sizes and raw names of
 * the kinds. The names helper joins the port names so each row compares as one string.
 */
#include "app/design/model/CircuitKinds.h"

#include <gtest/gtest.h>

namespace {
QStringList names(const std::vector<CircuitPort>& ports) {
    QStringList out;
    for (const CircuitPort& p : ports) out << p.name;
    return out;
}
}  // namespace

TEST(CircuitKinds, DefaultPortsByKindAndPinCount) {
    using K = CircuitKind;
    struct Row {
        K kind;
        std::int64_t pins;
        const char* names;
    };
    // Fixed kinds ignore the count, as the resistor's 40 shows. An IC gets four ports for 0, 1 or
    // 5 pins and eight for 8, and a header gets at least two.
    const Row rows[] = {
        {K::resistor, 40, "A B"},
        {K::capacitor, 2, "+ \u2212"},
        {K::voltageSource, 2, "+ \u2212"},
        {K::npn, 2, "C B E"},
        {K::potentiometer, 2, "1 W 2"},
        {K::ground, 2, "GND"},
        {K::vcc, 2, "VCC"},
        {K::junction, 2, "J"},
        {K::probe, 2, "IN"},
        {K::wire, 8, ""},
        {K::ic, 0, "L1 L2 R1 R2"},
        {K::ic, 1, "L1 L2 R1 R2"},
        {K::ic, 5, "L1 L2 R1 R2"},
        {K::ic, 8, "L1 L2 L3 L4 R1 R2 R3 R4"},
        {K::pinHeader, 1, "P1 P2"},
        {K::pinHeader, 6, "P1 P2 P3 P4 P5 P6"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(names(defaultPorts(r.kind, r.pins)).join(' '), QString::fromUtf8(r.names))
            << rawValue(r.kind).toStdString() << " " << r.pins;

    // On the eight-pin IC, L1 to L4 run down the left edge from 0.875 to 0.125, and R1 to R4 run
    // up the right edge from 0.125, so R1 faces L4.
    const auto ic = defaultPorts(K::ic, 8);
    const double icY[] = {0.875, 0.625, 0.375, 0.125, 0.125, 0.375, 0.625, 0.875};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(ic[i].nx, i < 4 ? 0 : 1);
        EXPECT_DOUBLE_EQ(ic[i].ny, icY[i]) << ic[i].name.toStdString();
    }
    // Header pins are spread evenly across the part: pin i sits at (i + 0.5) / n, so the sixth of
    // six is at 5.5 / 6 = 11/12.
    const auto header = defaultPorts(K::pinHeader, 1);
    EXPECT_EQ(header[0].nx, 0.25);
    EXPECT_EQ(header[1].nx, 0.75);
    EXPECT_EQ(defaultPorts(K::pinHeader, 6)[5].nx, 11.0 / 12);
    EXPECT_EQ(defaultPorts(K::capacitor, 2)[1].name, QString(QChar(0x2212))) << "a minus sign, not a hyphen";
    EXPECT_EQ(defaultPorts(K::pinHeader, 1'000'000'000).size(), 1000u) << "a typed count cannot allocate without end";
}

TEST(CircuitKinds, EachCallMakesFreshPortIds) {
    const auto a = defaultPorts(CircuitKind::resistor, 2);
    const auto b = defaultPorts(CircuitKind::resistor, 2);
    ASSERT_EQ(a.size(), b.size());
    // The two lists differ only in their ids; positions and names must match.
    EXPECT_NE(a, b);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NE(a[i].id, b[i].id);
        EXPECT_EQ(std::tie(a[i].nx, a[i].ny, a[i].name), std::tie(b[i].nx, b[i].ny, b[i].name));
    }
}

TEST(CircuitKinds, TitlesSizesAndRawValues) {
    EXPECT_EQ(allCases<CircuitKind>().size(), 17u);
    EXPECT_EQ(title(CircuitKind::ic), "IC Block");
    EXPECT_EQ(title(CircuitKind::npn), "NPN BJT");
    EXPECT_EQ(defaultSizeMM(CircuitKind::ic), QSizeF(28, 36));
    EXPECT_EQ(defaultSizeMM(CircuitKind::wire), QSizeF(1, 1));
    EXPECT_EQ(defaultSizeMM(CircuitKind::probe), QSizeF(12, 14));
    // "switch" is not a raw value; only the exact spelling "switchKey" maps to the kind.
    EXPECT_FALSE(fromRaw<CircuitKind>("switch"));
    EXPECT_EQ(fromRaw<CircuitKind>("switchKey"), CircuitKind::switchKey);
}
