// The best-of-three round flow of Manager. A story, quick or two-player match is the best of three rounds,
// each played in a freshly loaded "GamePlay"; survival rounds are waves inside one duel scene and end here
// only as a state change. The timed steps run on the persistent manager, so they outlive the duel scene;
// each acts only while the duel scene it was started in is still the open one.

#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/constant.h"
#include "framework/interface_lookup.h"
#include "framework/manager.h"
#include "framework/match_carrier.h"
#include "framework/round_interface.h"
#include "services/ads/ad_manager1.h"

namespace {

constexpr const char* kMenuScene = "Menu1";
constexpr float kNextRoundWait = 2.0f;     // seconds between a round's end and the next round's load
constexpr float kTutorialMenuWait = 2.5f;  // seconds between the tutorial's round end and the menu
constexpr float kEndCameraWait = 2.0f;     // seconds between the deciding round's end and the camera turn
constexpr float kEndScreenWait = 1.5f;     // seconds between the camera turn and the end screen

// The remote-configuration key "ios": its built-in default, 0, until the remote configuration is wired.
int RemoteIosKey() {
    return 0;
}

// The duel scene's interface, or null (logged) in a scene that has none, such as a sandbox duel: asking the
// singleton there would create a persistent interface that shadows every later duel scene's own.
RoundInterface* DuelInterface() {
    if (RoundInterface* ui = InterfaceLookup<RoundInterface>::Find()) return ui;
    engine::log::Warn("round flow: no in-game interface in \"" + engine::ActiveScene().name() + "\"");
    return nullptr;
}

}  // namespace

bool Manager::SceneToken::StillOpen() const {
    if (!engine::Engine::HasCurrent() || engine::ActiveScene().name() != name) return false;
    // Same name, and the scene the step was started in: its anchor object is still alive.
    return static_cast<bool>(anchor);
}

Manager::SceneToken Manager::CurrentSceneToken() {
    SceneToken token;
    engine::Scene& scene = engine::ActiveScene();
    token.name = scene.name();
    for (const auto& o : scene.objects())
        if (!o->IsDestroyed()) {
            token.anchor = o.get();
            break;
        }
    return token;
}

void Manager::EndStoryMode(bool isPlayerWin) {
    if (gameState != GameState::Playing) return;  // the round has been reported already
    gameState = GameState::EndGame;
    if (gameMode == GameMode::Survival || static_cast<int>(gameMode) > static_cast<int>(GameMode::TwoPlayer))
        return;
    if (gameMode == GameMode::Story && !isPlayerWin && enemyBo == 1 && !isRevivalStoryOnce) {
        // This loss would end the match: the story offers its one revival first. The offer runs on the duel
        // scene's interface, so it ends with that scene; it counts the round only when declined.
        if (RoundInterface* ui = DuelInterface()) ui->OpenStoryRevival();
        return;
    }
    ActionWhenEndRound(isPlayerWin);
}

void Manager::ActionWhenEndRound(bool isPlayerWin) {
    curBo += 1;
    if (isPlayerWin)
        playerBo += 1;
    else
        enemyBo += 1;

    if (playerBo >= 2 || enemyBo >= 2) {
        if (isTryWeapon) {
            // The tried weapon is handed back: the next match starts with the saved one.
            isTryWeapon = false;
            if (MatchCarrier* carrier = MatchCarrier::current.Get(); carrier && database)
                carrier->SetWeaponB(database->idWeaponGameplay);
        }
        if (isTryCharacer) isTryCharacer = false;
        // A revival that was asked for but never paid must not hand its health to the next story match.
        cacheHpEnemyRevival = 0;
        StartCoroutine(ShowPopUpWinAfter());
        if (gameMode == GameMode::Story && playerBo >= 2) WinStory();
    } else if (database && database->isFirstTut) {
        StartCoroutine(LoadScene(kGamePlayScene, kNextRoundWait));
    } else {
        // The one-round tutorial duel goes back to the menu, win or lose.
        menuToken_ = CurrentSceneToken();
        Method("LoadMenu", [this] { LoadMenu(); });
        Invoke("LoadMenu", kTutorialMenuWait);
    }

    if (RoundInterface* ui = DuelInterface()) {
        ui->CaculateTotalCoinReward(isPlayerWin);
        ui->ShowTextWinLose(isPlayerWin);
        if (MatchDecided()) ui->PayMatchReward();
    }
}

engine::Routine Manager::LoadScene(std::string sceneName, float timeWait) {
    const SceneToken duel = CurrentSceneToken();
    co_await engine::Seconds(timeWait);
    if (duel.name != kGamePlayScene || !duel.StillOpen()) co_return;  // the player has gone home meanwhile
    if (database && database->isFirstTut) {
        if (AdManager1* ads = AdManager1::instance.Get())
            ads->ShowAdUnit2(Constant::FORCEADS_END_ROUND, false);
        else
            engine::log::Info("no advert manager: the end-of-round interstitial is skipped");
    }
    engine::LoadScene(sceneName);
}

void Manager::LoadMenu() {
    isTryWeapon = false;
    // Only from the tutorial's own duel: a player already home, or already in another duel, stays there.
    if (!menuToken_.StillOpen()) return;
    engine::LoadScene(kMenuScene);
}

void Manager::ResetStory() {
    curBo = 0;
    playerBo = 0;
    enemyBo = 0;
    totalCurCoinReward = 0;
    isRevivalStoryOnce = false;
    // Left over from an abandoned revival, these would hand the old enemy's health or arena to the new match.
    cacheHpEnemyRevival = 0;
    isCacheMap = false;
}

void Manager::RandomIdEnemy() {
    const auto& ids = setting.listIdCharacter;
    if (ids.empty()) {
        engine::log::Warn("RandomIdEnemy: no character ids; the opponent keeps \"" + idCurEnemyStory + "\"");
        return;
    }
    idCurEnemyStory = ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
    if (RemoteIosKey() == 0 && isIos) idCurEnemyStory = "char_default";
}

engine::Routine Manager::ShowPopUpWinAfter() {
    const SceneToken duel = CurrentSceneToken();
    co_await engine::Seconds(kEndCameraWait);
    if (duel.name != kGamePlayScene || !duel.StillOpen()) co_return;
    if (RoundInterface* ui = DuelInterface()) ui->ProcessCameraEndGame(playerBo >= 2);
    co_await engine::Seconds(kEndScreenWait);
    // The end screen belongs to the duel scene: a player who left during the camera turn gets none.
    if (!duel.StillOpen()) co_return;
    if (RoundInterface* ui = DuelInterface()) {
        if (gameMode == GameMode::TwoPlayer)
            ui->ShowEndGameMultiplayerMode(playerBo >= 2);
        else
            ui->ShowEndGameStoryMode(playerBo >= 2);
    }
}
