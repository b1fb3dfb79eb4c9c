/*
 * Wraps decoded pixels in shared textures, each given its own id, and rejects images whose data
 * does not fit their dimensions.
 */
#include "engine/render/texture.h"

#include <atomic>

#include "engine/core/log.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextId{0};
}

std::shared_ptr<Texture2D> Texture2D::FromImage(Image image) {
    // Four bytes per pixel: 2 by 3 needs exactly 24. Widening before multiplying avoids int
    // overflow.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return nullptr;
    auto t = std::make_shared<Texture2D>();
    t->image = std::move(image);
    t->id = ++g_nextId;
    return t;
}

std::shared_ptr<Texture2D> Texture2D::FromPng(const std::string& bytes) {
    auto img = DecodePng(bytes);
    if (!img) {
        log::Warn("picture could not be decoded (" + std::to_string(bytes.size()) + " bytes)");
        return nullptr;
    }
    return FromImage(std::move(*img));
}

}  // namespace engine
