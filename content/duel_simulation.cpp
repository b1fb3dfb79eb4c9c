#include "content/duel_simulation.h"

#include "duel/barre.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "duel/weapon_activation.h"
#include "duel/weapon_catalog.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "framework/manager.h"
#include "screens/gameplay/ui_gameplay_manager.h"

namespace content {

namespace {

// Three rounds with their 2 s reloads, the 3.5 s to the end of the match and the carrier's transition;
// a match far beyond that went wrong.
int64_t MatchFrameLimit(const SimulationSettings& s) {
    return 3 * (s.roundStepLimit + 200) + 1000;
}

// The left fighter's computer control takes its own level: it took the carrier's (the right side's)
// when it woke.
void SetLeftLevel(int level) {
    engine::GameObject* hand = engine::FindObject(duel::name::kLeftHand);
    PlayerDirection* pd = hand ? hand->GetComponent<PlayerDirection>() : nullptr;
    if (!pd || !pd->AI) return;
    const AiWeights w = AiWeights::ForLevel(level);
    pd->Level = level;
    pd->R_Cherche = w.R_Cherche;
    pd->R_Random = w.R_Random;
    pd->R_Shield = w.R_Shield;
    pd->R_Jump = w.R_Jump;
    pd->R_Ability = w.R_Ability;
    pd->R_Rienfaire = w.R_Rienfaire;
}

int DrawComputerWeapon() {
    return DrawInclusive(1, duel::kComputerWeaponIdCount);
}

float BarHealth(const char* barName) {
    engine::GameObject* go = engine::FindObject(barName);
    barre* bar = go ? go->GetComponent<barre>() : nullptr;
    return bar ? bar->Hp : 0;
}

}  // namespace

std::vector<SimulatedMatch> SimulateMatches(engine::Engine& engine, const SimulationSettings& settings,
                                            const std::function<void(const SimulatedRound&)>& onRound,
                                            const std::function<void(const SimulatedMatch&)>& onMatch) {
    std::vector<SimulatedMatch> results;
    Manager* manager = engine::FindObjectOfType<Manager>();
    GameManager* carrier = GameManager::instance.Get();
    if (!manager || !carrier) {
        engine::log::Error("simulation: the first scene holds no manager or no carrier");
        return results;
    }
    if (!Manager::database) engine.RunFrame();  // the manager's start-up builds or reads the record
    if (!Manager::database) {
        engine::log::Error("simulation: the manager has no saved record");
        return results;
    }
    // The simulated player has finished the tutorial, so every round is a full best-of-three round.
    Manager::database->isFirstTut = true;

    const bool aiWasOn = PlayerDirection::AiForPlayerOne;
    PlayerDirection::AiForPlayerOne = true;
    const int32_t carrierLeftWas = carrier->weaponB;
    engine::Handle<UIGamePlayManager> ui;
    const size_t hook = engine.sceneLoaded.size();
    engine.sceneLoaded.push_back([&](engine::Scene& s) {
        if (s.name() != "GamePlay") return;
        SetLeftLevel(settings.aiLeft);
        ui = s.FindObjectOfType<UIGamePlayManager>();
    });

    for (int m = 1; m <= settings.matches; ++m) {
        SimulatedMatch match;
        match.match = m;
        manager->gameMode = GameMode::QuickPlay;
        manager->ResetStory();
        manager->RandomIdEnemy();
        // Both weapons as the computer opponent draws its own, so neither side is favoured by its kit.
        match.leftWeapon = settings.weaponLeft > 0 ? settings.weaponLeft : DrawComputerWeapon();
        match.rightWeapon = settings.weaponRight > 0 ? settings.weaponRight : DrawComputerWeapon();
        carrier->weaponB = match.leftWeapon;
        weaponChoose::simulatedRightId = match.rightWeapon;
        carrier->AiLevel = settings.aiRight;
        carrier->map = GameManager::kRandomMap;
        ui.Reset();
        carrier->OnSinglePlayClick();

        int64_t roundStart = -1;
        int killRoundsBefore = 0;
        for (int64_t frame = 0; frame < MatchFrameLimit(settings) && !match.finished; ++frame) {
            engine.RunFrame();
            if (!ui) continue;  // still in the transition to this match's first round
            const int64_t step = engine::Time::fixedStepCount();
            if (manager->gameState == GameState::CountDown) roundStart = -1;
            if (roundStart < 0 && manager->gameState == GameState::Playing) {
                roundStart = step;
                killRoundsBefore = carrier->nombreParty;
            }
            const int counted = match.leftRounds + match.rightRounds;
            const char* cause = nullptr;
            if (manager->curBo != counted) {
                cause = carrier->nombreParty > killRoundsBefore ? "kill zone" : "health";
            } else if (roundStart >= 0 && manager->gameState == GameState::Playing &&
                       step - roundStart >= settings.roundStepLimit) {
                // A stalemate: the side with more health left takes the round, through the round flow.
                manager->EndStoryMode(BarHealth("BarreGauche") >= BarHealth("BarreDroite"));
                cause = "time limit";
            }
            if (cause) {
                SimulatedRound r;
                r.match = m;
                r.round = manager->curBo;
                r.leftWon = manager->playerBo > match.leftRounds;
                r.steps = roundStart >= 0 ? step - roundStart : 0;
                r.cause = cause;
                r.map = manager->idMap;
                match.leftRounds = manager->playerBo;
                match.rightRounds = manager->enemyBo;
                match.rounds.push_back(r);
                if (onRound) onRound(r);
                roundStart = -1;
            }
            if (ui->endScreenShown != 0) match.finished = true;
        }
        results.push_back(match);
        if (onMatch) onMatch(match);
        if (!match.finished) break;
    }

    engine.sceneLoaded.erase(engine.sceneLoaded.begin() + static_cast<std::ptrdiff_t>(hook));
    PlayerDirection::AiForPlayerOne = aiWasOn;
    weaponChoose::simulatedRightId = 0;
    if (GameManager* c = GameManager::instance.Get()) c->weaponB = carrierLeftWas;
    return results;
}

}  // namespace content
