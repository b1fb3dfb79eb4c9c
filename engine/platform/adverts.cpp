/*
 * Queues advert events behind a mutex and hands them to listeners from the frame loop, and
 * provides a local advert service that draws its own card on screen. Loading marks a format ready,
 * showing uses that up and builds the card, and the card's countdown, buttons or destruction call
 * back into the service, which posts the outcome. Game code therefore learns results from events
 * delivered later by the pump, not inside the call that caused them. Load and show are refused
 * until the service is initialised, and one card is up at a time.
 */
#include "engine/platform/adverts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/store/files.h"
#include "engine/ui/builders.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"

namespace engine::platform {

namespace {

// Slot in fill_ and ready_: interstitial is 1, everything else 0.
int Index(AdFormat f) {
    return f == AdFormat::Interstitial ? 1 : 0;
}

// Built on first use, so it does not depend on static initialisation order. Returned by reference
// so that Install can swap the pointer.
std::unique_ptr<Adverts>& Slot() {
    static std::unique_ptr<Adverts> installed = std::make_unique<LocalAdverts>();
    return installed;
}

// Delivers the queued advert events once a frame, before tweens and the UI, so whatever a reward changes
// is laid out and drawn in the same frame.
class AdvertsPump final : public SceneSystem {
public:
    explicit AdvertsPump(Scene&) {}
    int Order() const override { return -100; }
    // The service is looked up every frame, so one put in by Install is drained without
    // registering the pump again.
    void Frame(float) override { Adverts::Get().DeliverPending(); }
};

// The local advert on screen. It counts unscaled time, so a game frozen at time scale 0 behind it does not
// freeze the advert too.
class AdvertCard final : public Component {
public:
    LocalAdverts* owner = nullptr;  // cleared before the card goes, so it never calls a replaced service
    double shownAt = 0;             // unscaled clock, seconds
    float watchSeconds = 5;
    Handle<ui::Text> countdown;

    void Update() override {
        const double left = watchSeconds - (Time::unscaledTime() - shownAt);
        ShowCountdown(left);
        // The slack absorbs the float frame lengths: 250 frames of 0.02 s are five seconds.
        if (left <= 1e-6 && owner) owner->CardWatched();
    }
    // Rounds up, so 4.2 s left reads 5 and 0.3 s reads 1. The small subtraction stops 4.0000005
    // from reading 5, and the clamp keeps an overrun at 0.
    void ShowCountdown(double left) {
        if (ui::Text* t = countdown.Get())
            t->text = "Watch " + std::to_string(static_cast<int>(std::ceil(std::max(0.0, left - 1e-6))));
    }
    // Ending a show through the service clears the owner first, so CardGone runs only when
    // something else destroys the card.
    void OnDestroy() override {
        LocalAdverts* o = owner;
        owner = nullptr;
        if (o) o->CardGone();
    }
};

}  // namespace

const char* AdFormatName(AdFormat format) {
    return format == AdFormat::Interstitial ? "interstitial" : "rewarded video";
}

const char* AdEventName(AdEvent::Kind kind) {
    switch (kind) {
        case AdEvent::Kind::Loaded:
            return "loaded";
        case AdEvent::Kind::LoadFailed:
            return "load failed";
        case AdEvent::Kind::Opened:
            return "opened";
        case AdEvent::Kind::Rewarded:
            return "rewarded";
        case AdEvent::Kind::Closed:
            return "closed";
        case AdEvent::Kind::ShowFailed:
            return "show failed";
        case AdEvent::Kind::Clicked:
            return "clicked";
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a new kind is not handled.
    return "?";
}

AdvertSettings LoadAdvertSettings(const std::string& relPath) {
    AdvertSettings s;
    if (auto text = ReadAsset(relPath)) {
        // With exceptions off, malformed text gives a discarded value, which fails the object test
        // below just as an array or a number does.
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (!doc.is_object()) {
            log::Error("adverts: " + relPath + " is not a JSON object; adverts keep their defaults");
        } else {
            if (auto it = doc.find("appKey"); it != doc.end()) {
                if (it->is_string())
                    s.appKey = it->get<std::string>();
                else
                    log::Error("adverts: appKey in " + relPath + " is not a string");
            }
            if (auto it = doc.find("watchSeconds"); it != doc.end()) {
                // A value that is not a number becomes -1, which is out of range and so takes the
                // same error branch.
                const double w = it->is_number() ? it->get<double>() : -1;
                // A card that never ends, or ends before it was seen, is a settings mistake.
                if (std::isfinite(w) && w >= 0.5 && w <= 120)
                    s.watchSeconds = static_cast<float>(w);
                else
                    log::Error("adverts: watchSeconds in " + relPath +
                               " must be 0.5 to 120 seconds; using 5");
            }
        }
    } else {
        log::Warn("adverts: no settings file " + relPath);
    }
    // Applied last, so a non-empty variable beats the file and also works when the file is missing
    // or unusable.
    if (const char* env = std::getenv(kAdvertAppKeyVariable); env && *env) s.appKey = env;
    return s;
}

// ---- the service ----

bool Adverts::InitFromSettings(const std::string& relPath) {
    AdvertSettings s = LoadAdvertSettings(relPath);
    // Settings go in before Init, so they hold even when Init refuses an empty key.
    ApplySettings(s);
    return Init(s.appKey);
}

// The listener lives as long as its owner: once the alive token expires it is skipped and later
// purged. The returned id is for removing it sooner.
int Adverts::AddListener(const Object& owner, AdListener listener) {
    AttachToFrameLoop();
    std::erase_if(listeners_, [](const Entry& e) { return e.owner.expired(); });
    const int id = nextId_++;
    listeners_.push_back({id, owner.AliveToken(), std::move(listener)});
    return id;
}

// An unknown id removes nothing. A callback may call this, because delivery walks a copy and looks
// each id up again.
void Adverts::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

// Entries with dead owners stay listed until the next add or delivery, so they are left out of the
// count here.
int Adverts::listenerCount() const {
    return static_cast<int>(std::count_if(listeners_.begin(), listeners_.end(),
                                          [](const Entry& e) { return !e.owner.expired(); }));
}

// Only queues, so no callback runs in the middle of the caller's state change. The mutex covers
// the queue alone; the listener list has no lock.
void Adverts::Post(AdEvent event) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(event));
}

size_t Adverts::pendingCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

void Adverts::DeliverPending() {
    std::vector<AdEvent> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Swapping frees the lock before any callback runs. A callback that calls Load or Show
        // posts again, which would otherwise lock the same mutex twice; its events wait for the
        // next delivery.
        batch.swap(queue_);
    }
    if (batch.empty()) return;
    std::erase_if(listeners_, [](const Entry& e) { return e.owner.expired(); });
    // The list is copied anew for each event: a listener added during the first event misses the
    // rest of that one but gets the second.
    for (const AdEvent& e : batch) {
        log::Info(std::string("advert ") + AdFormatName(e.format) + " \"" + e.placement +
                  "\": " + AdEventName(e.kind) + (e.message.empty() ? "" : " (" + e.message + ")"));
        // Over a copy: a callback may add or remove listeners, or destroy another listener's owner.
        const std::vector<Entry> copy = listeners_;
        for (const Entry& l : copy) {
            if (l.owner.expired()) continue;
            const bool stillListed = std::any_of(listeners_.begin(), listeners_.end(),
                                                 [&](const Entry& x) { return x.id == l.id; });
            if (!stillListed) continue;
            const AdListener& cb = l.listener;
            const std::function<void(const AdEvent&)>* fn = nullptr;
            switch (e.kind) {
                case AdEvent::Kind::Loaded:
                    fn = &cb.loaded;
                    break;
                // Both failures share one callback, which can tell them apart by the event's kind.
                case AdEvent::Kind::LoadFailed:
                case AdEvent::Kind::ShowFailed:
                    fn = &cb.failed;
                    break;
                case AdEvent::Kind::Opened:
                    fn = &cb.opened;
                    break;
                case AdEvent::Kind::Rewarded:
                    fn = &cb.rewarded;
                    break;
                case AdEvent::Kind::Closed:
                    fn = &cb.closed;
                    break;
                case AdEvent::Kind::Clicked:
                    fn = &cb.clicked;
                    break;
            }
            // Listeners may leave callbacks unset, and calling an empty std::function throws.
            if (fn && *fn) (*fn)(e);
        }
    }
}

// Called from several entry points because the first may come before an engine exists. Until the
// pump is attached, events simply stay queued.
void Adverts::AttachToFrameLoop() {
    if (Engine::HasCurrent()) Engine::Current().PersistentScene().System<AdvertsPump>();
}

Adverts& Adverts::Get() {
    return *Slot();
}

// Null installs a fresh local service. Listeners and queued events belong to each instance and do
// not move across; the caller owns the returned one, and dropping it destroys it.
std::unique_ptr<Adverts> Adverts::Install(std::unique_ptr<Adverts> impl) {
    auto previous = std::move(Slot());
    Slot() = impl ? std::move(impl) : std::make_unique<LocalAdverts>();
    return previous;
}

// Precondition: the installed service is a LocalAdverts.
LocalAdverts& Adverts::Local() {
    auto* local = dynamic_cast<LocalAdverts*>(&Get());
    VL_ASSERT(local != nullptr && "the installed adverts are not the local ones");
    return *local;
}

// ---- the local card ----

LocalAdverts::~LocalAdverts() {
    GameObject* c = card_.Get();
    if (!c) return;
    // Cut the link first, or the card's OnDestroy would call into a service already being
    // destroyed.
    if (auto* card = c->GetComponent<AdvertCard>()) card->owner = nullptr;
    // The installed service is a static and can outlive the engine at program exit.
    if (Engine::HasCurrent()) Destroy(c);
}

bool LocalAdverts::Init(const std::string& appKey) {
    AttachToFrameLoop();
    // An empty key leaves any key from an earlier Init in place.
    if (appKey.empty()) {
        log::Warn(std::string("adverts: no application key (set appKey in ") + kAdvertSettingsFile + " or " +
                  kAdvertAppKeyVariable + "); adverts stay off");
        return false;
    }
    appKey_ = appKey;
    log::Info("adverts: local adverts initialised");
    return true;
}

void LocalAdverts::ApplySettings(const AdvertSettings& settings) {
    watchSeconds = settings.watchSeconds;
}

// Checked when loading, so an advert that is already ready stays ready after its fill is switched
// off.
void LocalAdverts::SetFill(AdFormat format, bool hasFill) {
    fill_[Index(format)] = hasFill;
}

// The ready flag changes at once while the event arrives with the next delivery. Loading twice
// still gives one show, not two.
void LocalAdverts::Load(AdFormat format) {
    AttachToFrameLoop();
    if (!IsInitialised()) {
        Post({AdEvent::Kind::LoadFailed, format, {}, "not initialised"});
        return;
    }
    if (!fill_[Index(format)]) {
        Post({AdEvent::Kind::LoadFailed, format, {}, "no fill"});
        return;
    }
    ready_[Index(format)] = true;
    Post({AdEvent::Kind::Loaded, format, {}, {}});
}

bool LocalAdverts::IsReady(AdFormat format) const {
    return IsInitialised() && ready_[Index(format)];
}

bool LocalAdverts::IsShowing() const {
    return showing_;
}

// Each refusal both returns false and posts ShowFailed. All checks come before the ready flag is
// cleared, so a refused show keeps the loaded advert.
bool LocalAdverts::Show(AdFormat format, const std::string& placement) {
    AttachToFrameLoop();
    auto fail = [&](const char* why) {
        log::Warn(std::string("adverts: cannot show the ") + AdFormatName(format) + " \"" + placement +
                  "\": " + why);
        Post({AdEvent::Kind::ShowFailed, format, placement, why});
        return false;
    };
    if (!IsInitialised()) return fail("not initialised");
    if (showing_) return fail("another advert is showing");
    if (!ready_[Index(format)]) return fail("no advert loaded");
    if (!Engine::HasCurrent()) return fail("no frame loop");
    ready_[Index(format)] = false;

    // The card lives in the persistent scene: a scene load behind it must not end the advert.
    Engine& engine = Engine::Current();
    // Enabling waits for the end of the build, so the card's fields are set before its callbacks
    // run.
    engine.BeginBuild();
    GameObject* root = ui::MakeCanvas(engine.PersistentScene(), "Advert", {1280, 720}, kCardSortingOrder);
    GameObject* back = ui::MakeImage(root, "AdvertCard", ui::Place::Fill(), {0.05f, 0.06f, 0.1f, 0.97f});
    auto* backButton = back->AddComponent<ui::Button>();
    ui::MakeText(back, "AdvertTitle", ui::Place::Anchored({0.5f, 0.75f}, {0, 0}, {900, 120}), "Advert", 84);
    ui::MakeText(back, "AdvertPlacement", ui::Place::Anchored({0.5f, 0.55f}, {0, 0}, {1000, 60}), placement,
                 36, {0.8f, 0.85f, 1, 1});
    GameObject* count =
        ui::MakeText(back, "AdvertCountdown", ui::Place::Anchored({0.5f, 0.35f}, {0, 0}, {600, 80}), "", 48,
                     {1, 0.85f, 0.3f, 1});
    GameObject* close =
        ui::MakeButton(back, "AdvertClose", ui::Place::Anchored({1, 1}, {-90, -60}, {150, 70}), "Close",
                       {0.35f, 0.35f, 0.4f, 1});
    auto* card = root->AddComponent<AdvertCard>();
    card->owner = this;
    card->shownAt = Time::unscaledTime();
    card->watchSeconds = watchSeconds;
    card->countdown = count->GetComponent<ui::Text>();
    // The text was created empty; this fills it in without waiting for the first Update.
    card->ShowCountdown(watchSeconds);
    // The listeners belong to the card: a button tapped after it went calls nothing.
    close->GetComponent<ui::Button>()->onClick.AddListener(card, [card] {
        if (card->owner) card->owner->CardClosed();
    });
    backButton->onClick.AddListener(card, [card] {
        if (card->owner) card->owner->ClickShowing();
    });
    engine.EndBuild();

    card_ = root;
    showing_ = true;
    showingFormat_ = format;
    showingPlacement_ = placement;
    ++shownCount_;
    Post({AdEvent::Kind::Opened, format, placement, {}});
    return true;
}

// Callers post their closing event first, so with autoReload the Loaded event follows it. Clearing
// the owner stops the card's OnDestroy from posting a second Closed, and the Update that got here
// cannot pay twice.
void LocalAdverts::EndShowing() {
    showing_ = false;
    if (GameObject* c = card_.Get()) {
        if (auto* card = c->GetComponent<AdvertCard>()) card->owner = nullptr;
        Destroy(c);
    }
    card_.Reset();
    if (autoReload) Load(showingFormat_);
}

// Takes the same path as the countdown running out, reward included, without waiting.
bool LocalAdverts::CompleteShowing() {
    if (!showing_) return false;
    CardWatched();
    return true;
}

bool LocalAdverts::CloseShowing() {
    if (!showing_) return false;
    CardClosed();
    return true;
}

// ShowFailed stands in for Closed here: listeners get no Closed and no reward.
bool LocalAdverts::FailShowing(const std::string& why) {
    if (!showing_) return false;
    Post({AdEvent::Kind::ShowFailed, showingFormat_, showingPlacement_, why});
    EndShowing();
    return true;
}

// A click is only reported; the card stays up and its countdown goes on.
bool LocalAdverts::ClickShowing() {
    if (!showing_) return false;
    Post({AdEvent::Kind::Clicked, showingFormat_, showingPlacement_, {}});
    return true;
}

void LocalAdverts::CardWatched() {
    if (!showing_) return;
    // Only a video pays; an interstitial watched to its end simply closes.
    if (showingFormat_ == AdFormat::RewardedVideo)
        Post({AdEvent::Kind::Rewarded, showingFormat_, showingPlacement_, {}});
    // Posted after the reward, so a listener acting on Closed has already been paid.
    Post({AdEvent::Kind::Closed, showingFormat_, showingPlacement_, {}});
    EndShowing();
}

// Closing before the countdown ends pays nothing, even for a rewarded video.
void LocalAdverts::CardClosed() {
    if (!showing_) return;
    Post({AdEvent::Kind::Closed, showingFormat_, showingPlacement_, {}});
    EndShowing();
}

void LocalAdverts::CardGone() {
    // Removed by something else (the run ends, a tool clears the persistent scene): closed, unpaid. The
    // engine may be going down, so nothing here touches it.
    if (!showing_) return;
    showing_ = false;
    card_.Reset();
    Post({AdEvent::Kind::Closed, showingFormat_, showingPlacement_, "the advert was removed"});
    // Sets the flag directly because Load would reach for the engine through AttachToFrameLoop. No
    // Loaded event is posted for this reload.
    if (autoReload && IsInitialised() && fill_[Index(showingFormat_)]) ready_[Index(showingFormat_)] = true;
}

}  // namespace engine::platform
