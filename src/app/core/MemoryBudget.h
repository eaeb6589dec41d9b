#pragma once
// The most memory one operation's result may take: an edit whose result would
// need more is refused up front, with a status naming the size, instead of
// driving the machine into swap. A user setting ("ravu.settings." key in the
// standard user-defaults store), in megabytes.

#include <QString>

#include <cstddef>
#include <optional>

namespace MemoryBudget {

inline constexpr char settingKey[] = "ravu.settings.memoryBudgetMegabytes";

// By default half the machine's memory; reads and the setter keep it at 256 MB or more.
std::size_t bytes();
void setMegabytes(qint64 megabytes);
// Tests set an exact figure; none goes back to the setting.
void setBytesForTesting(std::optional<std::size_t> bytes);
// The machine's physical memory (0 when unknown).
std::size_t physicalBytes();
// "1.5 GB", "640 MB" (rounded up): sizes as the status line names them.
QString sizeText(std::size_t bytes);

// Bytes of a width x height picture in the engine's float RGBA plus its
// 8-bit copy; none when the sides are not finite and positive.
std::optional<double> pictureBytes(double width, double height);
// True when such a picture fits the budget.
bool fits(double width, double height);
// "4000 × 60000 pixels (about 4.6 GB) is more than the memory allowed (8.0 GB)"
QString refusalText(double width, double height);

}  // namespace MemoryBudget
