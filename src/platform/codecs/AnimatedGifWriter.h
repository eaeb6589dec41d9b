#pragma once
// Animated GIF files: every frame quantised to its own local colour table
// (libimagequant, dithered) and written through giflib.

#include <QImage>

#include <optional>
#include <vector>

namespace codecs {

struct AnimatedGifFrame {
    QImage image;            // any format; alpha under 50 % becomes transparent
    int delayCentiseconds;   // raised to 2 (the shortest delay players honour)
};

struct AnimatedGifOptions {
    // NETSCAPE2.0 loop count: 0 repeats without end, n repeats n more times;
    // no value leaves the extension out, so the animation plays once.
    std::optional<int> loopCount = 0;
    // Quantisation quality, 0…100 (libimagequant's maximum quality).
    int quality = 100;
};

// Encodes the whole file in memory. The logical screen is as large as the
// largest frame; each frame sits at the top left. Frames are quantised in
// parallel. Throws CodecError (empty list, a frame over 65535 pixels on a
// side, quantisation or write failure).
std::vector<std::uint8_t> encodeAnimatedGif(const std::vector<AnimatedGifFrame>& frames,
                                            const AnimatedGifOptions& options = {});

}  // namespace codecs
