// The survival content of "GamePlay": the enemy templates and their run-time copies, the map sections and
// the manager's scene values, driven through a real survival load.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/prefab_fighter.h"
#include "content/registry.h"
#include "content/survival.h"
#include "duel/balance.h"
#include "duel/barre.h"
#include "duel/collision_weapon.h"
#include "duel/game_begin.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/map_survival_manager.h"
#include "duel/player_direction.h"
#include "duel/skinad.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/effector2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/analytics.h"
#include "engine/render/renderer.h"
#include "engine/store/files.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphic.h"
#include "framework/manager.h"
#include "tests/framework/framework_fixture.h"

namespace {

using engine::GameObject;

constexpr float kGroundTop = -3;  // metres: every section's ground top under the player's start
constexpr float kPlayerStartX = -5;

std::vector<GameObject*> Tree(GameObject& root) {
    std::vector<GameObject*> out;
    std::vector<engine::Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        out.push_back(&t->gameObject());
        for (engine::Transform* c : t->children()) stack.push_back(c);
    }
    return out;
}

class SurvivalContentTest : public test::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        StartGame();
        ASSERT_TRUE(Manager::database);
        Manager::database->isFirstTut = true;
        Manager::Instance().gameMode = GameMode::Survival;
        GameManager::instance->Survival = true;
        GameManager::instance->TwoPlayerSurvival = false;
        Engine().LoadScene("GamePlay");
        ASSERT_EQ(Engine().ActiveScene().name(), "GamePlay");
        manager_ = engine::FindObjectOfType<MapSurvivalManager>(true);
        ASSERT_NE(manager_, nullptr);
    }

    barre* Bar(const char* name) {
        GameObject* go = engine::FindObject(name, true);
        return go ? go->GetComponent<barre>() : nullptr;
    }
    GameObject* Template(int level) { return manager_->listTemplateAI[static_cast<size_t>(level - 1)].Get(); }
    std::vector<GameObject*> Sections() {
        std::vector<GameObject*> out;
        for (ContentMapSurvival* c : Engine().ActiveScene().FindObjectsOfType<ContentMapSurvival>(true))
            out.push_back(&c->gameObject());
        return out;
    }
    // The lowest centre of the enemy's body parts, metres.
    static float LowestPart(GameObject& enemy) {
        float low = 1e9f;
        for (skinad* part : enemy.GetComponentsInChildren<skinad>(true))
            low = std::min(low, part->transform().position().y);
        return low;
    }

    MapSurvivalManager* manager_ = nullptr;
};

TEST_F(SurvivalContentTest, TheSceneHoldsTheManagersValuesAndTheSurvivalBar) {
    ASSERT_EQ(manager_->listTemplateAI.size(), 10u);
    ASSERT_EQ(manager_->listAISurvival.size(), 10u);
    EXPECT_FALSE(manager_->textCustomMap.empty());
    for (int level = 1; level <= 10; ++level) {
        GameObject* templ = Template(level);
        ASSERT_NE(templ, nullptr) << level;
        EXPECT_FALSE(templ->activeSelf()) << level;  // a template never fights
        ASSERT_NE(templ->GetComponent<AISurvival>(), nullptr);
        EXPECT_EQ(static_cast<int>(templ->GetComponent<AISurvival>()->level), level - 1);
        EXPECT_EQ(manager_->listAISurvival[static_cast<size_t>(level - 1)].level, level);
        EXPECT_TRUE(manager_->listAISurvival[static_cast<size_t>(level - 1)].listAI.empty());
        EXPECT_EQ(templ->GetComponent<LoadSkinBossSurvival>() != nullptr, level >= content::kFirstBossLevel);
    }
    barre* one = Bar("BarreGauche");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(manager_->hpPlayer.Get(), one);
    EXPECT_FALSE(one->SurvivalModeOff);
    EXPECT_TRUE(one->score);
    EXPECT_TRUE(one->gameObject().activeInHierarchy());  // its frame stays shown in survival
    EXPECT_TRUE(manager_->textCurrentEnemy && manager_->textSumEnemy);
    for (auto [item, type] : {std::pair{manager_->itemHeal.Get(), TypeItem::Heal},
                              std::pair{manager_->itemShield.Get(), TypeItem::Shield}}) {
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->GetComponent<ItemSurvival>(), nullptr);
        EXPECT_EQ(item->GetComponent<ItemSurvival>()->type, type);
        auto* circle = item->GetComponent<engine::CircleCollider2D>();
        ASSERT_NE(circle, nullptr);
        EXPECT_TRUE(circle->isTrigger());
        ASSERT_NE(item->GetComponent<engine::Rigidbody2D>(), nullptr);
        EXPECT_NE(item->GetComponent<engine::Rigidbody2D>()->bodyType(), engine::RigidbodyType2D::Dynamic);
    }

    // The scene's first round: the manager shows the counters and both pickups on the section in use.
    Engine().RunFrame();
    EXPECT_EQ(manager_->textSumEnemy->text, "3");
    EXPECT_TRUE(manager_->itemHeal->activeSelf());
    EXPECT_TRUE(manager_->itemShield->activeSelf());
}

// The game finds the players' parts by their fixed names: an enemy part answering to one would be taken
// for a player (aimed at, stunned, or ended as player one).
TEST_F(SurvivalContentTest, NoEnemyPartCarriesAFightersFixedName) {
    const char* fixed[] = {duel::name::kLeftFighter,  duel::name::kRightFighter, duel::name::kLeftTorso,
                           duel::name::kRightTorso,   duel::name::kLeftTorso2,   duel::name::kRightTorso2,
                           duel::name::kLeftHead,     duel::name::kRightHead,    duel::name::kLeftHand,
                           duel::name::kRightHand,    duel::name::kLeftForearm,  duel::name::kLeftHandBone,
                           duel::name::kRightForearm, duel::name::kRightHandBone};
    Engine().RunFrames(3);  // the first round's copies exist too
    std::vector<GameObject*> enemies;
    for (AISurvival* ai : Engine().ActiveScene().FindObjectsOfType<AISurvival>(true))
        enemies.push_back(&ai->gameObject());
    ASSERT_GE(enemies.size(), 13u);  // ten templates and the first round's three
    for (GameObject* enemy : enemies)
        for (GameObject* o : Tree(*enemy))
            for (const char* name : fixed) EXPECT_NE(o->name(), name) << enemy->name();
    // And the players' names still find the players.
    EXPECT_EQ(engine::FindObject(duel::name::kLeftTorso)->transform().parent()->gameObject().name(),
              duel::name::kLeftFighter);
}

TEST_F(SurvivalContentTest, AnEnemyCopiedFromItsTemplateComesOutWired) {
    barre* one = Bar("BarreGauche");
    barre* two = Bar("BarreDroite");
    engine::Rigidbody2D* playerTorso =
        engine::FindObject(duel::name::kLeftTorso, true)->GetComponent<engine::Rigidbody2D>();
    float headRadius[11] = {}, impact[11] = {}, bonus[11] = {};
    for (int level : {1, 5, 9, 10}) {
        GameObject* copy = engine::InstantiateLike(Template(level));
        ASSERT_NE(copy, nullptr) << level;
        ASSERT_TRUE(copy->activeSelf());
        PlayerDirection* controller = copy->GetComponentInChildren<PlayerDirection>(true);
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(controller->AiMaster);
        EXPECT_FALSE(controller->IsHuman);
        EXPECT_TRUE(controller->PlayerOneOrTwo);
        EXPECT_TRUE(controller->AI);
        std::vector<skinad*> parts = copy->GetComponentsInChildren<skinad>(true);
        ASSERT_GE(parts.size(), 6u);
        for (skinad* p : parts) {
            EXPECT_TRUE(p->AiPart);
            EXPECT_EQ(p->JoueurVIe.Get(), one);
            EXPECT_EQ(p->JoueurVIe2.Get(), two);
            EXPECT_EQ(p->AIParent.Get(), copy);
            EXPECT_EQ(p->AIAllBody.Get(), copy);
            EXPECT_EQ(p->FollowPlayer1.Get(), controller);
            EXPECT_EQ(p->BoutAi.Get(), &controller->gameObject());
            for (engine::Component* c : {static_cast<engine::Component*>(p->corpsCode1.Get()),
                                         static_cast<engine::Component*>(p->corpsCode2.Get()),
                                         static_cast<engine::Component*>(p->PiedCode1.Get()),
                                         static_cast<engine::Component*>(p->PiedCode2.Get()),
                                         static_cast<engine::Component*>(p->JambeCode1.Get()),
                                         static_cast<engine::Component*>(p->JambeCode2.Get())}) {
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(c->transform().parent(), &copy->transform());  // its own, not a template's
            }
            EXPECT_NE(p->corpsCode1.Get(), p->corpsCode2.Get());
            EXPECT_EQ(p->gameObject().layer(), 11);
        }
        for (CollisionWeapon* w : copy->GetComponentsInChildren<CollisionWeapon>(true)) {
            EXPECT_TRUE(w->RedObject);
            EXPECT_EQ(w->AutreJoueur.Get(), one);
            EXPECT_EQ(w->CorpsDeAutreStick.Get(), playerTorso);
        }
        if (LoadSkinBossSurvival* skin = copy->GetComponent<LoadSkinBossSurvival>()) {
            for (const auto* r :
                 {&skin->sprHead, &skin->than, &skin->than1, &skin->taytrai, &skin->taytrai1, &skin->tayphai,
                  &skin->tayphai1, &skin->chantrai, &skin->chantrai1, &skin->chanphai, &skin->chanphai1})
                EXPECT_TRUE(*r) << level;
        }
        headRadius[level] = copy->transform()
                                .Find(content::enemy_name::kHead)
                                ->gameObject()
                                .GetComponent<engine::CircleCollider2D>()
                                ->radius();
        impact[level] = parts.front()->ImpactPower;
        bonus[level] = parts.front()->BonusScore;
    }
    // Levels grow: a boss is clearly bigger, needs a harder blow and scores more.
    EXPECT_GT(headRadius[9], headRadius[5] * 1.2f);
    EXPECT_GT(headRadius[10], headRadius[9]);
    EXPECT_LT(impact[1], impact[5]);
    EXPECT_LT(impact[5], impact[9]);
    EXPECT_LE(impact[1], 10.0f);  // the first level falls to an ordinary blow
    EXPECT_LT(bonus[5], bonus[9]);
    EXPECT_LT(bonus[9], bonus[10]);
}

TEST_F(SurvivalContentTest, EverySectionHasSpawnPointsAnchorsGroundAndWalls) {
    std::vector<GameObject*> sections = Sections();
    ASSERT_GE(sections.size(), 4u);
    ASSERT_LE(sections.size(), 5u);
    for (size_t i = 0; i < sections.size(); ++i) {
        GameObject& section = *sections[i];
        EXPECT_EQ(section.activeSelf(), i == 0) << section.name();  // the manager shows the one in use
        EXPECT_EQ(section.transform().parent()->gameObject().name(), "SurvivalMap");
        // Sizes of the section's pieces, in its own frame (pieces are unturned boxes).
        struct Box {
            float minX, maxX, minY, maxY;
        };
        std::vector<Box> grounds, walls;
        bool killZone = false;
        for (GameObject* o : Tree(section)) {
            if (o->layer() == duel::kLayerKillZone) killZone = true;
            if (o == &section) continue;
            const engine::Vec3 c = o->transform().localPosition();
            Box b{1e9f, -1e9f, 1e9f, -1e9f};
            if (auto* box = o->GetComponent<engine::BoxCollider2D>()) {
                b = {c.x - box->size().x / 2, c.x + box->size().x / 2, c.y - box->size().y / 2,
                     c.y + box->size().y / 2};
            } else if (auto* poly = o->GetComponent<engine::PolygonCollider2D>()) {
                for (engine::Vec2 p : poly->points())
                    b = {std::min(b.minX, c.x + p.x), std::max(b.maxX, c.x + p.x),
                         std::min(b.minY, c.y + p.y), std::max(b.maxY, c.y + p.y)};
            } else {
                continue;
            }
            // The ground proper, not the platforms over it (tagged alike: feet take off from both).
            if (o->tag() == duel::tag::kGround && o->name() == "Sol") grounds.push_back(b);
            if (o->tag() == duel::tag::kWall) walls.push_back(b);
        }
        EXPECT_TRUE(killZone) << section.name();
        auto groundTopAt = [&](float x) {
            float top = -1e9f;
            for (const Box& b : grounds)
                if (b.minX <= x && b.maxX >= x) top = std::max(top, b.maxY);
            return top;
        };
        // Both fighters' starts stand on ground whose top is y = -3.
        EXPECT_FLOAT_EQ(groundTopAt(kPlayerStartX), kGroundTop) << section.name();
        EXPECT_FLOAT_EQ(groundTopAt(-kPlayerStartX), kGroundTop) << section.name();
        // A wall at each end, at least 13 m above the ground, beyond every spawn point.
        ASSERT_GE(walls.size(), 2u) << section.name();
        const auto [leftWall, rightWall] = std::minmax_element(
            walls.begin(), walls.end(), [](const Box& a, const Box& b) { return a.minX < b.minX; });
        EXPECT_LT(leftWall->maxX, -9.0f) << section.name();
        for (const Box* w : {&*leftWall, &*rightWall})
            EXPECT_GE(w->maxY - kGroundTop, 13.0f) << section.name();

        auto* content = section.GetComponent<ContentMapSurvival>();
        ASSERT_GE(content->listPosCreateAI.size(), 4u) << section.name();
        ASSERT_LE(content->listPosCreateAI.size(), 6u) << section.name();
        float minX = 1e9f, maxX = -1e9f;
        for (const auto& p : content->listPosCreateAI) {
            ASSERT_TRUE(p);
            const engine::Vec3 at = p->transform().localPosition();
            EXPECT_GT(std::abs(at.x - kPlayerStartX), 3.0f) << section.name();  // not on the player
            EXPECT_GT(at.x, leftWall->maxX);
            EXPECT_LT(at.x, rightWall->minX);
            EXPECT_GE(at.y, groundTopAt(at.x)) << section.name() << " spawn at x " << at.x;  // above ground
            minX = std::min(minX, at.x);
            maxX = std::max(maxX, at.x);
        }
        EXPECT_GT(maxX - minX, 15.0f) << section.name();  // spread over the section
        for (const auto* anchor : {&content->posItemHeal, &content->posItemShield}) {
            ASSERT_TRUE(*anchor) << section.name();
            EXPECT_EQ((*anchor)->transform().parent(), &section.transform());
            const engine::Vec3 at = (*anchor)->transform().localPosition();
            EXPECT_GT(at.y, groundTopAt(at.x)) << section.name();
        }
    }
}

// Every level, and the first round's own enemies, keep standing on the section: nothing falls through,
// neither when dropped there nor when a pool brings a used one back at a spawn point (a disabled part
// is put back at its height above the enemy's root, the weapon hand 1.5 m up).
TEST_F(SurvivalContentTest, StandingEnemiesStayOnTheGroundOfTheFirstSection) {
    Engine().RunFrame();
    manager_->CreateMap(0);
    std::vector<engine::Handle<GameObject>> enemies;
    for (int level = 1; level <= 10; ++level) {
        GameObject* copy = engine::InstantiateLike(Template(level));
        ASSERT_NE(copy, nullptr);
        copy->transform().SetPosition(
            engine::Vec3{-8.0f + 3.5f * static_cast<float>(level - 1), kGroundTop + 0.5f, 0});
        enemies.emplace_back(copy);
    }
    for (const auto& ai : manager_->listAiCurrentRound) enemies.push_back(ai);
    auto watch = [&](int steps) {
        for (int step = 0; step < steps; ++step) {
            Engine().RunFrame();
            for (const auto& e : enemies) {
                ASSERT_TRUE(e);
                if (!e->activeSelf()) continue;  // defeated by the player's stick: gone, not fallen
                ASSERT_GT(LowestPart(*e), kGroundTop - 0.3f) << e->name() << " at step " << step;
            }
        }
    };
    watch(200);
    int standing = 0;
    for (const auto& e : enemies) standing += e->activeSelf();
    EXPECT_GE(standing, 8);

    // Back from the pool, at the section's spawn points.
    const auto& points = Sections()[0]->GetComponent<ContentMapSurvival>()->listPosCreateAI;
    for (size_t i = 0; i < enemies.size(); ++i) {
        enemies[i]->SetActive(false);
        enemies[i]->transform().SetPosition(points[i % points.size()]->transform().position());
        enemies[i]->SetActive(true);
    }
    watch(150);
}

// A live enemy touching the player sets off, one touch in four, the blast at the touch: it flashes there
// and throws the player's body away from it, then goes out by itself.
TEST_F(SurvivalContentTest, AnEnemysTouchSetsOffABlastThatThrowsThePlayerBack) {
    GameObject* blast = engine::FindObject(duel::name::kKnockBackBlast, true);
    ASSERT_NE(blast, nullptr);
    EXPECT_FALSE(blast->activeSelf());  // nothing shows before a blast
    auto* flash = blast->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(flash && flash->sprite);
    ASSERT_NE(blast->GetComponent<explsionActiveKnockBack>(), nullptr);
    GameObject* pusher = blast->GetComponent<explsionActiveKnockBack>()->KnockBack.Get();
    ASSERT_NE(pusher, nullptr);
    EXPECT_EQ(pusher->name(), duel::name::kKnockBackEffector);
    ASSERT_NE(pusher->GetComponent<engine::PointEffector2D>(), nullptr);

    Engine().RunFrames(100);  // the countdown lets the player go
    GameObject* enemy = engine::InstantiateLike(Template(1));
    ASSERT_NE(enemy, nullptr);
    enemy->transform().SetPosition(engine::Vec3{12, kGroundTop + 0.5f, 0});  // out of the way
    Engine().RunFrame();
    skinad* part = enemy->GetComponentInChildren<skinad>();
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(part->FollowPlayer1 && part->FollowPlayer1->enabled());

    // The enemy's part touches the player's torso just in front of it, until the one touch in four.
    GameObject* torso = engine::FindObject(duel::name::kLeftTorso);
    auto* body = torso->GetComponent<engine::Rigidbody2D>();
    const engine::Vec2 at = body->position() + engine::Vec2{0.8f, 0};
    engine::Collision2D touch;
    touch.gameObject = torso;
    touch.transform = &torso->transform();
    touch.contactCount = 1;
    touch.contacts[0].point = at;
    int touches = 0;
    do {
        part->OnCollisionEnter2D(touch);
    } while (part->randomFrappe != 2 && ++touches < 100);
    ASSERT_EQ(part->randomFrappe, 2);
    ASSERT_TRUE(blast->activeInHierarchy());
    EXPECT_TRUE(pusher->activeInHierarchy());
    EXPECT_EQ(blast->transform().position(), (engine::Vec3{at.x, at.y, 0}));
    EXPECT_EQ(pusher->GetComponent<engine::PointEffector2D>()->forceMagnitude(), 1000);

    const float before = body->velocity().x;
    Engine().RunFrames(4);
    EXPECT_LT(body->velocity().x, before - 3) << "the torso was not thrown back";
    Engine().RunFrames(20);
    EXPECT_FALSE(blast->activeSelf());  // the flash is over
}

TEST(SurvivalEnemyTable, TheShippedTableReadsCleanAndADamagedOneKeepsItsDefaults) {
    std::optional<std::string> text = engine::ReadAsset("survival_enemies.json");
    ASSERT_TRUE(text);
    content::SurvivalEnemyTable table;
    std::vector<std::string> problems;
    ASSERT_TRUE(content::ParseSurvivalEnemies(*text, table, &problems));
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The bosses are the big ones.
    for (int level = 1; level < content::kFirstBossLevel; ++level)
        EXPECT_LT(table.levels[static_cast<size_t>(level - 1)].scale,
                  table.levels[content::kFirstBossLevel - 1].scale);

    const content::SurvivalEnemyLevel& d1 = content::DefaultSurvivalEnemies().levels[0];
    const content::SurvivalEnemyLevel& d2 = content::DefaultSurvivalEnemies().levels[1];
    struct Case {
        const char* text;
        bool isTable;
        float scale1, impact1, scale2;
    } cases[] = {
        {"not json", false, d1.scale, d1.impactPower, d2.scale},
        {R"({"levels": 3})", false, d1.scale, d1.impactPower, d2.scale},
        // Out of range, not a number, null, not an object: each keeps its default, the rest is read.
        {R"({"levels": [{"scale": 40, "impactPower": "hard"}, {"scale": 1.2}]})", true, d1.scale,
         d1.impactPower, 1.2f},
        {R"({"levels": [{"scale": null, "impactPower": -1}, 7]})", true, d1.scale, d1.impactPower, d2.scale},
        {R"({"levels": [{"scale": 0.7, "impactPower": 3}]})", true, 0.7f, 3, d2.scale},
    };
    for (const Case& c : cases) {
        problems.clear();
        EXPECT_EQ(content::ParseSurvivalEnemies(c.text, table, &problems), c.isTable) << c.text;
        EXPECT_FLOAT_EQ(table.levels[0].scale, c.scale1) << c.text;
        EXPECT_FLOAT_EQ(table.levels[0].impactPower, c.impact1) << c.text;
        EXPECT_FLOAT_EQ(table.levels[1].scale, c.scale2) << c.text;
        EXPECT_FLOAT_EQ(table.levels[9].bonusScore, content::DefaultSurvivalEnemies().levels[9].bonusScore);
        if (c.isTable) {
            EXPECT_FALSE(problems.empty()) << c.text;  // a short or damaged table is reported
        }
    }
}

}  // namespace
