#include "platform/system/ErrnoText.h"

#include <cstring>

QString errnoText(int err) {
    // strerror's buffer is shared between threads; the GNU strerror_r returns
    // either our buffer or a static string, both ours to read.
    char buffer[256];
    return QString::fromLocal8Bit(::strerror_r(err, buffer, sizeof buffer));
}
