#include "app/Models/DesignTools.h"

namespace CircuitKinds {
namespace {
struct Row {
    CircuitKind kind;
    const char* raw;
    const char* title;
};
constexpr Row kRows[] = {
    {CircuitKind::resistor, "resistor", "Resistor"},
    {CircuitKind::capacitor, "capacitor", "Capacitor"},
    {CircuitKind::ic, "ic", "IC Block"},
    {CircuitKind::pinHeader, "pinHeader", "Pin Header"},
    {CircuitKind::wire, "wire", "Wire"},
    {CircuitKind::ground, "ground", "Ground"},
    {CircuitKind::vcc, "vcc", "VCC"},
    {CircuitKind::junction, "junction", "Junction"},
    {CircuitKind::voltageSource, "voltageSource", "V Source"},
    {CircuitKind::currentSource, "currentSource", "I Source"},
    {CircuitKind::inductor, "inductor", "Inductor"},
    {CircuitKind::diode, "diode", "Diode"},
    {CircuitKind::led, "led", "LED"},
    {CircuitKind::npn, "npn", "NPN BJT"},
    {CircuitKind::switchKey, "switchKey", "Switch"},
    {CircuitKind::potentiometer, "potentiometer", "Potentiometer"},
    {CircuitKind::probe, "probe", "Probe"},
};
static_assert(std::size(kRows) == 17);
}  // namespace

const std::array<CircuitKind, 17>& allCases() {
    static const std::array<CircuitKind, 17> all = [] {
        std::array<CircuitKind, 17> a{};
        for (size_t i = 0; i < a.size(); ++i) a[i] = kRows[i].kind;
        return a;
    }();
    return all;
}

QString rawValue(CircuitKind kind) {
    return QString::fromLatin1(kRows[int(kind)].raw);
}

QString title(CircuitKind kind) {
    return QString::fromLatin1(kRows[int(kind)].title);
}

}  // namespace CircuitKinds
