#pragma once

// Background work yields to the thread that draws the window: when workers
// outnumber the processors, the scheduler still gives the main thread its
// turn within a frame instead of a share among equals.
namespace ThreadPriority {

// Lowers the calling thread's scheduling priority once; later calls on the
// same thread do nothing. Never called on the main thread.
void becomeBackground();

// The nice value background threads run at (above the process's own).
inline constexpr int kBackgroundNice = 5;

}  // namespace ThreadPriority
