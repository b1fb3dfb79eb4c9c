#pragma once
// The duel's scene builders of content/: the duel scene "GamePlay" and the persistent objects of the first
// scene that the duel relies on (the match set-up carrier and the advert holder).

namespace engine {
class GameObject;
class Scene;
class Sprite;
}  // namespace engine

namespace content {

// The first scene's "GameManager" object (the carrier, with its hidden consent panel) and "AdManager1".
// The consent panel sits under the carrier so that it outlives the first scene with it.
engine::GameObject* BuildDuelCarriers(engine::Scene& scene);

// The duel scene "GamePlay": the set-up, the camera with its backgrounds and sky, the arena limits, both
// fighters, the health bars, the score and countdown texts and the in-game interface.
void BuildGamePlayScene(engine::Scene& scene);

// Where the fighters stand at the start of a round (the feet, metres); every arena has ground below.
inline constexpr float kFighterStartX = 5;
inline constexpr float kArenaGroundTop = -3;

// The background pictures of the duel camera, by background number 0..4 (registered once per run).
const engine::Sprite* DuelBackground(int number);

}  // namespace content
