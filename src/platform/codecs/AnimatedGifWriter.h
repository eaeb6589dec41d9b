#pragma once
// Animated GIF files: every frame quantised to its own local colour table
// (libimagequant, dithered) and written through giflib.

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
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

// Writes a GIF frame by frame into `sink`, so only the frames of one `add`
// are in memory at a time. The logical screen is fixed up front; frames
// larger than it are refused. Throws CodecError; after a throw the encoder
// accepts nothing more.
class AnimatedGifEncoder {
public:
    // Gets the file's bytes in order; false stops the write.
    using Sink = std::function<bool(const std::uint8_t* data, std::size_t size)>;
    AnimatedGifEncoder(int screenWidth, int screenHeight, const AnimatedGifOptions& options, Sink sink);
    ~AnimatedGifEncoder();
    AnimatedGifEncoder(const AnimatedGifEncoder&) = delete;
    AnimatedGifEncoder& operator=(const AnimatedGifEncoder&) = delete;

    // Quantised in parallel, written in the order given.
    void add(const std::vector<AnimatedGifFrame>& frames);
    // Ends the file; throws when nothing was added or a write failed.
    void finish();
    int framesWritten() const;

private:
    struct State;
    std::unique_ptr<State> d_;
};

}  // namespace codecs
