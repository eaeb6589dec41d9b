#pragma once
// How large one result may be before it is refused up front: half the
// machine's memory unless a test or the user sets another figure.

#include <QString>

#include <cstddef>
#include <optional>

namespace MemoryBudget {

// Bytes one operation's result may take.
std::size_t bytes();
// Tests set a small figure; none restores half the machine's memory.
void setBytesForTesting(std::optional<std::size_t> bytes);

// Bytes of a width x height picture in the engine's float RGBA plus its
// 8-bit copy; none when the sides are not finite and positive.
std::optional<double> pictureBytes(double width, double height);
// True when such a picture fits the budget.
bool fits(double width, double height);
// "4000 × 60000 pixels (about 4.6 GB) is more than this machine allows (8.0 GB)"
QString refusalText(double width, double height);

}  // namespace MemoryBudget
