#pragma once
// What each reader of outside bytes written here is made to do with one
// input, shared by the fuzz tests (deterministic mutations, run by CI under
// the sanitizers) and the libFuzzer targets in bench/fuzz. Each returns what
// it found wrong beyond a crash (empty: nothing); a refused input is fine.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzbodies {

// The scan decoder on its own: libjpeg reads the header, our decoder the
// scan at 1/`denom` in pieces of `pieceBytes` (0: as the program cuts them).
std::string jpegScan(const std::uint8_t* data, std::size_t size, int denom, std::size_t pieceBytes);
// A JPEG as the program meets one: the quick reduced decode (the editor's
// first look, Grab Photos' rows) and the viewer's thumbnail.
std::string jpegReducedAndThumbnail(const std::uint8_t* data, std::size_t size);
// Thumbnails of PNG, GIF, TIFF and WebP made row by row, one stopped part-way.
std::string thumbnailStream(const std::uint8_t* data, std::size_t size);
// A picture of any size and pixel format made from the bytes, as PNG bytes
// and read back.
std::string pngBytes(const std::uint8_t* data, std::size_t size);
// Entries of any names and contents made from the bytes, as a stored zip
// and read back by libzip.
std::string storedZip(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzbodies
