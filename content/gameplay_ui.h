#pragma once
// The in-game interface of the duel scene: the top bar, the control-version choice, the pause popup and the
// end-of-match panel, bound to the scene's UIGamePlayManager. The buttons carry the object names tests press.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class UIGamePlayManager;

namespace content {

// Builds the panels on a canvas of their own above the duel's, and binds them and their buttons to `ui`.
// `leftFighter` (may be null) holds the left side's PlayerDirection, which re-reads the control choice.
void BuildGamePlayUi(engine::Scene& scene, UIGamePlayManager& ui, engine::GameObject* leftFighter);

}  // namespace content
