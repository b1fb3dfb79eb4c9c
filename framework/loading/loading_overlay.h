#pragma once
// Builds a scene's LoadingAnim object: an overlay canvas above the scene's own screens holding the loading
// overlay (two fighters facing each other, "LOADING..."), the quick-match search overlay (the player's side,
// "VS", the opponent's side and a back button "ButtonBackMenu") and the after-advert notice, all hidden. The
// animator states are short fades and slides in unscaled time.

namespace engine {
class Scene;
}
class LoadingAnim;

LoadingAnim* BuildLoadingOverlay(engine::Scene& scene);
