#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

constexpr int kChannels = 32;       // simultaneous voices on the device; a voice beyond them plays silent
constexpr double kEndSlack = 1e-6;  // seconds: sums of 0.02 s frames must not keep a clip alive a frame more
constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 3.0f;

struct CachedChunk {
    std::weak_ptr<const AudioClip> clip;
    const AudioClip* key = nullptr;
    int rate = 0;  // the sample rate the chunk was declared at: the clip's, times the pitch
    Mix_Chunk* chunk = nullptr;
};

struct Device {
    bool open = false;
    int generation = 1;  // grows at every close, so voices of an earlier opening leave the mixer alone
    std::vector<uint64_t> owner;  // per channel: the serial of the voice that last started on it
    std::vector<CachedChunk> chunks;
    bool warnedFull = false;
};

Device& Dev() {
    static Device device;
    return device;
}

uint64_t g_serial = 0;
uint64_t g_started = 0;
float g_master = 1;

int ToMixer(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A RIFF/WAVE image of the clip, so that the mixer converts it to the device's rate and channel layout.
// Declaring a higher sample rate than the clip's plays it faster and higher: that is how pitch is made.
std::vector<uint8_t> WavImage(const AudioClip& clip, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * sizeof(int16_t));
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    const char* riff = "RIFF";
    out.insert(out.end(), riff, riff + 4);
    PutLE(out, 36 + dataBytes, 4);
    const char* wavefmt = "WAVEfmt ";
    out.insert(out.end(), wavefmt, wavefmt + 8);
    PutLE(out, 16, 4);                               // format block size
    PutLE(out, 1, 2);                                // PCM
    PutLE(out, 1, 2);                                // mono
    PutLE(out, static_cast<uint32_t>(rate), 4);      // samples per second
    PutLE(out, static_cast<uint32_t>(rate) * 2, 4);  // bytes per second
    PutLE(out, 2, 2);                                // bytes per sample frame
    PutLE(out, 16, 2);                               // bits per sample
    const char* data = "data";
    out.insert(out.end(), data, data + 4);
    PutLE(out, dataBytes, 4);
    for (int16_t s : clip.samples) PutLE(out, static_cast<uint16_t>(s), 2);
    return out;
}

Mix_Chunk* ChunkFor(const AudioClipRef& clip, float pitch) {
    Device& d = Dev();
    const int rate = std::max(1, static_cast<int>(std::lround(clip->frequency * static_cast<double>(pitch))));
    // Chunks of clips that no longer exist are freed here; no voice can be playing them, since a voice keeps
    // its clip alive.
    std::erase_if(d.chunks, [](CachedChunk& c) {
        if (!c.clip.expired()) return false;
        Mix_FreeChunk(c.chunk);
        return true;
    });
    for (CachedChunk& c : d.chunks)
        if (c.key == clip.get() && c.rate == rate) return c.chunk;
    std::vector<uint8_t> image = WavImage(*clip, rate);
    SDL_RWops* rw = SDL_RWFromConstMem(image.data(), static_cast<int>(image.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        log::Warn("audio: clip \"" + clip->name +
                  "\" could not be prepared for the device: " + SDL_GetError());
        return nullptr;
    }
    d.chunks.push_back({clip, clip.get(), rate, chunk});
    return chunk;
}

bool OwnsChannel(int channel, uint64_t serial, int device) {
    const Device& d = Dev();
    return d.open && device == d.generation && channel >= 0 && channel < static_cast<int>(d.owner.size()) &&
           d.owner[channel] == serial;
}

}  // namespace

bool Audio::OpenDevice() {
    Device& d = Dev();
    if (d.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warn(std::string("audio: no audio device (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    // 44.1 kHz stereo with 1024-frame buffers: about 23 ms from a button press to its click.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::Warn(std::string("audio: the mixer could not open the device (") + Mix_GetError() +
                  "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const int channels = Mix_AllocateChannels(kChannels);
    d.owner.assign(static_cast<size_t>(std::max(channels, 0)), 0);
    d.open = true;
    d.warnedFull = false;
    Mix_MasterVolume(ToMixer(g_master));
    log::Info(std::string("audio: device open with ") + std::to_string(channels) + " channels");
    return true;
}

void Audio::CloseDevice() {
    Device& d = Dev();
    if (!d.open) return;
    Mix_HaltChannel(-1);
    for (CachedChunk& c : d.chunks) Mix_FreeChunk(c.chunk);
    d.chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.owner.clear();
    d.open = false;
    ++d.generation;
}

bool Audio::DeviceOpen() {
    return Dev().open;
}

void Audio::SetMasterVolume(float volume) {
    g_master = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (Dev().open) Mix_MasterVolume(ToMixer(g_master));
}

float Audio::MasterVolume() {
    return g_master;
}

double Audio::Clock() {
    return Time::unscaledTime();
}

uint64_t Audio::VoicesStarted() {
    return g_started;
}

Voice::Voice(AudioClipRef clip, float volume, float pitch, bool loop) : clip_(std::move(clip)), loop_(loop) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
    if (!clip_ || clip_->samples.empty() || clip_->frequency <= 0) return;
    stopped_ = false;
    startClock_ = Audio::Clock();
    serial_ = ++g_serial;
    ++g_started;

    Device& d = Dev();
    if (!d.open) return;
    Mix_Chunk* chunk = ChunkFor(clip_, pitch_);
    if (!chunk) return;
    // Pick the channel ourselves, so its volume is set before the first sample is mixed.
    int channel = -1;
    for (int i = 0; i < static_cast<int>(d.owner.size()); ++i)
        if (!Mix_Playing(i)) {
            channel = i;
            break;
        }
    if (channel < 0) {
        if (!d.warnedFull) log::Info("audio: every channel is busy; extra sounds play silent");
        d.warnedFull = true;
        return;
    }
    Mix_Volume(channel, ToMixer(volume_));
    if (Mix_PlayChannel(channel, chunk, loop_ ? -1 : 0) != channel) return;
    d.owner[channel] = serial_;
    channel_ = channel;
    device_ = d.generation;
}

Voice::~Voice() {
    Stop();
}

Voice::Voice(Voice&& other) noexcept {
    *this = std::move(other);
}

Voice& Voice::operator=(Voice&& other) noexcept {
    if (this == &other) return *this;
    Stop();
    clip_ = std::move(other.clip_);
    volume_ = other.volume_;
    pitch_ = other.pitch_;
    loop_ = other.loop_;
    paused_ = other.paused_;
    stopped_ = other.stopped_;
    startClock_ = other.startClock_;
    pausedAt_ = other.pausedAt_;
    channel_ = other.channel_;
    serial_ = other.serial_;
    device_ = other.device_;
    other.stopped_ = true;
    other.channel_ = -1;
    other.paused_ = false;
    return *this;
}

bool Voice::active() const {
    if (stopped_) return false;
    if (loop_ || paused_) return true;
    return (Audio::Clock() - startClock_) * pitch_ + kEndSlack < clip_->length();
}

double Voice::position() const {
    if (stopped_ || !clip_) return 0;
    const double length = clip_->length();
    const double raw = paused_ ? pausedAt_ : (Audio::Clock() - startClock_) * pitch_;
    if (loop_) return length > 0 ? std::fmod(raw, length) : 0;
    return std::min(raw, length);
}

void Voice::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (OwnsChannel(channel_, serial_, device_)) Mix_Volume(channel_, ToMixer(volume_));
}

void Voice::SetPaused(bool paused) {
    if (paused == paused_ || !active()) return;
    if (paused) {
        pausedAt_ = (Audio::Clock() - startClock_) * pitch_;
        if (OwnsChannel(channel_, serial_, device_)) Mix_Pause(channel_);
    } else {
        startClock_ = Audio::Clock() - pausedAt_ / pitch_;
        if (OwnsChannel(channel_, serial_, device_)) Mix_Resume(channel_);
    }
    paused_ = paused;
}

void Voice::Stop() {
    ReleaseChannel();
    stopped_ = true;
    paused_ = false;
}

void Voice::ReleaseChannel() {
    if (OwnsChannel(channel_, serial_, device_)) {
        Mix_HaltChannel(channel_);
        Dev().owner[channel_] = 0;
    }
    channel_ = -1;
}

}  // namespace engine
