#pragma once
// Adverts: rewarded videos and interstitials, in the words an ad-mediation SDK uses. Callers use the
// installed implementation through Adverts::Get(): initialise it with the application key (read from
// settings, never written into code), load a format, ask whether it is ready, show it for a named placement,
// and listen for what happens (loaded, opened, rewarded, closed, failed, clicked).
//
// Events are queued as they happen (an SDK may post them from its own thread) and delivered on the main
// thread by the frame loop, one frame at the latest after they were posted. A listener is registered with
// an owner object: once the owner is destroyed its callbacks are dropped, so a reward that arrives after a
// scene change never reaches a dead screen.
//
// The implementation here (LocalAdverts) shows the advert as a full-screen card on a canvas above every
// other: the title "Advert", the placement name, and a countdown. The video counts as watched after
// `watchSeconds` of unscaled time (a rewarded video then pays), and the button "AdvertClose" closes it at
// any time without reward. Headless tests finish it at once through Adverts::Local(). A real SDK later
// replaces the implementation, not the callers.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace engine::platform {

enum class AdFormat : uint8_t { RewardedVideo, Interstitial };
const char* AdFormatName(AdFormat format);  // "rewarded video", "interstitial"

struct AdEvent {
    enum class Kind : uint8_t { Loaded, LoadFailed, Opened, Rewarded, Closed, ShowFailed, Clicked };
    Kind kind = Kind::Loaded;
    AdFormat format = AdFormat::RewardedVideo;
    std::string placement;  // empty for load events
    std::string message;    // why it failed
};
const char* AdEventName(AdEvent::Kind kind);

// What a listener wants to hear; any callback may be left empty. `failed` hears both load and show failures
// (the event's kind tells which).
struct AdListener {
    std::function<void(const AdEvent&)> loaded;
    std::function<void(const AdEvent&)> opened;
    std::function<void(const AdEvent&)> rewarded;
    std::function<void(const AdEvent&)> closed;
    std::function<void(const AdEvent&)> failed;
    std::function<void(const AdEvent&)> clicked;
};

// The advert settings of the game, from a settings file under the assets.
struct AdvertSettings {
    std::string appKey;      // the mediation application key; empty: adverts stay off
    float watchSeconds = 5;  // the local card: unscaled seconds until a video counts as watched
};
constexpr const char* kAdvertSettingsFile = "adverts.json";
constexpr const char* kAdvertAppKeyVariable = "VORLANE_ADVERT_APP_KEY";  // overrides the file's key
// Reads {"appKey": "...", "watchSeconds": 5} from `relPath` under the assets; a missing file or key leaves
// the defaults (logged). The environment variable above, when set and not empty, replaces the key.
AdvertSettings LoadAdvertSettings(const std::string& relPath = kAdvertSettingsFile);

class LocalAdverts;

class Adverts {
public:
    virtual ~Adverts() = default;

    // Starts the service with the application key; false (logged) for an empty key.
    virtual bool Init(const std::string& appKey) = 0;
    virtual bool IsInitialised() const = 0;
    // Asks for an advert of that format; the answer is a Loaded or LoadFailed event.
    virtual void Load(AdFormat format) = 0;
    virtual bool IsReady(AdFormat format) const = 0;
    // Shows the loaded advert for `placement`. False, with a ShowFailed event, when none is ready, the
    // service is not initialised, or another advert is on screen.
    virtual bool Show(AdFormat format, const std::string& placement) = 0;
    virtual bool IsShowing() const = 0;

    bool ShowRewardedVideo(const std::string& placement) { return Show(AdFormat::RewardedVideo, placement); }
    bool ShowInterstitial(const std::string& placement) { return Show(AdFormat::Interstitial, placement); }
    // Init with the key of the settings file (and, for the local card, its watch time).
    bool InitFromSettings(const std::string& relPath = kAdvertSettingsFile);

    // Listeners. The id removes it early; it also goes by itself with its owner.
    int AddListener(const Object& owner, AdListener listener);
    void RemoveListener(int id);
    int listenerCount() const;  // those whose owner still lives

    // Delivers the queued events to the living listeners, in the order posted. The frame loop calls it
    // (AdvertsPump); events posted by a callback wait for the next delivery.
    void DeliverPending();
    size_t pendingCount() const;

    // The installed implementation (a LocalAdverts until another is installed).
    static Adverts& Get();
    // Installs `impl` (nullptr: a fresh local one); returns the previous implementation.
    static std::unique_ptr<Adverts> Install(std::unique_ptr<Adverts> impl);
    // The installed implementation as the local one; asserts when another is installed.
    static LocalAdverts& Local();

protected:
    // Queues an event; safe from any thread.
    void Post(AdEvent event);
    // Makes sure the running engine delivers events every frame (main thread only).
    static void AttachToFrameLoop();
    virtual void ApplySettings(const AdvertSettings& /*settings*/) {}

private:
    struct Entry {
        int id;
        std::weak_ptr<char> owner;
        AdListener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    mutable std::mutex queueMutex_;
    std::vector<AdEvent> queue_;
};

class LocalAdverts final : public Adverts {
public:
    static constexpr int kCardSortingOrder = 30000;  // above every canvas of the game

    float watchSeconds = 5;  // unscaled seconds until the shown advert counts as watched

    LocalAdverts() = default;
    ~LocalAdverts() override;

    bool Init(const std::string& appKey) override;
    bool IsInitialised() const override { return !appKey_.empty(); }
    void Load(AdFormat format) override;
    bool IsReady(AdFormat format) const override;
    bool Show(AdFormat format, const std::string& placement) override;
    bool IsShowing() const override;

    // Whether loads of that format find an advert (true by default); false makes them fail with "no fill".
    void SetFill(AdFormat format, bool hasFill);
    // After a shown advert ends the next one of its format loads by itself, as mediation SDKs do.
    bool autoReload = true;

    // The advert on screen, as a player would end it. Each returns false when none is showing.
    bool CompleteShowing();                                        // watched: rewarded (videos), then closed
    bool CloseShowing();                                           // closed early: closed, no reward
    bool FailShowing(const std::string& why = "playback failed");  // show failed, no reward, no close
    bool ClickShowing();                                           // clicked; it stays on screen
    AdFormat showingFormat() const { return showingFormat_; }
    const std::string& showingPlacement() const { return showingPlacement_; }
    GameObject* card() const { return card_.Get(); }  // the card's root object "Advert", or null
    const std::string& appKey() const { return appKey_; }
    int shownCount() const { return shownCount_; }

    // Engine internals: the card's own end, from its countdown, its close button or its destruction.
    void CardWatched();
    void CardClosed();
    void CardGone();

protected:
    void ApplySettings(const AdvertSettings& settings) override;

private:
    void EndShowing();
    std::string appKey_;
    bool ready_[2] = {false, false};
    bool fill_[2] = {true, true};
    bool showing_ = false;
    AdFormat showingFormat_ = AdFormat::RewardedVideo;
    std::string showingPlacement_;
    Handle<GameObject> card_;
    int shownCount_ = 0;
};

}  // namespace engine::platform
