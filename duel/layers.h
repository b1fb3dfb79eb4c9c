#pragma once
// The physics layers, tags and fixed object names the whole game relies on. Scenes, prefabs and every
// subsystem use these constants rather than spelling numbers and names again; the collision matrix that
// goes with the layers is registered by RegisterDuelLayers (the scene builders call it first).
//
// Layer matrix (x = the two layers collide; a blank never touches):
//
//              8   9  10  11  12  13  16  18  19  20
//   8 LBody    .   .   x   x   x   x   x   .   x   .
//   9 LWeap    .   .   x   x   x   .   x   .   x   .
//  10 Ground   x   x   .   x   x   .   .   x   x   x
//  11 RBody    x   x   x   .   .   x   x   x   .   .
//  12 RWeap    x   x   x   .   .   .   x   x   .   .
//  13 Kill     x   .   .   x   .   .   .   x   x   x
//  16 Hook     x   x   .   x   x   .   .   x   x   x
//  18 LBoot    .   .   x   x   x   x   x   .   x   .
//  19 RBoot    x   x   x   .   .   x   x   x   .   .
//  20 Ghost    .   .   x   .   .   x   x   .   .   .
//
// Why: a fighter's own parts never touch each other (the hinges hold the ragdoll together; self contacts
// would jitter it and feed the ghost counter of the body parts), and a side's weapons never touch its own
// body, so a weapon can never cost its own fighter health even without its side filter. Bodies of the two
// sides push each other, and weapons hit the other side's bodies and clash with its weapons. Ghost parts keep
// standing on the ground but nothing else reaches them. Kill zones see every body, boot and ghost part, and
// no weapon (a blade dipping into a pit ends nothing). Layers not in the table (0 "Default", UI) collide with
// everything, as the engine's default.

namespace duel {

// ---- layers (0..31) ----
inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerLeftBody =
    8;  // body parts of the left fighter (player one); both humans in two-player survival
inline constexpr int kLayerLeftWeapon = 9;  // the left fighter's weapons and the effectors they carry
inline constexpr int kLayerGround = 10;  // the arena's ground and props; ground objects carry the tag "sol"
inline constexpr int kLayerRightBody = 11;    // body parts of the right fighter and of survival enemies
inline constexpr int kLayerRightWeapon = 12;  // the right fighter's weapons and their effectors
inline constexpr int kLayerKillZone = 13;     // kill-zone colliders (triggers)
inline constexpr int kLayerHookSurface = 16;  // arena objects hooks cling to and laser beams react to
inline constexpr int kLayerLeftBoot = 18;     // the left fighter's boots; its axe during the axe special
inline constexpr int kLayerRightBoot = 19;    // the right fighter's boots; its axe during the axe special
inline constexpr int kLayerGhost = 20;        // briefly invincible body parts, ghost specials, bombs

struct LayerName {
    int layer;
    const char* name;
};
inline constexpr LayerName kLayerNames[] = {
    {kLayerDefault, "Default"},       {kLayerLeftBody, "LeftBody"},
    {kLayerLeftWeapon, "LeftWeapon"}, {kLayerGround, "Ground"},
    {kLayerRightBody, "RightBody"},   {kLayerRightWeapon, "RightWeapon"},
    {kLayerKillZone, "KillZone"},     {kLayerHookSurface, "HookSurface"},
    {kLayerLeftBoot, "LeftBoot"},     {kLayerRightBoot, "RightBoot"},
    {kLayerGhost, "Ghost"},
};

// True when the matrix above lets the two layers collide (symmetric). Layers outside the table collide with
// everything; numbers outside 0..31 collide with nothing.
bool LayersCollide(int a, int b);

// Registers the layer names and the collision matrix (project-wide physics settings). Scene builders call it
// before creating any collider; calling it again is harmless.
void RegisterDuelLayers();

// ---- tags ----
namespace tag {
inline constexpr const char* kWeapon = "arme";  // a weapon part: clashes, stuns torsos, shrinks a shield
inline constexpr const char* kHead = "tete";    // hit zone: a head
inline constexpr const char* kWeakPoint = "pointfaible";  // hit zone: the torso bodies (with the balance)
inline constexpr const char* kLimb = "membre";            // hit zone: a limb
inline constexpr const char* kGround = "sol";             // ground feet take off from
inline constexpr const char* kBouncy = "rebond";          // bouncy ground: feet bounce higher
inline constexpr const char* kWall = "mur";               // surfaces a hook sticks to
inline constexpr const char* kBlue = "blue";
inline constexpr const char* kRed = "red";
inline constexpr const char* kHome = "home";        // buttons of the older set-up menu: no duel object uses
inline constexpr const char* kPlayer1 = "Player1";  // these three, the carrier's touch dispatch acts on them
inline constexpr const char* kPlayer2 = "Player2";
}  // namespace tag

// ---- fixed object names found by name at run time ----
namespace name {
inline constexpr const char* kLeftFighter = "Perso";     // root of the left fighter
inline constexpr const char* kRightFighter = "Perso 2";  // root of the right fighter
inline constexpr const char* kLeftHead = "Tete";
inline constexpr const char* kRightHead = "Tete (3)";
inline constexpr const char* kLeftTorso = "Corps";  // the left fighter's two torso bodies
inline constexpr const char* kLeftTorso2 = "Corps 2";
inline constexpr const char* kRightTorso = "Corps d";  // the right fighter's two torso bodies
inline constexpr const char* kRightTorso2 = "Corps 2 d";
inline constexpr const char* kLeftHand = "bout";  // weapon hands carrying PlayerDirection
inline constexpr const char* kRightHand = "bout2";
inline constexpr const char* kGameManager = "GameManager";
inline constexpr const char* kSoundEffect = "SoundEffect";  // audio source of jumps and shields
inline constexpr const char* kMainCamera = "Main Camera";   // audio source of hit sounds
inline constexpr const char* kEndMessage = "EndMessage";
inline constexpr const char* kLeftJoystick = "Left Joystick";
inline constexpr const char* kRightJoystick = "Right Joystick";
inline constexpr const char* kSliceTeleportation = "Slice Teleportation";  // the knife's slice: never a body
inline constexpr const char* kKnockBackBlast = "explosion (2)";
inline constexpr const char* kKnockBackEffector = "RedKnockback2";
inline constexpr const char* kReplaySurvival = "Replay Survival";
// Further parts of the fighter prefab that weapons look up (the arm segments of the bow arm).
inline constexpr const char* kLeftForearm = "bras 2";
inline constexpr const char* kLeftHandBone = "main 2";
inline constexpr const char* kRightForearm = "bras 2 (3)";
inline constexpr const char* kRightHandBone = "main 2d";
}  // namespace name

// Which side a body or weapon layer belongs to: 0 left, 1 right, -1 neither.
int SideOfLayer(int layer);

}  // namespace duel
