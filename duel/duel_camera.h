#pragma once
// The duel cameras. `cameraDualJoystick` keeps both fighters in view: every frame it eases toward a point
// between them (weighted toward player one in one-player duels) and widens or narrows its orthographic view
// with their distance, scaling the background with the view; in one-player survival it only follows player
// one. At the end of a match the in-game interface calls ZoomCamera to turn it to the winner. `camerafollow`
// trails one object and `suiveur` trails a fighter's head, both every physics step.
//
// The follow closes a share of the gap each second (rate 3, or 10 in two-player survival), scaled by the
// frame time. A frame longer than 0.05 s counts as 0.05 s: at rate 10 a longer frame (a scene load, a stall)
// would overshoot the target, and past 0.2 s the follow would swing further away every frame.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/tween.h"

class GameManager;
namespace engine {
class Camera;
class GameObject;
class Sprite;
class SpriteRenderer;
}  // namespace engine

// Which of the four follow rules applies, from the carrier's flags.
enum class DuelCameraMode { SurvivalOnePlayer, SurvivalTwoPlayers, DuelOnePlayer, DuelTwoPlayers };
DuelCameraMode CameraModeOf(bool survival, bool twoPlayerSurvival, bool onePlayer);

// The point the camera moves toward and its horizontal rate (shares of the gap per second).
struct CameraTarget {
    engine::Vec2 point;
    float rateX = 3;
};
CameraTarget CameraTargetFor(DuelCameraMode mode, engine::Vec2 j1, engine::Vec2 j2);

// The orthographic size for the fighters `distance` metres apart; `current` is kept in one-player survival,
// and two-player survival never goes below `twoPlayerFocus`. At 16.9 m apart the view is 11.69 m high above
// and below its centre.
float CameraSizeFor(DuelCameraMode mode, float distance, float current, float twoPlayerFocus);

// The longest frame the follow integrates at once, seconds.
constexpr float kCameraMaxFrame = 0.05f;

class cameraDualJoystick final : public engine::Component {
public:
    // Scene values.
    float zoomOthor = 6;                                 // orthographic size at the end-of-match zoom
    float timeZoom = 1;                                  // seconds of that zoom
    engine::Handle<engine::GameObject> player, enemy;    // zoom targets of a won and of a lost match
    float xMofify = 0, yMofify = 0;                      // offset added to the zoom target
    engine::Handle<engine::GameObject> Joueur, Joueur2;  // player one's and player two's tracked bodies
    float delay = 0;                                     // horizontal lead added to the target point, metres
    float tailleCamera = 11.69f;  // current orthographic size; the scene value is the starting size
    engine::Handle<engine::Camera> cam;
    float TwoPlayerFocusValue = 8;              // smallest size in two-player survival
    engine::Handle<engine::GameObject> BG;      // the background sprite object
    std::vector<const engine::Sprite*> listBG;  // background pictures by number

    // Working values.
    engine::Handle<GameManager> SkinChoose;
    float xpos = 0, ypos = 0;
    float sizeBG = 1;
    float ratioBG = 1;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    // End-of-match zoom onto the winner: `player` in survival or on a win, else `enemy`.
    void ZoomCamera(bool isPlayerWin);
    // The background becomes listBG[number]; an unknown number is logged and leaves it as it is.
    void ChangeBG(int number);
    void HideBG();

    // One follow update over `dt` seconds (LateUpdate calls it with the frame time).
    void Follow(float dt);

private:
    void Bind();
    engine::Tween zoomSize_, zoomMove_;
    bool bound_ = false;
    bool zooming_ = false;
};

// A camera (or any object) that trails one object every physics step, with a horizontal lead.
class camerafollow final : public engine::Component {
public:
    engine::Handle<engine::GameObject> Joueur;
    float xpos = 0, ypos = 0;
    float delay = 0;
    void FixedUpdate() override;
};

// An object that trails a fighter's head every physics step, with a vertical lead.
class suiveur final : public engine::Component {
public:
    engine::Handle<engine::GameObject> Joueur;
    float xpos = 0, ypos = 0;
    float delay = 0;
    float speed = 3;       // share of the gap closed per second
    bool Player1 = false;  // follows player two's head ("Tete (3)")
    bool prefDev = false;  // keep the Joueur set on the scene object
    void Start() override;
    void FixedUpdate() override;
};
