#pragma once

// PNG bytes to and from plain RGBA pixels, with no window and no SDL video needed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom, R G B A per pixel
};

// Decodes any format SDL2_image reads (PNG above all; a downloaded picture may be a JPEG). Nullopt on bytes
// that are not an image.
std::optional<Image> DecodePng(const std::string& bytes);
// Nullopt when the size is not positive or rgba does not hold width * height * 4 bytes.
std::optional<std::string> EncodePng(const Image& image);

}  // namespace engine
