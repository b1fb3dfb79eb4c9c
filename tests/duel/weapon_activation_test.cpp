// Weapon activation at duel start, in scenes: every id of the table builds its objects on the chosen
// side's fighter from its template, the left fighter's attack button is bound to it and the right one's
// never is, the fighter's plain stick steps aside, only the chosen weapon's pool exists, and inactive
// Effacable objects are discarded.

#include "duel/weapon_activation.h"

#include <gtest/gtest.h>

#include <string>

#include "arsenal/bow.h"
#include "content/prefab_fighter.h"
#include "content/registry.h"
#include "content/weapon_table.h"
#include "duel/collision_weapon.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/markers.h"
#include "duel/plain_weapon.h"
#include "duel/player_direction.h"
#include "duel/weapon_catalog.h"
#include "engine/core/engine.h"
#include "framework/manager.h"
#include "tests/framework/framework_fixture.h"

namespace {

using engine::GameObject;

// ---- binding, with templates of our own ----

struct FakeWeapon final : IActionWeapon {
    int attacks = 0;
    void DoAttack() override { ++attacks; }
};

class ActivationBinding : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetQuiet(true);
        InstallWeaponCatalog();  // as the game does at start-up; these templates stand in for its own
        // Every right-side template is a plain object with a weapon behaviour, so whatever the opponent
        // draws exists.
        for (const content::WeaponEntry& entry : content::WeaponEntries()) {
            const WeaponRow& row = entry.row;
            const std::string right = WeaponNames(row, true).main;
            engine_.RegisterPrefab("weapon " + right, [right](engine::Scene& s, engine::Transform* parent) {
                GameObject* go = s.CreateObject(right, parent);
                go->AddComponent<FakeWeapon>();
                return go;
            });
        }
        engine_.RegisterScene("Bind", [this](engine::Scene& s) {
            GameObject* carrier = s.CreateObject("GameManager");
            carrier_ = carrier->AddComponent<GameManager>();
            carrier_->weaponB = weaponB_;
            GameObject* left =
                content::BuildFighter(s, nullptr, {content::FighterSide::Left, {-3, 0}, true, nullptr});
            GameObject* right =
                content::BuildFighter(s, nullptr, {content::FighterSide::Right, {3, 0}, true, nullptr});
            content::LinkFighters(s, *left, *right, nullptr, nullptr);
            GameObject* marked = s.CreateObject("discard me");
            marked->AddComponent<Effacable>();
            marked->SetActive(false);
            GameObject* kept = s.CreateObject("keep me");
            kept->AddComponent<Effacable>();
            choose_ = s.CreateObject("weaponChoose")->AddComponent<weaponChoose>();
        });
    }

    // A left template of two objects; `secondHasBehaviour` false leaves the second without one.
    void TwoObjects(const std::string& main, const std::string& second, bool secondHasBehaviour = true) {
        engine_.RegisterPrefab("weapon " + main, [=](engine::Scene& s, engine::Transform* parent) {
            GameObject* m = s.CreateObject(main, parent);
            m->AddComponent<FakeWeapon>();
            GameObject* o = s.CreateObject(second, parent);
            if (secondHasBehaviour) o->AddComponent<FakeWeapon>();
            o->SetActive(false);
            return m;
        });
    }

    PlayerDirection* LeftController() { return engine::FindObject("bout")->GetComponent<PlayerDirection>(); }
    FakeWeapon* WeaponOn(const std::string& name) {
        GameObject* go = engine::FindObject(name);
        return go ? go->GetComponent<FakeWeapon>() : nullptr;
    }

    void Load(int weaponB) {
        weaponB_ = weaponB;
        engine_.LoadScene("Bind");
        engine_.RunFrame();
    }

    engine::Engine engine_;
    int weaponB_ = 0;
    GameManager* carrier_ = nullptr;
    weaponChoose* choose_ = nullptr;
};

TEST_F(ActivationBinding, TwoObjectWeaponBindsMainThenSecond) {
    TwoObjects("Marteau11", "Marteau1");
    Load(2);
    PlayerDirection* pd = LeftController();
    ASSERT_NE(WeaponOn("Marteau11"), nullptr);
    ASSERT_NE(WeaponOn("Marteau1"), nullptr);  // the second object is switched on too
    EXPECT_EQ(pd->scriptWeapon.Get(), WeaponOn("Marteau11"));
    EXPECT_EQ(pd->scriptWeapon2.Get(), WeaponOn("Marteau1"));
    // The attack button fires both.
    pd->Attack();
    EXPECT_EQ(WeaponOn("Marteau11")->attacks, 1);
    EXPECT_EQ(WeaponOn("Marteau1")->attacks, 1);
}

TEST_F(ActivationBinding, ArrayWeaponBindsItsSecondElementAsMain) {
    TwoObjects("FireBlade1 (1)", "FireBlade1 (0)");
    Load(34);
    PlayerDirection* pd = LeftController();
    EXPECT_EQ(pd->scriptWeapon.Get(), WeaponOn("FireBlade1 (1)"));
    EXPECT_EQ(pd->scriptWeapon2.Get(), WeaponOn("FireBlade1 (0)"));
}

TEST_F(ActivationBinding, ObjectWithoutBehaviourLeavesItsSlotEmpty) {
    TwoObjects("Grappin1", "Grappin11", false);
    Load(3);
    PlayerDirection* pd = LeftController();
    EXPECT_EQ(pd->scriptWeapon.Get(), WeaponOn("Grappin1"));
    EXPECT_FALSE(pd->scriptWeapon2);
}

TEST_F(ActivationBinding, RightWeaponIsNeverBoundAndThePlainSticksStepAside) {
    TwoObjects("Marteau11", "Marteau1");
    Load(2);
    ASSERT_NE(choose_->rightMain.Get(), nullptr);
    FakeWeapon* right = choose_->rightMain->GetComponent<FakeWeapon>();
    ASSERT_NE(right, nullptr);
    for (PlayerDirection* pd : engine::FindObjectsOfType<PlayerDirection>()) {
        EXPECT_NE(pd->scriptWeapon.Get(), right);
        EXPECT_NE(pd->scriptWeapon2.Get(), right);
    }
    // One weapon per hand: the prefab's sticks are switched off, and the left button no longer fires one.
    for (PlainMeleeWeapon* stick : engine::FindObjectsOfType<PlainMeleeWeapon>(true))
        EXPECT_FALSE(stick->gameObject().activeInHierarchy());
    EXPECT_EQ(dynamic_cast<PlainMeleeWeapon*>(LeftController()->scriptWeapon.Get()), nullptr);
}

TEST_F(ActivationBinding, InactiveEffacableObjectsAreDiscardedAndActiveOnesKept) {
    TwoObjects("Marteau11", "Marteau1");
    Load(2);
    engine_.RunFrame();  // destruction happens at the end of a frame
    EXPECT_EQ(engine::FindObject("discard me", true), nullptr);
    EXPECT_NE(engine::FindObject("keep me", true), nullptr);
}

// ---- every id with the game's own templates ----

class ActivationTemplates : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        StartGame();
        Engine().RegisterScene("WeaponSandbox", [](engine::Scene& s) {
            content::BuildDuelSandboxScene(s);
            s.CreateObject("weaponChoose")->AddComponent<weaponChoose>();
        });
    }
    weaponChoose* Round(int left, int right) {
        Manager& m = Manager::Instance();
        m.gameMode = GameMode::TwoPlayer;  // both ids as stored, no computer draw
        GameManager::instance->weaponB = left;
        GameManager::instance->weaponR = right;
        Engine().LoadScene("WeaponSandbox");
        Step(1);
        return engine::FindObjectOfType<weaponChoose>();
    }
};

TEST_F(ActivationTemplates, EveryIdArmsBothSidesFromItsTemplate) {
    for (const content::WeaponEntry& entry : content::WeaponEntries()) {
        const WeaponRow& row = entry.row;
        const int other = row.id == duel::kWeaponIdCount ? 1 : row.id + 1;
        weaponChoose* c = Round(row.id, other);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->leftId, row.id);
        EXPECT_EQ(c->rightId, other);
        GameObject* main = engine::FindObject(WeaponNames(row, false).main);
        ASSERT_NE(main, nullptr) << row.id;
        EXPECT_EQ(main->transform().parent(), &engine::FindObject("Perso")->transform());
        auto* weapon = main->GetComponent<IActionWeapon>();
        ASSERT_NE(weapon, nullptr) << row.id;
        PlayerDirection* pd = engine::FindObject("bout")->GetComponent<PlayerDirection>();
        EXPECT_EQ(pd->scriptWeapon.Get(), weapon) << row.id;
        GameObject* rightMain =
            engine::FindObject(WeaponNames(content::FindWeaponEntry(other)->row, true).main);
        ASSERT_NE(rightMain, nullptr) << row.id;
        EXPECT_EQ(rightMain->transform().parent(), &engine::FindObject("Perso 2")->transform());
        // A bow, or the bow standing in for a class not written yet, comes with its arrows.
        if (auto* bow = main->GetComponent<Arc>()) {
            EXPECT_EQ(bow->standsInForId, WeaponFallsBackToBow(row) ? row.id : 0);
            ASSERT_FALSE(bow->SuperBullet.empty());
            EXPECT_EQ(bow->SuperBullet[0].Get(), engine::FindObject("FlecheBLeu 0", true));
        }
        // Nothing of the weapons that were not chosen.
        EXPECT_EQ(engine::FindObject(WeaponNames(content::FindWeaponEntry(other)->row, false).main, true),
                  nullptr)
            << row.id;
    }
}

TEST_F(ActivationTemplates, OpponentOfAQuickMatchKeepsItsWeaponOverTheRounds) {
    Manager& m = Manager::Instance();
    m.gameMode = GameMode::QuickPlay;
    m.curBo = 0;
    GameManager::instance->weaponB = 7;
    Engine().LoadScene("WeaponSandbox");
    Step(1);
    const int first = engine::FindObjectOfType<weaponChoose>()->rightId;
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 40);
    EXPECT_EQ(weaponChoose::lastIndexWeaponEnemy, first - 1);
    for (int round = 1; round <= 2; ++round) {
        m.curBo = round;
        Engine().LoadScene("WeaponSandbox");
        Step(1);
        EXPECT_EQ(engine::FindObjectOfType<weaponChoose>()->rightId, first);
        EXPECT_EQ(weaponChoose::lastIndexWeaponEnemy, first - 1);
    }
}

TEST_F(ActivationTemplates, SurvivalTryEndsWithTheSetUp) {
    Manager& m = Manager::Instance();
    m.gameMode = GameMode::Survival;
    m.isTryWeapon = true;
    m.isTryPlayer1 = true;
    m.idTempWeapon = 21;
    Manager::database->idWeaponGameplay = 4;
    GameManager::instance->weaponB = 4;
    Engine().LoadScene("WeaponSandbox");
    Step(1);
    EXPECT_EQ(engine::FindObjectOfType<weaponChoose>()->leftId, 21);
    EXPECT_FALSE(m.isTryWeapon);
    EXPECT_EQ(GameManager::instance->weaponB, 4);
}

TEST_F(ActivationTemplates, TwoPlayerSurvivalBuildsTheRightPlayersWeaponForTheLeftTeam) {
    Manager::Instance().gameMode = GameMode::Survival;
    GameManager& carrier = *GameManager::instance;
    carrier.Survival = true;
    carrier.TwoPlayerSurvival = true;
    carrier.weaponB = 7;
    carrier.weaponR = 7;  // the bow on both sides: its arrows show the team of each shot
    Engine().LoadScene("WeaponSandbox");
    Step(1);
    weaponChoose* c = engine::FindObjectOfType<weaponChoose>();
    ASSERT_TRUE(c->rightMain);
    // Built after the set-up moved the right player to the left team, so built on that team's layer.
    EXPECT_EQ(c->rightMain->layer(), duel::kLayerLeftWeapon);
    auto* bow = c->rightMain->GetComponent<Arc>();
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->BodyLayer(), duel::kLayerLeftBody);
    for (auto& a : bow->SuperBullet) {
        EXPECT_EQ(a->layer(), duel::kLayerLeftWeapon);
        EXPECT_TRUE(a->GetComponent<CollisionWeapon>()->BlueObject);
    }
    carrier.Survival = false;
    carrier.TwoPlayerSurvival = false;
    carrier.weaponR = 0;
}

}  // namespace
