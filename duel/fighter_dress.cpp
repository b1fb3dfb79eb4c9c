#include "duel/fighter_dress.h"

#include <algorithm>

#include "duel/layers.h"
#include "duel/pet_starter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "framework/manager.h"

namespace {

constexpr const char* kSheet = "characters";
constexpr const char* kDefaultCharacter = "char_default";
constexpr const char* kWonderWoman = "char_wonderwoman";

// Chances of a quick-match opponent's extras: a draw of 1..99 at or below this gives the wing, below the
// next the pet (15 matches in 99 for either).
constexpr int kOpponentWingChance = 15;
constexpr int kOpponentPetBelow = 16;
constexpr int kPetKinds = 6;
// The pet of the first-run tutorial match: entry 2 of the animation list (pet number 3).
constexpr int kTutorialPetEntry = 2;

int DrawWhole(int minInclusive, int maxInclusive) {
    return engine::Random::Range(minInclusive, maxInclusive + 1);
}

void SetActive(const engine::Handle<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

// ---- choices ----

std::string CharacterIdFor(const DressInput& in, bool left) {
    if (left) return (in.isTryCharacer && in.isTryCharacer1) ? in.idTempCharacter : in.idCharacter;
    if (in.mode != GameMode::TwoPlayer) return in.idCurEnemyStory;
    return (in.isTryCharacer && !in.isTryCharacer1) ? in.idTempCharacter : in.idCharacter2;
}

std::string SpriteIdFor(const DressInput& in, bool left) {
    if (in.remoteIos == 0 && in.isIos) return kDefaultCharacter;
    return CharacterIdFor(in, left);
}

// ---- ReSkinCharacter ----

std::vector<std::pair<engine::SpriteRenderer*, const char*>> ReSkinCharacter::PartRenderers() const {
    return {
        {sprHead.Get(), "_head"},    {than.Get(), "_body1"},      {than1.Get(), "_body2"},
        {tayphai.Get(), "_hand1"},   {taytrai.Get(), "_hand1"},   {taytrai1.Get(), "_hand2"},
        {tayphai1.Get(), "_hand2"},  {chanphai.Get(), "_foot1"},  {chantrai.Get(), "_foot1"},
        {chanphai1.Get(), "_foot2"}, {chantrai1.Get(), "_foot2"},
    };
}

void ReSkinCharacter::Start() {
    // A fighter built without its wings and pet gets the side's gear now (a later round's fresh scene
    // builds it again).
    if (listWings.empty() && !animPet &&
        engine::Engine::Current().HasPrefab(isB ? kGearPrefabLeft : kGearPrefabRight))
        engine::Instantiate(isB ? kGearPrefabLeft : kGearPrefabRight, &transform());
    Manager* manager = Manager::LiveInstance();
    DressInput& in = input_;
    if (manager) {
        in.mode = manager->gameMode;
        in.isTryCharacer = manager->isTryCharacer;
        in.isTryCharacer1 = manager->isTryCharacer1;
        in.idTempCharacter = manager->idTempCharacter;
        in.idCurEnemyStory = manager->idCurEnemyStory;
        in.isIos = manager->isIos;
    }
    if (Manager::database) {
        in.idCharacter = Manager::database->idCharacter;
        in.idCharacter2 = Manager::database->idCharacter2;
    }
    in.remoteIos = remoteIosValue ? remoteIosValue() : 0;
    characterId = CharacterIdFor(in, isB);
    spriteId = SpriteIdFor(in, isB);

    std::vector<std::string> ids = {spriteId};
    if (manager)
        ids.insert(ids.end(), manager->setting.listIdCharacter.begin(),
                   manager->setting.listIdCharacter.end());
    EnsureCharacterLooks(ids);
    const engine::SpriteSheet* atlas = charAtlas ? charAtlas : &engine::Sprites::Sheet(kSheet);
    // An id the sheet does not know (an empty or damaged saved id) is drawn as the default character rather
    // than leaving the body without sprites.
    std::string drawn = atlas->Has(spriteId + "_head") ? spriteId : kDefaultCharacter;
    // An absent id (a record's second player before anyone chose one) is expected; anything else is damage.
    if (drawn != spriteId && !spriteId.empty())
        engine::log::Warn("no look for character \"" + spriteId + "\"; drawing the default one");
    for (auto [renderer, suffix] : PartRenderers())
        if (renderer) renderer->sprite = atlas->GetSprite(drawn + suffix);
    SetActive(wonderHair, characterId == kWonderWoman);

    setupWing();
    SetupPet();
    SetupFxHotCharacter();
}

void ReSkinCharacter::ShowWing(int number) {
    wingNumber = number;
    for (size_t j = 1; j < listWings.size(); ++j) SetActive(listWings[j], static_cast<int>(j) == number);
}

void ReSkinCharacter::setupWing() {
    Manager* manager = Manager::LiveInstance();
    const Database* record = Manager::database.get();
    const GameMode mode = input_.mode;
    if (isB) {
        ShowWing(record ? record->idWing1 : 0);
        return;
    }
    if (mode == GameMode::TwoPlayer || mode == GameMode::Story) {
        ShowWing(record ? record->idWing2 : 0);
        return;
    }
    if (mode != GameMode::QuickPlay || !manager) return;
    // The quick-match opponent wears wing 1 in 15 matches out of 99, for the whole match.
    if (manager->curBo == 0) manager->cacheWingOnline = DrawWhole(1, 99) <= kOpponentWingChance;
    ShowWing(manager->cacheWingOnline ? 1 : 0);
}

void ReSkinCharacter::StartPet(int number) {
    Manager* manager = Manager::LiveInstance();
    const std::vector<std::string>* names = manager ? &manager->setting.listIdAnimationPet : nullptr;
    // A saved pet number beyond the list (a damaged record, a shortened list) starts no pet.
    if (number < 1 || !names || number > static_cast<int>(names->size())) {
        if (number != 0)
            engine::log::Warn("no pet number " + std::to_string(number) + "; the pet stays hidden");
        if (animPet) animPet->gameObject().SetActive(false);
        petNumber = 0;
        return;
    }
    petNumber = number;
    if (!animPet) return;
    const std::string& animation = (*names)[static_cast<size_t>(number - 1)];
    animPet->gameObject().SetActive(true);
    if (animPet->HasState(animation)) animPet->Play(animation);
    if (auto* pet = animPet->gameObject().GetComponent<PetStarter>()) pet->CallStart(animation, number - 1);
}

void ReSkinCharacter::SetupPet() {
    Manager* manager = Manager::LiveInstance();
    const Database* record = Manager::database.get();
    const GameMode mode = input_.mode;
    const bool tutorialDone = record && record->isFirstTut;
    if (isB) {
        StartPet(record ? record->idPet1 : 0);
        // The first-run tutorial match shows pet number 3 whatever was chosen.
        if (mode == GameMode::QuickPlay && !tutorialDone) StartPet(kTutorialPetEntry + 1);
        return;
    }
    if (mode == GameMode::TwoPlayer || mode == GameMode::Story) {
        StartPet(record ? record->idPet2 : 0);
        return;
    }
    if (mode != GameMode::QuickPlay || !tutorialDone || !manager) return;
    if (manager->curBo == 0) {
        int pet = DrawWhole(1, 99) < kOpponentPetBelow ? DrawWhole(1, kPetKinds) : 0;
        manager->cachePetOnline = pet;
    }
    // Without a pet the opponent's pet object keeps its scene state.
    if (manager->cachePetOnline != 0) StartPet(manager->cachePetOnline);
}

void ReSkinCharacter::SetupFxHotCharacter() {
    auto show = [](std::vector<engine::Handle<engine::GameObject>>& list, bool on) {
        for (auto& o : list) SetActive(o, on);
    };
    if (characterId == "char_goku") {
        show(listFxGoku, true);
    } else if (characterId == "char_luffy") {
        show(listFxLuffy, true);
    } else if (characterId == "char_naruto") {
        show(listFxNaruto, true);
    } else {
        show(listFxGoku, false);
        show(listFxLuffy, false);
        show(listFxNaruto, false);
    }
}
