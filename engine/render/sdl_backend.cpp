/*
 * Opens an SDL2 window and turns each frame's draw list into SDL geometry calls. BeginFrame drains
 * SDL's events into InputState and notes quits, resizes and pauses; Render has ui::BuildFrame fill
 * the list, then Execute draws it into an offscreen target that is copied to the window. Sprites,
 * images and strings become SDL textures on first use and stay in caches inside Impl, matched by
 * version or content; a periodic sweep drops old text and ownerless images. The textures belong to
 * the one renderer and must be freed before it.
 */
#include "engine/render/sdl_backend.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/draw_list.h"
#include "engine/render/font_internal.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/store/png.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"

namespace engine {

namespace {
constexpr float kSpriteSupersample =
    1.5f;  // texture pixels per sprite pixel, so scaled-up sprites stay smooth
constexpr int kMaxSpriteTexture = 2048;
constexpr int64_t kTextKeepFrames = 300;  // a text texture unused this long (6 s at 50 Hz) is freed
// With the limit above, an unused text goes 301 to 420 frames after its last use: one last drawn
// in frame 100 survives the sweep at 360 (260 frames old) and is freed at 480.
constexpr int64_t kSweepEveryFrames = 120;

// Mixes the size into the string's hash. Different texts can still share a key, which is why
// TextTexture compares string and size within the bucket.
uint64_t TextKey(std::string_view s, int px) {
    return std::hash<std::string_view>{}(s) ^ (static_cast<uint64_t>(px) * 0x9e3779b97f4a7c15ull);
}
}  // namespace

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    // Size of the target in pixels, set by MakeTarget. On a high-DPI display it can exceed the
    // window's size in points.
    int width = 0, height = 0;
    bool quit = false;
    bool paused = false;
    // Counts Render calls and is the clock for text expiry.
    int64_t frame = 0;
    int drawCalls = 0;
    DrawList list;

    struct SpriteTex {
        uint32_t version = 0;
        SDL_Texture* tex = nullptr;
    };
    // Keyed by address, so a sprite has to outlive its slot: a new sprite at a reused address
    // could match an old version. Registered sprites stay put, as Register changes an existing one
    // in place. Sweep leaves this map alone.
    std::unordered_map<const Sprite*, SpriteTex> sprites;
    struct ImageTex {
        // Weak, so the cache does not keep an image alive; Sweep frees the SDL texture once this
        // expires.
        std::weak_ptr<const Texture2D> owner;
        uint32_t version = 0;
        SDL_Texture* tex = nullptr;
    };
    std::unordered_map<uint64_t, ImageTex> images;
    struct TextTex {
        std::string text;
        int px = 0;
        SDL_Texture* tex = nullptr;
        int64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, std::vector<TextTex>> texts;
    int textCount = 0;
    // Maps SDL's finger ids to small pointer ids from 1 up; 0 is the mouse.
    std::unordered_map<SDL_FingerID, int> fingers;
    int nextFinger = 1;

    // Textures go before the renderer and the renderer before the window. SDL_DestroyRenderer
    // frees the renderer's remaining textures itself, so destroying them afterwards would touch
    // freed memory.
    ~Impl() {
        for (auto& [k, s] : sprites)
            if (s.tex) SDL_DestroyTexture(s.tex);
        for (auto& [k, i] : images)
            if (i.tex) SDL_DestroyTexture(i.tex);
        for (auto& [k, v] : texts)
            for (auto& t : v)
                if (t.tex) SDL_DestroyTexture(t.tex);
        if (target) SDL_DestroyTexture(target);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    // Makes the target match the renderer's output size and returns whether there is one. The new
    // size is stored even if creation fails; the null target then makes the next call try again.
    bool MakeTarget() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        w = std::max(w, 1);
        h = std::max(h, 1);
        if (target && w == width && h == height) return true;
        if (target) SDL_DestroyTexture(target);
        width = w;
        height = h;
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
        // Has to happen before ui::BuildFrame, so that the next frame is laid out for the new
        // size.
        Screen::SetSize(w, h);
        if (!target) log::Error(std::string("offscreen target could not be made: ") + SDL_GetError());
        return target != nullptr;
    }

    // Window coordinates (top-left, points) to screen pixels (bottom-left, pixels).
    Vec2 ToScreen(int x, int y) const {
        // A window of 640 x 360 points with a 1280 x 720 target has a factor of 2 on both axes, so
        // the point (100, 50) becomes x = 200 and y = 720 - 100 = 620.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = static_cast<float>(width) / static_cast<float>(std::max(ww, 1));
        float sy = static_cast<float>(height) / static_cast<float>(std::max(wh, 1));
        return {static_cast<float>(x) * sx, static_cast<float>(height) - static_cast<float>(y) * sy};
    }

    // Returns the cached texture, or rasterises the sprite's triangles into a new one when there
    // is none or Sprite::Replace has raised the version. Null means empty bounds or a failure in
    // SDL; the slot then stays without a texture and the next call tries again.
    SDL_Texture* SpriteTexture(const Sprite* s) {
        auto& slot = sprites[s];
        if (slot.tex && slot.version == s->version()) return slot.tex;
        if (slot.tex) SDL_DestroyTexture(slot.tex);
        slot.tex = nullptr;
        slot.version = s->version();
        const Rect& b = s->bounds();
        if (b.width <= 0 || b.height <= 0) return nullptr;
        // Units to texture pixels. At 100 pixels per unit the scale is 150, so a sprite of 2 x 1
        // units gets 300 x 150 pixels. One 30 units long would need 4500, so its scale drops to
        // 150 * 2048 / 4500, about 68.3, for both axes alike.
        float scale = s->pixelsPerUnit() * kSpriteSupersample;
        float longest = std::max(b.width, b.height) * scale;
        if (longest > kMaxSpriteTexture) scale *= kMaxSpriteTexture / longest;
        int w = std::clamp(static_cast<int>(std::ceil(b.width * scale)), 4, kMaxSpriteTexture);
        int h = std::clamp(static_cast<int>(std::ceil(b.height * scale)), 4, kMaxSpriteTexture);
        SDL_Texture* tex =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!tex) {
            log::Warn("sprite texture for " + s->fullName() + " could not be made: " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        // Execute may be in the middle of drawing into the offscreen target, so the current target
        // is remembered here and put back below.
        SDL_Texture* prev = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, tex);
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        // Transparent, so that what the triangles leave uncovered does not show; a new texture's
        // contents are not defined.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        const auto& tris = s->triangles();
        std::vector<SDL_Vertex> verts;
        verts.reserve(tris.size());
        for (const ShapeVertex& v : tris) {
            SDL_Vertex sv;
            // Stretches the bounds over the whole texture and turns y over, because sprites have y
            // up and SDL has y down: the bottom edge lands at h, the top edge at 0. Parts outside
            // the bounds are cut off.
            sv.position = {(v.pos.x - b.x) / b.width * static_cast<float>(w),
                           (1 - (v.pos.y - b.y) / b.height) * static_cast<float>(h)};
            sv.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
            sv.tex_coord = {0, 0};
            verts.push_back(sv);
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        if (!verts.empty())
            SDL_RenderGeometry(renderer, nullptr, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
        SDL_SetRenderTarget(renderer, prev);
        slot.tex = tex;
        return tex;
    }

    SDL_Texture* ImageTexture(const Texture2D* t) {
        auto& slot = images[t->id];
        if (slot.tex && slot.version == t->version) return slot.tex;
        if (slot.tex) SDL_DestroyTexture(slot.tex);
        slot.tex = nullptr;
        slot.owner = t->weak_from_this();
        slot.version = t->version;
        const Image& img = t->image;
        // SDL_UpdateTexture reads height rows of width * 4 bytes, so a shorter buffer would be
        // read past its end. A 64 x 32 image has to hold exactly 8192 bytes; any other length gets
        // no texture.
        if (img.width <= 0 || img.height <= 0 ||
            img.rgba.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4)
            return nullptr;
        SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                             img.width, img.height);
        if (!tex) return nullptr;
        SDL_UpdateTexture(tex, nullptr, img.rgba.data(), img.width * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        slot.tex = tex;
        return tex;
    }

    // Finds or renders a string at one pixel size. It is rendered in white, so the vertex colour
    // tints it and one texture serves every colour. A failure is stored as a null entry and
    // returned without another try, until the text has gone unused long enough for Sweep to drop
    // it.
    SDL_Texture* TextTexture(const std::string& text, int px) {
        uint64_t key = TextKey(text, px);
        auto& bucket = texts[key];
        for (auto& t : bucket)
            if (t.px == px && t.text == text) {
                t.lastUsed = frame;
                return t.tex;
            }
        TextTex entry;
        entry.text = text;
        entry.px = px;
        entry.lastUsed = frame;
        if (TTF_Font* font = FontForPixels(px)) {
            if (SDL_Surface* surf =
                    TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                entry.tex = SDL_CreateTextureFromSurface(renderer, surf);
                SDL_FreeSurface(surf);
                if (entry.tex) {
                    SDL_SetTextureBlendMode(entry.tex, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(entry.tex, SDL_ScaleModeLinear);
                }
            }
        }
        bucket.push_back(std::move(entry));
        ++textCount;
        return bucket.back().tex;
    }

    // Called after the frame has been presented, when its commands no longer need their textures.
    void Sweep() {
        for (auto it = texts.begin(); it != texts.end();) {
            auto& v = it->second;
            // The test also frees the texture and lowers textCount, which works because erase_if
            // applies it exactly once to each entry.
            std::erase_if(v, [&](TextTex& t) {
                if (frame - t.lastUsed <= kTextKeepFrames) return false;
                if (t.tex) SDL_DestroyTexture(t.tex);
                --textCount;
                return true;
            });
            it = v.empty() ? texts.erase(it) : std::next(it);
        }
        for (auto it = images.begin(); it != images.end();) {
            if (it->second.owner.expired()) {
                if (it->second.tex) SDL_DestroyTexture(it->second.tex);
                it = images.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Plays the commands in order, so later ones paint over earlier ones. The caller selects the
    // render target first.
    void Execute(const DrawList& dl) {
        drawCalls = 0;
        const DrawVertex* v = dl.vertices.data();
        int nv = static_cast<int>(dl.vertices.size());
        auto applyClip = [&](const DrawCmd& cmd) {
            if (!cmd.clip) {
                SDL_RenderSetClipRect(renderer, nullptr);
                return true;
            }
            SDL_Rect r{static_cast<int>(std::floor(cmd.clipRect.x)),
                       static_cast<int>(std::floor(cmd.clipRect.y)),
                       static_cast<int>(std::ceil(cmd.clipRect.width)),
                       static_cast<int>(std::ceil(cmd.clipRect.height))};
            if (r.w <= 0 || r.h <= 0) return false;
            SDL_RenderSetClipRect(renderer, &r);
            return true;
        };
        for (const DrawCmd& cmd : dl.commands) {
            if (cmd.kind == DrawCmd::Kind::Clear) {
                if (!applyClip(cmd)) continue;
                Color c = cmd.clearColor;
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
                // SDL_RenderClear ignores the clip rectangle and would wipe the whole target, so a
                // clipped clear fills a rectangle instead. With blending off the fill replaces the
                // old pixels, alpha included.
                if (cmd.clip) {
                    SDL_FRect r{cmd.clipRect.x, cmd.clipRect.y, cmd.clipRect.width, cmd.clipRect.height};
                    SDL_RenderFillRectF(renderer, &r);
                } else {
                    SDL_RenderClear(renderer);
                }
                continue;
            }
            if (cmd.indexCount == 0 || nv == 0) continue;
            // Textures first: making one draws into it, which resets the clip of every target.
            SDL_Texture* tex = nullptr;
            switch (cmd.texture) {
                case TextureKind::None:
                    break;
                case TextureKind::Sprite:
                    tex = cmd.sprite ? SpriteTexture(cmd.sprite) : nullptr;
                    break;
                case TextureKind::Image:
                    tex = cmd.image ? ImageTexture(cmd.image) : nullptr;
                    break;
                case TextureKind::Text:
                    if (!cmd.text || cmd.text->empty()) continue;
                    tex = TextTexture(*cmd.text, cmd.textPixels);
                    if (!tex) continue;  // no font: nothing rather than a white box
                    break;
            }
            if (!applyClip(cmd)) continue;
            SDL_BlendMode mode = cmd.blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            // SDL uses the texture's blend mode when there is a texture and the renderer's when
            // there is none, so both are set. Commands can share a cached texture, so its normal
            // mode is restored after the draw.
            if (tex) SDL_SetTextureBlendMode(tex, mode);
            SDL_SetRenderDrawBlendMode(renderer, mode);
            // SDL reads positions, colours and texture coordinates straight from the DrawVertex
            // array, with the vertex size as the stride. Indices count from the start of the whole
            // array, hence the full nv; the last 4 is the size of one index in bytes.
            SDL_RenderGeometryRaw(renderer, tex, &v[0].pos.x, sizeof(DrawVertex),
                                  reinterpret_cast<const SDL_Color*>(&v[0].r), sizeof(DrawVertex), &v[0].uv.x,
                                  sizeof(DrawVertex), nv, dl.indices.data() + cmd.firstIndex,
                                  static_cast<int>(cmd.indexCount), 4);
            if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            ++drawCalls;
        }
        SDL_RenderSetClipRect(renderer, nullptr);
    }
};

// Execute passes the address of DrawVertex::r as an SDL_Color, so a vertex has to hold r, g, b and
// a as four adjacent bytes.
static_assert(sizeof(SDL_Color) == 4, "vertex colours are handed to SDL as they are");

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {}

// impl_ goes first, because its destructor still calls SDL for the textures, renderer and window.
// A failed Create also comes through here when it resets b.
SdlBackend::~SdlBackend() {
    impl_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Application::urlOpener = nullptr;
    Application::isHeadless = true;
}

// Builds SDL, window, renderer and target in that order, each needing the one before. When a step
// after SDL's start fails, resetting b releases what exists so far. The Application settings are
// made only once all steps have worked.
std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlBackendOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<SdlBackend> {
        std::string msg = what + ": " + SDL_GetError();
        log::Error(msg);
        if (error) *error = msg;
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video could not start");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    Impl& im = *b->impl_;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    im.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!im.window) {
        b.reset();
        return fail("the window could not be opened");
    }
    Uint32 rflags = SDL_RENDERER_TARGETTEXTURE | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // The software renderer is used when the options ask for it and as the fallback when no
    // accelerated one can be made. It is created without the vsync flag.
    if (!options.softwareRenderer)
        im.renderer = SDL_CreateRenderer(im.window, -1, rflags | SDL_RENDERER_ACCELERATED);
    if (!im.renderer)
        im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_SOFTWARE);
    if (!im.renderer) {
        b.reset();
        return fail("no renderer");
    }
    if (!im.MakeTarget()) {
        b.reset();
        return fail("no offscreen target");
    }
    Application::urlOpener = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) log::Warn("could not open " + url + ": " + SDL_GetError());
    };
    Application::isHeadless = false;
    log::Info("SDL backend: " + b->rendererName() + ", " + std::to_string(im.width) + "x" +
              std::to_string(im.height));
    return b;
}

std::string SdlBackend::rendererName() const {
    SDL_RendererInfo info;
    if (impl_->renderer && SDL_GetRendererInfo(impl_->renderer, &info) == 0) return info.name;
    return "none";
}

// Queues every waiting event and then calls InputState::Update once, after the last of them.
void SdlBackend::BeginFrame() {
    Impl& im = *impl_;
    InputState& in = InputState::Current();
    // SDL can report both a focus loss and a minimise for one action; the comparison lets only a
    // real change through.
    auto setPaused = [&](bool on) {
        if (im.paused == on) return;
        im.paused = on;
        if (on) in.QueueReleaseAll();  // keys and fingers held while away would stick
        if (Engine::HasCurrent()) Engine::Current().SetApplicationPaused(on);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                im.quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // Done at once, so that positions in later events of this queue are scaled to
                    // the new size.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        im.MakeTarget();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        setPaused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        setPaused(false);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        im.quit = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also makes mouse events out of touches, marked SDL_TOUCH_MOUSEID. The finger
                // cases below handle touches, so without this test one tap would count twice.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    in.QueuePointerDown(0, im.ToScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    in.QueuePointerUp(0, im.ToScreen(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    in.QueuePointerMove(0, im.ToScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL: {
                // A flipped wheel reports opposite signs; the factor turns them back.
                float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                in.QueueScroll({static_cast<float>(e.wheel.x) * dir, static_cast<float>(e.wheel.y) * dir});
                break;
            }
            case SDL_FINGERDOWN: {
                // Finger positions run from 0 to 1 across the window with y down. On a 1280 x 720
                // target a touch at (0.25, 0.25) becomes (320, 540).
                int id = im.nextFinger++;
                im.fingers[e.tfinger.fingerId] = id;
                in.QueuePointerDown(id,
                                    {e.tfinger.x * static_cast<float>(im.width),
                                     (1 - e.tfinger.y) * static_cast<float>(im.height)},
                                    true);
                break;
            }
            case SDL_FINGERMOTION: {
                auto it = im.fingers.find(e.tfinger.fingerId);
                if (it != im.fingers.end())
                    in.QueuePointerMove(it->second, {e.tfinger.x * static_cast<float>(im.width),
                                                     (1 - e.tfinger.y) * static_cast<float>(im.height)});
                break;
            }
            case SDL_FINGERUP: {
                auto it = im.fingers.find(e.tfinger.fingerId);
                if (it != im.fingers.end()) {
                    in.QueuePointerUp(it->second, {e.tfinger.x * static_cast<float>(im.width),
                                                   (1 - e.tfinger.y) * static_cast<float>(im.height)});
                    im.fingers.erase(it);
                }
                // Ids start over only when no finger is left; earlier, a new finger could get the
                // id of one still down.
                if (im.fingers.empty()) im.nextFinger = 1;
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat) {
                    in.QueueKeyDown(SDL_GetKeyName(e.key.keysym.sym));
                    if (e.key.keysym.sym == SDLK_AC_BACK) in.QueueKeyDown("Escape");  // a phone's back key
                }
                break;
            case SDL_KEYUP:
                in.QueueKeyUp(SDL_GetKeyName(e.key.keysym.sym));
                if (e.key.keysym.sym == SDLK_AC_BACK) in.QueueKeyUp("Escape");
                break;
            default:
                break;
        }
    }
    in.Update(Time::frameCount());
}

// MakeTarget comes before ui::BuildFrame so that layout and target agree on the size. The list
// stays filled after the call, for lastDrawList, until the next Render clears it.
void SdlBackend::Render(Engine& engine) {
    Impl& im = *impl_;
    ++im.frame;
    im.MakeTarget();
    im.list.Clear();
    ui::BuildFrame(engine, im.list);
    SDL_SetRenderTarget(im.renderer, im.target);
    SDL_RenderSetClipRect(im.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
    // Opaque black, so a frame without a clear command does not show the previous one beneath it.
    SDL_SetRenderDrawColor(im.renderer, 0, 0, 0, 255);
    SDL_RenderClear(im.renderer);
    im.Execute(im.list);
    // Null selects the window. The target keeps its pixels after the copy, and SaveScreenshot
    // reads them from there.
    SDL_SetRenderTarget(im.renderer, nullptr);
    SDL_SetRenderDrawColor(im.renderer, 0, 0, 0, 255);
    SDL_RenderClear(im.renderer);
    SDL_RenderCopy(im.renderer, im.target, nullptr, nullptr);
    SDL_RenderPresent(im.renderer);
    if (im.frame % kSweepEveryFrames == 0) im.Sweep();
}

// Repeats the version test of SpriteTexture, which returns a texture either way and so cannot tell
// a new one from a cached one. Cached sprites are not counted.
int SdlBackend::PreloadSprites() {
    int made = 0;
    for (const SpriteSheet* sheet : Sprites::Sheets())
        for (const Sprite* s : sheet->sprites()) {
            auto it = impl_->sprites.find(s);
            bool fresh = it != impl_->sprites.end() && it->second.tex && it->second.version == s->version();
            if (!fresh && impl_->SpriteTexture(s)) ++made;
        }
    return made;
}

bool SdlBackend::QuitRequested() {
    return impl_->quit;
}

// Reads the target back as 4 bytes a pixel without row padding: 1280 x 720 takes 3,686,400 bytes.
// The previous render target is restored even when reading fails.
bool SdlBackend::SaveScreenshot(const std::string& path) {
    Impl& im = *impl_;
    if (!im.target) return false;
    Image img;
    img.width = im.width;
    img.height = im.height;
    img.rgba.resize(static_cast<size_t>(im.width) * static_cast<size_t>(im.height) * 4);
    SDL_Texture* prev = SDL_GetRenderTarget(im.renderer);
    SDL_SetRenderTarget(im.renderer, im.target);
    int rc =
        SDL_RenderReadPixels(im.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, img.rgba.data(), im.width * 4);
    SDL_SetRenderTarget(im.renderer, prev);
    if (rc != 0) {
        log::Error(std::string("screenshot: the frame could not be read: ") + SDL_GetError());
        return false;
    }
    auto png = EncodePng(img);
    if (!png) {
        log::Error("screenshot: PNG encoding failed");
        return false;
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(png->data(), static_cast<std::streamsize>(png->size()));
    // Covers opening as well: writing to a stream that did not open leaves it failed.
    if (!f) {
        log::Error("screenshot: could not write " + path);
        return false;
    }
    return true;
}

int SdlBackend::lastDrawCalls() const {
    return impl_->drawCalls;
}
int SdlBackend::textTexturesCached() const {
    return impl_->textCount;
}
int SdlBackend::spriteTexturesCached() const {
    return static_cast<int>(impl_->sprites.size());
}
const DrawList& SdlBackend::lastDrawList() const {
    return impl_->list;
}

}  // namespace engine
