#pragma once
// A run-time picture (a downloaded avatar, a stored photo) as RGBA pixels, shown by RawImage. The
// windowed backend uploads it the first time it is drawn and again after Apply(); headless runs
// only keep the pixels.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/store/png.h"

namespace engine {

struct Texture2D final : std::enable_shared_from_this<Texture2D> {
    Image image;
    uint64_t id = 0;       // unique for the run
    uint32_t version = 1;  // grows with Apply()

    int width() const { return image.width; }
    int height() const { return image.height; }
    void Apply() { ++version; }  // after changing `image`

    // Null when the image has no pixels or its size does not match its data.
    static std::shared_ptr<Texture2D> FromImage(Image image);
    // Null (logged) when the bytes are not a picture.
    static std::shared_ptr<Texture2D> FromPng(const std::string& bytes);
};

}  // namespace engine
