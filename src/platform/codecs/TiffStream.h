#pragma once
// libtiff over memory: the decoders read from a byte range, the encoder writes into a vector.
#include <cstdint>
#include <string>
#include <vector>
#include <tiffio.h>

namespace codecs::detail {

struct TiffMemory {
    const std::uint8_t* readData = nullptr;
    std::vector<std::uint8_t>* writeData = nullptr;
    std::uint64_t size = 0;
    std::uint64_t pos = 0;
    std::string error;
};

// Opens `mode` ("r" or "w") over the memory; errors are collected in mem.error, warnings dropped.
TIFF* openTiffMemory(TiffMemory& mem, const char* mode);

}  // namespace codecs::detail
