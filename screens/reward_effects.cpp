/*
 * Plays the visual side of rewards and a few menu decorations. SendPool launches pooled EffectCoin
 * sprites one after another; each flies to a scattered midpoint, then to the target, and on
 * arrival hides itself and asks the open scene's manager to punch its icon. EffectUpScore runs the
 * number beside it in fixed steps while the text swells and shrinks back. Shining and PetMenuMove
 * loop on their own. Callbacks that run later hold handles, because a scene change can remove
 * their objects first.
 */
#include "screens/reward_effects.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween.h"
#include "framework/database.h"
#include "framework/manager.h"
#include "framework/sound/sound_manager.h"
#include "screens/gameplay/ui_gameplay_manager.h"
#include "screens/ui_menu_manager.h"

namespace {

using engine::Color;
using engine::Vec3;

Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
Color Sub(Color a, Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
Color Div(Color a, float d) {
    return {a.r / d, a.g / d, a.b / d, a.a / d};
}

// Halves to even, as the counters and font sizes round (the default floating-point rounding mode).
double RoundEven(double v) {
    // So 2.5 becomes 2 and 3.5 becomes 4, where std::round would give 3 and 4.
    return std::nearbyint(v);
}

// The interface manager of the open scene when that scene is `sceneName`; never creates one.
template <class T>
T* OpenSceneManager(const char* sceneName) {
    // The engine is tested first because the active scene is asked for only when an engine is
    // running.
    if (!engine::Engine::HasCurrent() || engine::ActiveScene().name() != sceneName) return nullptr;
    return T::Find();
}

}  // namespace

namespace screens {

// Converts an object's place to screen coordinates and back into the frame of its outermost
// canvas, so sprites and targets under different canvases share one frame. Objects without a
// canvas above them keep their plain world position.
Vec3 EffectPoint(const engine::Transform& t) {
    // The topmost canvas above the object: its own frame is the one the pooled sprites move in.
    const engine::Transform* root = nullptr;
    // The walk goes on to the top of the hierarchy without stopping at the first canvas, so root
    // ends as the outermost one.
    for (const engine::Transform* p = &t; p; p = p->parent())
        if (p->gameObject().GetComponent<engine::ui::Canvas>()) root = p;
    if (!root) return t.position();
    const auto* rootRect = root->gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rootRect) return t.position();
    // An interface object's rectangle lies around its pivot, so local (0, 0) is where it shows.
    const engine::Vec2 screen = engine::ui::LocalToScreenOf(t.gameObject()).Apply({0, 0});
    const engine::Vec2 world = root->TransformPoint(rootRect->ScreenToLocal(screen));
    // The depth stays the object's own; the conversion covers x and y only.
    return {world.x, world.y, t.position().z};
}

void StartGemSplash(engine::Component& screen, engine::RoutineId& flight,
                    const engine::Handle<engine::ui::Text>& text,
                    const std::vector<engine::Handle<EffectCoin>>& pool,
                    const engine::Handle<engine::GameObject>& end, int32_t gem, float spreadMetres) {
    const Database* db = Manager::database.get();
    const double balance = db ? db->Gem() : 0;
    // The gems are expected to be in the balance already, so the count starts below it: a balance
    // of 120 after a gift of 20 runs from 100 to 120.
    StartCount(text, balance - gem, balance);
    const float spread = spreadMetres * kCanvasUnitsPerMetre;
    // An earlier flight still launching would take sprites from the same pool, so it is stopped
    // before the new one starts, and flight then holds the new routine.
    screen.StopCoroutine(flight);
    flight = screen.StartCoroutine(SendPool(pool,
                                            {[] {
                                                 return engine::Vec3{0, 0, 0};
                                             },
                                             {spread, spread},
                                             false},
                                            end));
}

// The pool, the plan and the target handle are taken by value, because the routine keeps using
// them across its waits after the caller has returned.
engine::Routine SendPool(std::vector<engine::Handle<EffectCoin>> pool, FlightPlan plan,
                         engine::Handle<engine::GameObject> end) {
    for (const engine::Handle<EffectCoin>& coin : pool) {
        // Skipped sprites cost no launch interval, so gaps in the pool do not delay the rest.
        if (!coin || !plan.start) continue;
        const Vec3 start = plan.start();
        const float dx = engine::Random::Range(-plan.spread.x, plan.spread.x);
        const float dy = engine::Random::Range(-plan.spread.y, plan.spread.y);
        // The midpoint scatters around the start: with a spread of (50, 20) it lies up to 50 to
        // either side and up to 20 above or below.
        const Vec3 mid{start.x + dx, start.y + dy, start.z};
        // Placed before SetUp, because the tween starts from wherever the sprite is at that
        // moment.
        coin->transform().SetPosition(start);
        // Tested for each sprite, since the target may disappear between two launches.
        if (end) {
            if (plan.inGame)
                coin->SetUpInGame(mid, *end);
            else
                coin->SetUp(mid, *end);
        } else {
            // No icon in this scene: the sprite still shows the reward and ends where it turned.
            if (plan.inGame)
                coin->SetUpInGame(mid, mid);
            else
                coin->SetUp(mid, mid);
        }
        co_await engine::Seconds(kFlightInterval);
    }
}

// Counts up when the text has an EffectUpScore beside it and otherwise writes the final value at
// once.
void StartCount(const engine::Handle<engine::ui::Text>& text, double from, double to) {
    if (!text) return;
    if (auto* counter = text->gameObject().GetComponent<EffectUpScore>()) {
        // StartEffect takes the target first and the starting value second, the reverse of this
        // function's order.
        counter->StartEffect(to, from);
        return;
    }
    text->text = std::to_string(static_cast<long long>(RoundEven(to)));
}

void SetCounterText(const engine::Handle<engine::ui::Text>& text, int64_t value) {
    if (!text) return;
    // A running count would overwrite the value on its next fixed step. Stop also writes that
    // count's own target, so the new value has to be set after it.
    if (auto* counter = text->gameObject().GetComponent<EffectUpScore>()) counter->Stop();
    text->text = std::to_string(value);
}

// The sound plays even when there is no icon to scale.
void PunchIcon(const engine::Handle<engine::GameObject>& icon) {
    SoundManager::Instance().PlaySoundCoin();
    if (!icon) return;
    // A punch under way gives way to the new one, which starts from the present scale.
    engine::Tween::KillTweensOf(icon->transform());
    // The callback keeps its own copy of the handle, since the caller's reference may be gone when
    // the first half ends. The icon grows to 1.2 and returns to 1.0 in 0.1 s altogether.
    engine::Handle<engine::GameObject> h = icon;
    engine::Tween::Scale(icon->transform(), 1.2f, 0.05f).OnComplete([h] {
        if (h) engine::Tween::Scale(h->transform(), 1.0f, 0.05f);
    });
}

}  // namespace screens

// ---- EffectCoin ----

void EffectCoin::SetUp(Vec3 posEnd) {
    engine::Tween::KillTweensOf(transform());
    gameObject().SetActive(true);
    flying_ = true;
    engine::Handle<EffectCoin> self(this);
    engine::Tween::Move(transform(), posEnd, kStraightSeconds).OnComplete([self] {
        if (self) self->Arrive(Punch::None);
    });
}

namespace {

// The place of `end`, read when asked; where it was first seen once it is gone.
std::function<Vec3()> PlaceOf(engine::GameObject& end) {
    engine::Handle<engine::GameObject> target(&end);
    // Taken at launch, so a target destroyed during the first leg still leaves the sprite a place
    // to fly to.
    const Vec3 fallback = screens::EffectPoint(end.transform());
    return [target, fallback] { return target ? screens::EffectPoint(target->transform()) : fallback; };
}

std::function<Vec3()> Fixed(Vec3 p) {
    return [p] { return p; };
}

}  // namespace

void EffectCoin::SetUp(Vec3 posMid, Vec3 posEnd) {
    Fly(posMid, Fixed(posEnd), Punch::Menu);
}
void EffectCoin::SetUpInGame(Vec3 posMid, Vec3 posEnd) {
    Fly(posMid, Fixed(posEnd), Punch::InGame);
}
void EffectCoin::SetUp(Vec3 posMid, engine::GameObject& end) {
    Fly(posMid, PlaceOf(end), Punch::Menu);
}
void EffectCoin::SetUpInGame(Vec3 posMid, engine::GameObject& end) {
    Fly(posMid, PlaceOf(end), Punch::InGame);
}

// Flies in two legs chained by their completion callbacks. Killing the old tweens first also keeps
// an earlier flight from pulling this sprite elsewhere or arriving in the middle of this one.
void EffectCoin::Fly(Vec3 posMid, std::function<Vec3()> end, Punch punch) {
    // A sprite still flying from an earlier reward starts over from where it has just been placed.
    engine::Tween::KillTweensOf(transform());
    gameObject().SetActive(true);
    flying_ = true;
    engine::Handle<EffectCoin> self(this);
    engine::Tween::Move(transform(), posMid, kToMidSeconds).OnComplete([self, end = std::move(end), punch] {
        if (!self) return;
        // The end is asked for here, at the turn, so a target that moved during the first leg is
        // still met; movement during the second leg is not followed.
        engine::Tween::Move(self->transform(), end(), kToEndSeconds).OnComplete([self, punch] {
            if (self) self->Arrive(punch);
        });
    });
}

// Ends the flight and makes the sprite inactive for its next use. The icon is punched only if the
// matching scene is still open, so a sprite landing after a scene change reaches no manager.
void EffectCoin::Arrive(Punch punch) {
    flying_ = false;
    ++arrivals_;
    gameObject().SetActive(false);
    if (punch == Punch::Menu) {
        if (UIMenuManager* menu = OpenSceneManager<UIMenuManager>("Menu1")) {
            if (isGem)
                menu->ScaleIconGem();
            else
                menu->ScaleIconCoin();
        }
    } else if (punch == Punch::InGame) {
        if (UIGamePlayManager* ui = OpenSceneManager<UIGamePlayManager>("GamePlay")) ui->ScaleIconCoin();
    }
}

// ---- EffectUpScore ----

void EffectUpScore::Init() {
    if (init_) return;
    init_ = true;
    timeHalfEffect = timeEffect / 2;
    auto* text = gameObject().GetComponent<engine::ui::Text>();
    myText = text;
    if (!text) return;
    oldColor = text->color;
    oldSize = static_cast<float>(text->fontSize);
}

// A count started before the text's first frame (its panel has just been activated) must already know the
// text's own colour and size, or it would end on the defaults.
void EffectUpScore::Start() {
    Init();
}

void EffectUpScore::StartEffect(double score) {
    StartEffect(score, 0);
}

// Prepares the steps that FixedUpdate then applies. From 100 to 150 with timeEffect 10, stepScore
// is 5; timeHalfEffect is then 5, so an addSizeFont of 10 gives a stepSize of 2.
void EffectUpScore::StartEffect(double score, double currentScore) {
    Init();
    if (mesEffect) Restore();  // the new pulse starts from the text's own look
    scoreNew = score;
    scoreRun = currentScore;
    // A table's step count below 1 counts in one step rather than dividing by zero.
    stepScore = (score - currentScore) / static_cast<double>(timeEffect > 0 ? timeEffect : 1);
    if (timeHalfEffect > 0) {
        const auto half = static_cast<float>(timeHalfEffect);
        stepColor = Div(Sub(colorEffect, oldColor), half);
        stepSize = static_cast<float>(addSizeFont) / half;
    } else {
        stepColor = {0, 0, 0, 0};
        stepSize = 0;
    }
    runTime = 0;
    runUp = true;
    mesEffect = true;
}

// Ends a running count early on its target value and the text's own look; with no count running it
// leaves the text alone.
void EffectUpScore::Stop() {
    if (!mesEffect) return;
    mesEffect = false;
    Show(scoreNew);
    Restore();
}

// Advances the number on each fixed step while the pulse goes through two phases of timeHalfEffect
// steps: toward colorEffect and the larger font, then back.
void EffectUpScore::FixedUpdate() {
    if (!mesEffect) return;
    engine::ui::Text* text = myText.Get();
    scoreRun += stepScore;
    Show(scoreRun);
    if (runTime < timeHalfEffect) {
        ++runTime;
        if (text) {
            const float size = static_cast<float>(text->fontSize);
            text->color = runUp ? Add(text->color, stepColor) : Sub(text->color, stepColor);
            text->fontSize = static_cast<int>(RoundEven(runUp ? size + stepSize : size - stepSize));
        }
    } else if (runUp) {
        // The turning step changes neither colour nor size; it resets the step counter for the way
        // back.
        runTime = 0;
        runUp = false;
    } else {
        mesEffect = false;
        // Writes the exact target, so fractions gathered in scoreRun cannot show in the final
        // number.
        Show(scoreNew);
        Restore();
    }
}

void EffectUpScore::Show(double value) {
    if (engine::ui::Text* text = myText.Get())
        text->text = std::to_string(static_cast<long long>(RoundEven(value)));
}

// Sets the recorded look outright instead of relying on the steps back, because font sizes are
// whole numbers and rounding at each step can leave them slightly off.
void EffectUpScore::Restore() {
    engine::ui::Text* text = myText.Get();
    if (!text) return;
    text->color = oldColor;
    text->fontSize = static_cast<int>(RoundEven(oldSize));
}

// ---- Shining ----

void Shining::OnEnable() {
    routine_ = StartCoroutine(Sweep());
}

// Sweep never ends by itself on an object with a graphic, so it is stopped here; otherwise the
// next OnEnable would add a second sweep writing the same values.
void Shining::OnDisable() {
    if (routine_) StopCoroutine(routine_);
    routine_ = {};
}

// An Image takes precedence; the sprite renderer is used when the object has none.
void Shining::SetFloat(const char* name, float value) {
    if (auto* image = gameObject().GetComponent<engine::ui::Image>())
        image->SetFloat(name, value);
    else if (auto* sprite = gameObject().GetComponent<engine::SpriteRenderer>())
        sprite->SetFloat(name, value);
}

engine::Routine Shining::Sweep() {
    // With neither kind of graphic there is nothing to shine, so the routine ends instead of
    // looping for no effect.
    if (!gameObject().GetComponent<engine::ui::Image>() &&
        !gameObject().GetComponent<engine::SpriteRenderer>())
        co_return;
    for (;;) {
        SetFloat("_Width", width);
        float t = 0;
        while (t <= shiningTime) {
            t += engine::Time::deltaTime();
            // A sweep of no length (or a negative one from the scene) shows the band at its end.
            SetFloat("_TimeController", shiningTime > 0 ? engine::Clamp01(t / shiningTime) : 1.0f);
            co_await engine::NextFrame();
        }
        co_await engine::Seconds(kPauseSeconds);
        SetFloat("_Width", 0);
    }
}

// ---- PetMenuMove ----

void PetMenuMove::Start() {
    // The starting place serves as the first previous target, so its signs decide which way the
    // pet sets off.
    posEnd = transform().localPosition();
    Move();
}

// Picks the side opposite the previous target in x and z, so the pet keeps crossing the middle.
// From x = 1.4 the next x lies between -1.5 and -1.0; from there it lies between 1.0 and 2.0. Zero
// counts as not positive, and y is free of the previous value.
Vec3 PetMenuMove::NextTarget(Vec3 previous) {
    const float x = previous.x > 0 ? engine::Random::Range(-1.5f, -1.0f) : engine::Random::Range(1.0f, 2.0f);
    const float y = engine::Random::Range(-2.0f, 2.0f);
    const float z = previous.z > 0 ? engine::Random::Range(-0.5f, 0.0f) : engine::Random::Range(0.0f, 0.5f);
    return {x, y, z};
}

// Each finished move starts the next, so the wandering goes on until the object is gone and its
// handle tests empty.
void PetMenuMove::Move() {
    posEnd = NextTarget(posEnd);
    engine::Handle<PetMenuMove> self(this);
    engine::Tween::LocalMove(transform(), posEnd, timeMove).OnComplete([self] {
        if (self) self->Move();
    });
}
