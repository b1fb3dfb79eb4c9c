#pragma once
// barre: a fighter's health bar. `Hp` is the fighter's health, 1 full and 0 empty; hits, burns, pets, wings
// and pickups write it. Every physics step the bar draws itself (shrinking toward its left end), shows its
// two labels for 100 steps after each change, drips blood below half health, and when `Hp` reaches 0 it ends
// the round once: in a duel it credits the winner and hands the round to the manager's round flow; in
// survival it records the best score and opens the revival offer. The survival bar also shows the run's
// score, which it keeps in `TimeRecord`.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class GameManager;
namespace engine {
class GameObject;
class ParticleSystem;
class SpriteRenderer;
namespace ui {
class Text;
}
}  // namespace engine

class barre final : public engine::Component {
public:
    // Fields in the game's order ("scene" = set by the scene builder).
    float Hp = 1;
    float HpMemo = 1;                               // Hp as of the previous step
    float HeightBarre = 1;                          // the bar's y scale at creation
    engine::Handle<engine::GameObject> EndMessage;  // found at creation; not otherwise used
    bool STOP = false;                              // the end of this bar has been handled
    int32_t timeToReset =
        1;                  // 200 after a duel end, 0 after a survival end, then down to 1; nothing reads it
    int32_t chanceAds = 0;  // not used
    engine::Handle<engine::ui::Text> score;      // scene: the survival score text
    engine::Handle<engine::ui::Text> highScore;  // not used
    float TimeRecord = 0;                        // survival score: enemies defeated plus their bonuses
    bool SurvivalModeOff = true;                 // scene: set on the bars of duels, clear on a survival bar
    engine::Handle<barre> AutreJoueurVie;        // scene: the other fighter's bar
    bool playerOne = false;        // scene: set on the bar whose emptying is a win for player one
    int32_t TimeDisappeair = 100;  // steps left of showing the labels
    engine::Handle<engine::SpriteRenderer> TexteVert, TexteRouge;  // scene: the two labels
    engine::Handle<GameManager> OptionPlay;
    bool RewardActif = false;    // not used
    bool RewardDisplay = false;  // set by the survival revival: revive every bar at the next step
    engine::Handle<engine::GameObject> survivalSystem;  // not used
    bool showBloodDripping = false;
    engine::Handle<engine::GameObject> bloodDripping;                 // scene
    std::vector<engine::Handle<engine::ParticleSystem>> effectBlood;  // scene: the first two are used

    static constexpr const char* kKeyHighScore = "HighScore";  // float: the best survival score

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

    // A blood splash at `pos` (world metres).
    void CallEffectBlood(engine::Vec2 pos);
    // Replay by touch: `pos` is a screen point (pixels); a touch on the collider "Replay Survival" while
    // this bar is empty reloads the active scene.
    void finPartie(engine::Vec3 pos);
    void OnReplayClick() {}
    // A capped heal: nothing on an empty bar; never past full.
    void Healing(float heal);

    // The best-score bookkeeping of a survival finish with score `s`: the stored best and, for a logged-in
    // player, the leaderboard post of its whole part. Returns whether `s` was a new best.
    static bool RecordSurvivalScore(float s);

private:
    void SurvivalFinish(float s);
    void EmptyBar();
    static void FreezeHead(const char* name);
    static void DisableKillZones();
};
