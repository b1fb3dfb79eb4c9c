/*
 * Converts between encoded image bytes and tightly packed RGBA pixels, with SDL streams and
 * surfaces as the steps in between. Decoding reads the caller's bytes through a constant-memory
 * stream, converts the result to RGBA32 and copies it out row by row. Encoding wraps the caller's
 * pixels in a surface and lets SDL_image write into a Sink, reached through callbacks installed on
 * a hand-built SDL_RWops. That Sink lives on the encoder's stack, so the stream must be closed
 * before the function returns.
 */
#include "engine/store/png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace engine {

namespace {

void Log(const char* what) {
    std::fprintf(stderr, "[png] %s: %s\n", what, SDL_GetError());
}

// Pictures larger than this are refused, so a damaged or hostile header cannot ask for gigabytes.
constexpr int kMaxSide = 16384;

// An SDL stream writing into a growable string, since SDL has no growing memory stream of its own.
struct Sink {
    std::string bytes;
    std::size_t position = 0;
};

Sink& SinkOf(SDL_RWops* rw) {
    return *static_cast<Sink*>(rw->hidden.unknown.data1);
}

Sint64 SDLCALL SinkSize(SDL_RWops* rw) {
    return static_cast<Sint64>(SinkOf(rw).bytes.size());
}

// RW_SEEK_SET keeps the base at 0. A target past the end is accepted, and a negative one leaves
// the position unchanged.
Sint64 SDLCALL SinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Sink& sink = SinkOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(sink.position);
    if (whence == RW_SEEK_END) base = static_cast<Sint64>(sink.bytes.size());
    const Sint64 target = base + offset;
    if (target < 0) return SDL_SetError("seek before the start of a memory stream");
    sink.position = static_cast<std::size_t>(target);
    return target;
}

size_t SDLCALL SinkRead(SDL_RWops* rw, void* ptr, size_t size, size_t maxnum) {
    Sink& sink = SinkOf(rw);
    if (size == 0 || sink.position >= sink.bytes.size()) return 0;
    // Only whole items are delivered: with 10 bytes left and size 4, count is 2 and the position
    // moves by 8.
    const size_t count = std::min(maxnum, (sink.bytes.size() - sink.position) / size);
    std::memcpy(ptr, sink.bytes.data() + sink.position, count * size);
    sink.position += count * size;
    return count;
}

size_t SDLCALL SinkWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    Sink& sink = SinkOf(rw);
    // Dividing first detects a size * num that would wrap around.
    if (size == 0 || num > std::numeric_limits<size_t>::max() / size) return 0;
    const size_t length = size * num;
    // Writes inside the buffer overwrite; only the part past the end grows it. With 10 bytes held,
    // position 8 and length 4, the buffer becomes 12. A gap left by seeking past the end is filled
    // with zeros.
    if (sink.bytes.size() < sink.position + length) sink.bytes.resize(sink.position + length);
    std::memcpy(sink.bytes.data() + sink.position, ptr, length);
    sink.position += length;
    return num;
}

int SDLCALL SinkClose(SDL_RWops* rw) {
    // Frees the stream object only; the Sink belongs to EncodePng, which still needs its bytes.
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::optional<Image> DecodePng(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        Log("cannot open the image bytes");
        return std::nullopt;
    }
    // The 1 hands the stream over to SDL_image, which closes it even when decoding fails, so no
    // path here frees it.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        Log("cannot decode the image");
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log("cannot convert the image to RGBA");
        return std::nullopt;
    }
    // Stays empty when the size is out of range or the lock fails; both cases still reach the
    // SDL_FreeSurface below.
    std::optional<Image> image;
    if (rgba->w > 0 && rgba->h > 0 && rgba->w <= kMaxSide && rgba->h <= kMaxSide &&
        SDL_LockSurface(rgba) == 0) {
        image.emplace();
        image->width = rgba->w;
        image->height = rgba->h;
        const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
        image->rgba.resize(rowBytes * static_cast<std::size_t>(rgba->h));
        // Rows may be padded: copy each one.
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(
                image->rgba.data() + rowBytes * static_cast<std::size_t>(y),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                rowBytes);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return image;
}

std::optional<std::string> EncodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide) {
        return std::nullopt;
    }
    // The surface below uses a pitch of width * 4, so the buffer must match exactly: 2 by 3 pixels
    // need 24 bytes.
    const std::size_t expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.rgba.size() != expected) return std::nullopt;

    // SDL only reads the pixels here, whatever the pointer's constness says.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log("cannot wrap the pixels");
        return std::nullopt;
    }
    Sink sink;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        Log("cannot make a memory stream");
        return std::nullopt;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = SinkSize;
    rw->seek = SinkSeek;
    rw->read = SinkRead;
    rw->write = SinkWrite;
    rw->close = SinkClose;
    const int rc = IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        Log("cannot encode the PNG");
        return std::nullopt;
    }
    // A member is not moved implicitly on return, so std::move avoids copying the whole PNG.
    return std::move(sink.bytes);
}

}  // namespace engine
