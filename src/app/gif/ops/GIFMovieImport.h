#pragma once
#include "app/gif/ops/GIFCreatorViewModel.h"

// Movie files to GIF frames: evenly spaced exact-time samples written as
// PNG files into a new folder of the private temporary root.
namespace GIFMovieImport {

// The sampling plan of a movie of `seconds`: how many frames, at which
// times, and the delay each gets. Throws std::runtime_error (the corrupt-file
// sentence for `name`) unless the duration is finite and positive.
struct Plan {
    int count = 0;
    double step = 0;
    double delay = 0;
    double fps = 0;
};
Plan plan(double seconds, const GIFMovieOptions& options, const QString& name);
// The sentence shown for a file that is no readable movie.
QString corruptFileText(const QString& name);
// The largest long edge a movie frame may be asked for.
inline constexpr double maxLongEdgeCap = 4096;

std::vector<std::pair<QUrl, double>> extractFrames(const QUrl& movie, const GIFMovieOptions& options,
                                                   const std::function<bool(int, int)>& progress);

}  // namespace GIFMovieImport
