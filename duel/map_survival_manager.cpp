/*
 * Runs the survival waves. A round is built in a fixed order: one arena section is placed and
 * shown, the pickups are put at its anchors, then enemies are taken from per-level pools as the
 * round's table row demands and listed as current. Removals reach that list through SurvivalHooks,
 * and the one that empties it reports the round won to the interface, which is looked up at each
 * use and may be absent. NextRound moves on to the next row, while a touched pickup hides and
 * returns through a timed routine on the manager.
 */
#include "duel/map_survival_manager.h"

#include <algorithm>

#include "duel/barre.h"
#include "duel/gameplay_events.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "duel/survival_hooks.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/graphic.h"
#include "framework/interface_lookup.h"
#include "services/ads/ad_manager1.h"

namespace {

duel::GamePlayEvents* Interface() {
    return InterfaceLookup<duel::GamePlayEvents>::Find(true);
}

// Where a section is built: the in-game interface's choice, (0, 0) until the first round is cleared.
engine::Vec2 SectionOrigin() {
    if (duel::GamePlayEvents* ui = Interface()) return ui->SectionOrigin();
    return {0, 0};
}

}  // namespace

void MapSurvivalManager::Awake() {
    // The duel's body parts and bars reach the waves through these while this manager lives.
    engine::Handle<MapSurvivalManager> self(this);
    // Both hooks capture a handle instead of this, so a call that arrives after the manager is
    // gone does nothing.
    SurvivalHooks::RemoveAIListCurrentRound = [self](engine::GameObject& ai) {
        if (self) self->RemoveAIListCurrentRound(ai);
    };
    SurvivalHooks::RemoveAllListCurrentAI = [self] {
        if (self) self->RemoveAllListCurrentAI();
    };
}

// Both hooks are empty from here on, so code that uses them has to test them before calling.
void MapSurvivalManager::OnDestroy() {
    SurvivalHooks::RemoveAIListCurrentRound = nullptr;
    SurvivalHooks::RemoveAllListCurrentAI = nullptr;
}

// Problems found by the parser are only logged, and the rows it did return are used. customMap is
// rebuilt from those rows, so it keeps the same length and order as rounds_.
void MapSurvivalManager::ReadTable() {
    std::vector<std::string> problems;
    rounds_ = duel::ParseSurvivalRoundTable(textCustomMap, &problems);
    for (const std::string& p : problems) engine::log::Error("survival round table: " + p);
    customMap.clear();
    for (const duel::SurvivalRound& r : rounds_) customMap.push_back({r.SumAttackRound, r.numberAI});
    if (rounds_.empty()) {
        // A run must have rounds that end: one enemy of level 1 a round rather than a wave of none.
        engine::log::Error("survival round table has no usable row; every round is one level-1 enemy");
        rounds_.push_back({1, 1, 1});
        customMap.push_back({1, 1});
    }
}

// The order matters: CreateAI needs the table for its row and the section from CreateMap for its
// spawn points, and the interface hears of the round only after both have run.
void MapSurvivalManager::Start() {
    if (listMapSurvival.empty())
        for (ContentMapSurvival* c : scene().FindObjectsOfType<ContentMapSurvival>(true))
            listMapSurvival.emplace_back(&c->gameObject());
    ReadTable();
    currentRound = 1;
    listAiCurrentRound.clear();
    CreateMap(-1);
    CreateAI();
    if (duel::GamePlayEvents* ui = Interface()) ui->StartRoundSurvival();
}

// Gives null for an index outside the list as well as for a section object that no longer exists,
// so callers test the result instead of the index.
engine::GameObject* MapSurvivalManager::Section(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= listMapSurvival.size()) return nullptr;
    return listMapSurvival[static_cast<size_t>(index)].Get();
}

void MapSurvivalManager::CreateMap(int index) {
    if (engine::GameObject* old = Section(currentMap)) old->SetActive(false);
    const int count = static_cast<int>(listMapSurvival.size());
    if (count == 0) {
        engine::log::Error("MapSurvivalManager: no map sections in the scene");
        return;
    }
    // -1 is the normal request for a random section. Another index out of range also draws one,
    // but with a warning: with 3 sections, index 3 warns and then draws from 0 to 2. The section
    // just hidden can be drawn again.
    if (index < 0 || index >= count) {
        if (index != -1)
            engine::log::Warn("MapSurvivalManager: no section " + std::to_string(index) + "; drawing one");
        index = engine::Random::Range(0, count);
    }
    currentMap = index;
    if (engine::GameObject* section = Section(currentMap)) {
        const engine::Vec2 at = SectionOrigin();
        // Moved while still hidden, so the section does not become active at its previous place.
        section->transform().SetPosition(engine::Vec3(at, 0));
        section->SetActive(true);
    }
    // Runs after the move because anchors parented to the section travel with it; placed earlier,
    // the pickups would land at the old position.
    SetupPositionItem();
}

void MapSurvivalManager::SetupPositionItem() {
    engine::GameObject* section = Section(currentMap);
    ContentMapSurvival* content = section ? section->GetComponent<ContentMapSurvival>() : nullptr;
    if (!content) return;
    // A pickup without an anchor is shown where it already stands. Activating it here also brings
    // back one that was taken in the previous round.
    auto place = [](engine::GameObject* item, engine::GameObject* anchor) {
        if (!item) return;
        if (anchor) item->transform().SetPosition(anchor->transform().position());
        item->SetActive(true);
    };
    place(itemHeal.Get(), content->posItemHeal.Get());
    place(itemShield.Get(), content->posItemShield.Get());
}

// Level n uses pool n - 1, so a first request for level 3 grows the list to 3 pools. The enemy
// comes back inactive, and inactive is what marks it as free: the caller must activate it before
// asking for the same level again, or it gets the same object twice.
engine::GameObject* MapSurvivalManager::GetAI(int level) {
    if (level < 1) return nullptr;
    const auto i = static_cast<size_t>(level - 1);
    if (listAISurvival.size() <= i) listAISurvival.resize(i + 1);
    ListAISurvival& pool = listAISurvival[i];
    if (pool.level == 0) pool.level = level;
    for (const auto& ai : pool.listAI)
        if (ai && !ai->activeSelf()) return ai.Get();
    engine::GameObject* templ = i < listTemplateAI.size() ? listTemplateAI[i].Get() : nullptr;
    if (!templ) {
        engine::log::Error("MapSurvivalManager: no enemy template of level " + std::to_string(level));
        return nullptr;
    }
    engine::GameObject* made = engine::InstantiateLike(templ, templ->transform().parent());
    if (!made) return nullptr;
    // A fresh copy is switched off to match a reused one, which lets the caller place it before it
    // appears.
    made->SetActive(false);
    pool.listAI.emplace_back(made);
    return made;
}

void MapSurvivalManager::ShowCount(engine::ui::Text* text, size_t count) {
    if (text) text->text = std::to_string(count);
}

// Levels 1 to numberAI each get enemiesPerLevel enemies: with 3 and 2, the loops ask for six, two
// of each level. When the table gives no row, the list stays empty and the counters keep their old
// text.
void MapSurvivalManager::CreateAI() {
    listAiCurrentRound.clear();
    roundCleared_ = false;
    const duel::SurvivalRound* row = duel::SurvivalRoundFor(rounds_, currentRound);
    if (!row) return;
    const size_t total = static_cast<size_t>(row->TotalEnemies());
    ShowCount(textSumEnemy.Get(), total);
    ShowCount(textCurrentEnemy.Get(), total);

    engine::GameObject* section = Section(currentMap);
    ContentMapSurvival* content = section ? section->GetComponent<ContentMapSurvival>() : nullptr;
    std::vector<engine::GameObject*> points;
    if (content)
        for (const auto& p : content->listPosCreateAI)
            if (p) points.push_back(p.Get());
    if (points.empty())
        engine::log::Warn(
            "MapSurvivalManager: the section has no spawn points; enemies appear at its origin");

    for (int level = 1; level <= row->numberAI; ++level)
        for (int n = 0; n < row->enemiesPerLevel; ++n) {
            engine::GameObject* ai = GetAI(level);
            if (!ai) continue;
            engine::Vec3 at = section ? section->transform().position() : engine::Vec3{};
            // Each enemy draws its point independently, so several can start on the same one.
            if (!points.empty())
                at = points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))]
                         ->transform()
                         .position();
            ai->transform().SetPosition(at);
            // A pooled enemy may have been beaten in an earlier round, so its health is restored
            // before it is activated.
            if (AISurvival* s = ai->GetComponent<AISurvival>()) s->ResetHP();
            ai->SetActive(true);
            listAiCurrentRound.emplace_back(ai);
        }
    // A round whose enemies could not be made (no template) would never end: count it cleared now.
    if (listAiCurrentRound.empty() && total > 0) {
        ShowCount(textCurrentEnemy.Get(), 0);
        roundCleared_ = true;
        if (duel::GamePlayEvents* ui = Interface()) ui->WinRoundSurvival();
    }
}

// Builds the current round number again on a newly drawn section, without telling the interface
// that a round starts.
void MapSurvivalManager::CreateRound() {
    CreateMap(-1);
    CreateAI();
}

// The number goes up first because CreateAI picks its row by currentRound.
void MapSurvivalManager::NextRound() {
    ++currentRound;
    CreateMap(-1);
    CreateAI();
    if (duel::GamePlayEvents* ui = Interface()) ui->StartRoundSurvival();
}

// The size comparison makes repeated reports harmless: with two enemies left, removing the same
// one twice goes from 2 to 1 and then returns early. roundCleared_ limits the win report to one
// per round built.
void MapSurvivalManager::RemoveAIListCurrentRound(engine::GameObject& ai) {
    const auto before = listAiCurrentRound.size();
    std::erase_if(listAiCurrentRound,
                  [&](const engine::Handle<engine::GameObject>& h) { return h.Get() == &ai; });
    // An enemy that is not in the round (already removed, or a stray template) changes nothing.
    if (listAiCurrentRound.size() == before) return;
    ShowCount(textCurrentEnemy.Get(), listAiCurrentRound.size());
    if (listAiCurrentRound.empty() && !roundCleared_) {
        roundCleared_ = true;
        if (duel::GamePlayEvents* ui = Interface()) ui->WinRoundSurvival();
    }
}

// Pauses the enemies and leaves them in the list, which is what lets ResetRound find and resume
// the same ones.
void MapSurvivalManager::RemoveAllListCurrentAI() {
    for (const auto& ai : listAiCurrentRound)
        if (ai)
            if (PlayerDirection* pd = ai->GetComponentInChildren<PlayerDirection>(true)) pd->AiPause = true;
}

// Resumes the round as it stood: the section, the enemies and their health are left alone, and the
// interface is told of a start again.
void MapSurvivalManager::ResetRound() {
    for (const auto& ai : listAiCurrentRound)
        if (ai)
            if (PlayerDirection* pd = ai->GetComponentInChildren<PlayerDirection>(true)) pd->AiPause = false;
    if (duel::GamePlayEvents* ui = Interface()) ui->StartRoundSurvival();
}

void MapSurvivalManager::ItemHealing() {
    // Health is capped at 1, so healing a full bar adds nothing.
    if (barre* bar = hpPlayer.Get()) bar->Hp = std::min(bar->Hp + kHealAmount, 1.0f);
}

engine::GameObject* MapSurvivalManager::ItemOf(TypeItem type) const {
    return type == TypeItem::Heal ? itemHeal.Get() : itemShield.Get();
}

// The wait runs on the manager, not on the pickup, which is inactive in the meantime.
void MapSurvivalManager::ReloadItem(TypeItem type) {
    if (engine::GameObject* item = ItemOf(type)) item->SetActive(false);
    StartCoroutine(LoadItem(type));
}

engine::Routine MapSurvivalManager::LoadItem(TypeItem type) {
    co_await engine::Seconds(kItemReturnSeconds);
    // The pickup is looked up again after the wait, so one destroyed meanwhile is skipped.
    if (engine::GameObject* item = ItemOf(type)) item->SetActive(true);
}

void ItemSurvival::OnTriggerEnter2D(engine::Collider2D& other) {
    const engine::GameObject& o = other.gameObject();
    if (o.layer() != duel::kLayerLeftBody) return;
    const engine::Transform* parent = o.transform().parent();
    // Only the direct parent is compared, so the touching part must sit right under the left
    // fighter's root; the layer alone is not enough.
    if (!parent || parent->gameObject().name() != duel::name::kLeftFighter) return;
    // Taken once: a body touching it with two parts in one step must not pay twice.
    if (!gameObject().activeSelf()) return;

    if (AdManager1* ads = AdManager1::instance.Get()) ads->ShowAdUnit("fa_item_survival", true);
    MapSurvivalManager* waves = MapSurvivalManager::Find();
    duel::GamePlayEvents* ui = Interface();
    if (type == TypeItem::Shield) {
        if (ui) ui->ItemShield();
    } else {
        if (ui) ui->ItemHealing();
        if (waves) waves->ItemHealing();
    }
    if (waves) waves->ReloadItem(type);
    // ReloadItem hides the object the manager holds for this type; this line also covers a scene
    // without a manager and a pickup the manager does not hold.
    gameObject().SetActive(false);
}
