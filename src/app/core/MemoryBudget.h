#pragma once
// The most memory one operation's result may take: an edit whose result would
// need more is refused up front, with a status naming the size, instead of
// driving the machine into swap. A user setting ("ravu.settings." key in the
// standard user-defaults store), in megabytes.

#include <QString>

#include <cstddef>

namespace MemoryBudget {

inline constexpr char settingKey[] = "ravu.settings.memoryBudgetMegabytes";

// By default half the machine's memory; reads and the setter keep it at 256 MB or more.
std::size_t bytes();
void setMegabytes(qint64 megabytes);
// The machine's physical memory (0 when unknown).
std::size_t physicalBytes();
// "1.5 GB", "640 MB" (rounded up): sizes as the status line names them.
QString sizeText(std::size_t bytes);

}  // namespace MemoryBudget
