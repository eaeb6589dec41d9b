#pragma once
// The most memory one operation's result may take: an edit whose result would
// need more is refused up front, with a status naming the size, instead of
// driving the machine into swap. A user setting ("ravu.settings." key in the
// standard user-defaults store), in megabytes.

#include <QString>

#include <cstddef>
#include <functional>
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

// Memory held by work running side by side (decodes of pictures from
// outside): each claims its estimate before it allocates and gives it back
// when done, so together they stay within the budget.
class Claim {
public:
    // Waits while others hold too much. None when `bytes` alone is over the
    // budget, or when `isCancelled` turns true while waiting.
    static std::optional<Claim> acquire(double bytes, const std::function<bool()>& isCancelled = {});
    Claim(Claim&& other) noexcept;
    Claim& operator=(Claim&& other) noexcept;
    ~Claim();
    std::size_t bytes() const { return bytes_; }
    // Bytes all claims hold now.
    static std::size_t held();

private:
    explicit Claim(std::size_t bytes) : bytes_(bytes) {}
    void release();
    std::size_t bytes_ = 0;
};

}  // namespace MemoryBudget
