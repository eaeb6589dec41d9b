#pragma once
// Pictures from outside (a page's images, a service's reply) are let in to be
// decoded only when their header says what size they are and the memory
// budget, shared with the other decodes running, holds what decoding takes.

#include "app/core/MemoryBudget.h"
#include "platform/imaging/PixelBuffer.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace PictureGate {

// The stored size from the header (the codecs' reader, else Qt's), without decoding.
std::optional<QSize> storedSize(const QByteArray& bytes);

struct Admission {
    std::optional<MemoryBudget::Claim> claim;  // hold it until the decoded pixels are gone
    QString refusal;                           // why not, when there is no claim
    std::optional<QSize> size;                 // none: the header said nothing
    bool admitted() const { return claim.has_value(); }
};

// `need` gives the bytes decoding a picture of a stored size takes; by default
// the budget's own figure for a picture. Waits while other claims leave too little.
Admission admit(const QByteArray& bytes, const std::function<double(QSize)>& need = {},
                const std::function<bool()>& isCancelled = {});

// As admit, for a picture that is kept at full size (grabbed, generated,
// linked from a reply): first refused by its header when it holds more
// pixels than the setting allows for pictures from outside.
Admission admitOutside(const QByteArray& bytes, const std::function<bool()>& isCancelled = {});
// "15000 × 15000 pixels (225 megapixels) is more than the 100 megapixels allowed
// for pictures from outside"; empty when the size is within the ceiling.
QString ceilingRefusal(QSize size);

// A picture decoded whole as upright RGBA8 once the budget said yes.
struct Whole {
    PixelBuffer pixels;          // null when refused or unreadable
    QString failure;             // why not: the refusal naming its figure, or the decoder's reason
    std::optional<QSize> size;   // the stored size, when the header told it
    bool refused = false;        // over the budget or the ceiling, not a damaged file
    bool ok() const { return !pixels.isNull(); }
};
// `outside` also holds the picture to the ceiling for pictures from outside;
// no bitmap a decoder makes (a GIF's screen too) may pass what was admitted.
Whole decodeWhole(const QByteArray& bytes, bool outside, const std::function<bool()>& isCancelled = {});
// The same from a regular file within the codecs' file limit.
Whole decodeWholeFile(const QString& path, const std::function<bool()>& isCancelled = {});

// "a 30000 × 30000 picture needs about 2.6 GB to decode, more than the memory allowed (256 MB)"
QString needRefusal(QSize size, double bytes);

}  // namespace PictureGate
