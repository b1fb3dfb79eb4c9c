// The common weapon frame on the bow: the aim sources, the flick, the inline and button specials, the ghost
// and its end, the shot rhythm with its pool, and the arrows coming back to the pool. A small scene of its
// own: one fighter per side (a torso and a head on the body layer, the hand with its controller), the bow
// hinged on the left hand, the sticks, and a pool of arrows; no gravity unless a case asks for it.

#include "arsenal/bow.h"

#include <gtest/gtest.h>

#include <vector>

#include "arsenal/arrow.h"
#include "duel/game_manager.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/ui/joystick.h"
#include "framework/game_parameter.h"

namespace {

using engine::GameObject;
using engine::Vec2;

class BowScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Physics2D::ResetSettings();
        duel::RegisterDuelLayers();
        engine::Physics2D::SetGravity({0, 0});
        GameParameter::controllVersion = ControllVersion::OneHand;
        PlayerDirection::AiForPlayerOne = false;
    }
    void TearDown() override {
        GameParameter::controllVersion = ControllVersion::TwoHand;
        engine::Physics2D::ResetSettings();
    }

    // Builds the scene; `right` puts the bow on the right fighter instead.
    void Build(bool right = false, int arrows = 2) {
        engine::Scene& s = engine_.ActiveScene();
        engine_.BeginBuild();
        for (auto [name, side] : {std::pair{"Left Joystick", engine::Joystick::Side::Left},
                                  std::pair{"Right Joystick", engine::Joystick::Side::Right}}) {
            auto* j = s.CreateObject(name)->AddComponent<engine::Joystick>();
            j->side = side;
            (side == engine::Joystick::Side::Left ? left_ : right_) = j;
        }
        GameObject* sound = s.CreateObject(duel::name::kSoundEffect);
        sound->AddComponent<engine::AudioSource>();
        fighterL_ = Fighter(s, false, {-5, 0});
        fighterR_ = Fighter(s, true, {5, 0});
        GameObject* fighter = right ? fighterR_ : fighterL_;
        GameObject* hand = engine::FindObject(right ? "bout2" : "bout", true);
        bowObject_ = s.CreateObject(right ? "Arc2" : "Arc1", &fighter->transform());
        bowObject_->SetLayer(right ? duel::kLayerRightWeapon : duel::kLayerLeftWeapon);
        bowObject_->transform().SetPosition(hand->transform().position().xy() + Vec2{0, 0.5f});
        auto* body = bowObject_->AddComponent<engine::Rigidbody2D>();
        body->SetMass(1);
        bowObject_->AddComponent<engine::BoxCollider2D>()->SetSize({0.8f, 0.2f});
        auto* sprite = bowObject_->AddComponent<engine::SpriteRenderer>();
        auto* hinge = bowObject_->AddComponent<engine::HingeJoint2D>();
        hinge->SetConnectedBody(hand->GetComponent<engine::Rigidbody2D>());
        hinge->SetAnchor({0, -0.5f});
        GameObject* center = s.CreateObject("centre", &bowObject_->transform());
        GameObject* ahead = s.CreateObject("ahead", &bowObject_->transform());
        ahead->transform().SetLocalPosition({1, 0, 0});  // the fallback points along +x

        bow_ = bowObject_->AddComponent<Arc>();
        bow_->PlayerOneOrTwo = right;
        bow_->maniment = 100;
        bow_->gunsprite = sprite;
        bow_->BrasCorrection = bowObject_;
        bow_->PlayerParent = fighter;
        bow_->Corps = engine::FindObject(right ? "Corps d" : "Corps", true);
        bow_->dash = 10;
        bow_->Speed = 5;
        bow_->positionCenter = center;
        bow_->positionDirection = ahead;
        bow_->PowerAbility = engine::MakeClip("draw", 22050, std::vector<int16_t>(2205, 1000));
        for (int i = 0; i < arrows; ++i) {
            GameObject* a = s.CreateObject("Fleche " + std::to_string(i));
            a->SetLayer(right ? duel::kLayerRightWeapon : duel::kLayerLeftWeapon);
            a->AddComponent<engine::Rigidbody2D>()->SetMass(0.2f);
            a->AddComponent<engine::BoxCollider2D>()->SetSize({0.1f, 0.8f});
            auto* shot = a->AddComponent<arrow>();
            shot->lifeSteps = 60;
            a->SetActive(false);
            bow_->SuperBullet.emplace_back(a);
            arrows_.push_back(a);
        }
        engine_.EndBuild();
    }

    GameObject* Fighter(engine::Scene& s, bool right, Vec2 at) {
        GameObject* root = s.CreateObject(right ? "Perso 2" : "Perso");
        const int layer = right ? duel::kLayerRightBody : duel::kLayerLeftBody;
        for (auto [name, offset] : {std::pair{right ? "Corps d" : "Corps", Vec2{0, 0}},
                                    std::pair{right ? "Tete (3)" : "Tete", Vec2{0, 1.4f}}}) {
            GameObject* part = s.CreateObject(name, &root->transform());
            part->SetLayer(layer);
            part->transform().SetPosition(at + offset);
            part->AddComponent<engine::Rigidbody2D>()->SetMass(5);
            part->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 0.8f});
            part->AddComponent<engine::SpriteRenderer>();
        }
        GameObject* hand = s.CreateObject(right ? "bout2" : "bout", &root->transform());
        hand->transform().SetPosition(at + Vec2{right ? -1.0f : 1.0f, 0.5f});
        auto* hb = hand->AddComponent<engine::Rigidbody2D>();
        hb->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* pd = hand->AddComponent<PlayerDirection>();
        pd->PlayerOneOrTwo = right;
        pd->SetEnabled(false);  // the tests say what the controller decided
        (right ? dirR_ : dirL_) = pd;
        return root;
    }

    // Sets a side's stick for the next frames.
    void Stick(bool rightStick, Vec2 dir, bool touching) {
        (rightStick ? right_ : left_)->SetOverride(dir, touching);
    }
    void Step(int n = 1) { engine_.RunFrames(n); }
    int ActiveArrows() const {
        int n = 0;
        for (GameObject* a : arrows_) n += a->activeSelf();
        return n;
    }
    float FighterAlpha(GameObject* fighter) const {
        return fighter->transform()
            .Find(fighter == fighterR_ ? "Corps d" : "Corps")
            ->gameObject()
            .GetComponent<engine::SpriteRenderer>()
            ->color.a;
    }
    int FighterLayer(GameObject* fighter) const {
        return fighter->transform().Find(fighter == fighterR_ ? "Tete (3)" : "Tete")->gameObject().layer();
    }

    engine::Engine engine_;
    engine::Joystick *left_ = nullptr, *right_ = nullptr;
    GameObject *fighterL_ = nullptr, *fighterR_ = nullptr, *bowObject_ = nullptr;
    PlayerDirection *dirL_ = nullptr, *dirR_ = nullptr;
    Arc* bow_ = nullptr;
    std::vector<GameObject*> arrows_;
};

// ---- pieces of the frame ----

TEST_F(BowScene, FlickCompletesOnlyWhenTheStickIsLetGo) {
    Build();
    struct Case {
        const char* what;
        std::vector<std::pair<Vec2, bool>> steps;  // aim and finger on the stick, step by step
        int timeFirsAtt;
        bool gate;
        bool chosen;
    };
    const Vec2 push{1, 0}, none{0, 0};
    const Case cases[] = {
        {"push then release", {{push, true}, {none, false}}, 101, true, true},
        {"finger resting at the centre", {{push, true}, {none, true}}, 101, true, false},
        {"rest, then lift the finger", {{push, true}, {none, true}, {none, false}}, 101, true, true},
        {"no push before the arming steps end", {{push, true}, {none, false}}, 100, true, false},
        {"gate closed", {{push, true}, {none, false}}, 500, false, false},
        {"release without a push", {{none, false}, {none, false}}, 500, true, false},
    };
    for (const Case& c : cases) {
        bow_->PowerhitReady = bow_->directionChosen = false;
        bow_->timeFirsAtt = c.timeFirsAtt;
        for (auto [aim, touching] : c.steps) {
            bow_->direction = aim;
            bow_->JoystickOnZero = touching;
            bow_->UpdateFlick(c.gate);
        }
        EXPECT_EQ(bow_->directionChosen, c.chosen) << c.what;
    }
}

TEST_F(BowScene, InlineSpecialFollowsControlVersionAndSide) {
    Build(true);
    Step();  // Start binds the side's controller
    struct Case {
        ControllVersion version;
        bool computer;
        bool inline_;
    };
    const Case cases[] = {
        {ControllVersion::OneHand, false, true},
        {ControllVersion::OneHand, true, true},
        {ControllVersion::TwoHand, false, false},  // a human under two-hand control uses the button
        {ControllVersion::TwoHand, true, true},    // the computer fires on its flicks under both
    };
    for (const Case& c : cases) {
        GameParameter::controllVersion = c.version;
        dirR_->AI = c.computer;
        bow_->directionChosen = true;
        EXPECT_EQ(bow_->InlineSpecialAllowed(), c.inline_) << static_cast<int>(c.version) << c.computer;
        bow_->directionChosen = false;
        EXPECT_FALSE(bow_->InlineSpecialAllowed());
    }
}

TEST_F(BowScene, AimComesFromTheSidesStickOrTheComputer) {
    Build(true);
    Step();  // Start binds the controller and the sticks
    Stick(false, {0, 1}, true);
    Stick(true, {3, 4}, true);
    Step();
    // A human right side reads the right stick, normalised, with its finger.
    dirR_->AI = false;
    EXPECT_EQ(bow_->ReadAim(), (Vec2{0.6f, 0.8f}));
    EXPECT_TRUE(bow_->JoystickOnZero);
    // The computer aims along its swing direction; the finger flag is left alone.
    dirR_->AI = true;
    bow_->JoystickOnZero = false;
    dirR_->direction = {0, -2};
    EXPECT_EQ(bow_->ReadAim(), (Vec2{0, -1}));
    EXPECT_FALSE(bow_->JoystickOnZero);
    // Shorter than the dead length after the scale of 1/4: no aim.
    dirR_->direction = {0.00003f, 0};
    EXPECT_EQ(bow_->ReadAim(), (Vec2{0, 0}));
    dirR_->direction = {0.00005f, 0};
    EXPECT_EQ(bow_->ReadAim(), (Vec2{1, 0}));
}

TEST_F(BowScene, LeftHandedOnePlayerLayoutGivesPlayerOneTheRightStick) {
    Build();
    GameObject* carrier = engine_.ActiveScene().CreateObject("GameManager");
    auto* gm = carrier->AddComponent<GameManager>();
    Step();
    Stick(false, {0, 1}, true);
    Stick(true, {1, 0}, false);
    Step();
    struct Case {
        bool onePlayer, leftUser;
        Vec2 aim;
    };
    const Case cases[] = {
        {true, false, {1, 0}}, {true, true, {0, 1}}, {false, false, {0, 1}}, {false, true, {0, 1}}};
    for (const Case& c : cases) {
        gm->OnePlayer = c.onePlayer;
        gm->LeftUser = c.leftUser;
        EXPECT_EQ(bow_->ReadAim(), c.aim) << c.onePlayer << c.leftUser;
    }
}

// ---- the bow in its steps ----

TEST_F(BowScene, NoFlickAndNoShotInTheRoundsFirstHundredSteps) {
    Build();
    Stick(false, {1, 0}, true);
    for (int step = 1; step <= 100; ++step) {
        Step();
        ASSERT_FALSE(bow_->PowerhitReady) << step;
        ASSERT_EQ(ActiveArrows(), 0) << step;
    }
    // A flick let go inside the window completes nothing either.
    Stick(false, {0, 0}, false);
    Step();
    EXPECT_FALSE(bow_->directionChosen);
    EXPECT_EQ(bow_->CooldownUlt, -101);
    // From step 101 on the held stick arms the flick and shoots.
    Stick(false, {1, 0}, true);
    Step();
    EXPECT_TRUE(bow_->PowerhitReady);
    EXPECT_EQ(ActiveArrows(), 1);
}

TEST_F(BowScene, InlineSpecialGhostsTheFighterForSixtyStepsAndIsReadyAfterTwoHundredAndOne) {
    Build();
    const engine::Color ready = kReadyColourLeft;
    Stick(false, {0, 1}, true);
    Step(120);
    EXPECT_EQ(bow_->gunsprite->color, ready);
    Stick(false, {0, 0}, false);
    Step();  // the flick completes and the dash fires in this step
    EXPECT_EQ(bow_->CooldownUlt, 200);
    EXPECT_FALSE(bow_->directionChosen);
    auto isBlack = [&] {
        engine::Color c = bow_->gunsprite->color;
        return c.r == 0 && c.g == 0 && c.b == 0;
    };
    EXPECT_TRUE(isBlack());
    EXPECT_FLOAT_EQ(FighterAlpha(fighterL_), kGhostAlpha);
    EXPECT_EQ(FighterLayer(fighterL_), duel::kLayerGhost);
    // The weapon itself is coloured with the fighter but never becomes a body part.
    EXPECT_EQ(bowObject_->layer(), duel::kLayerLeftWeapon);
    Step(59);
    EXPECT_EQ(FighterLayer(fighterL_), duel::kLayerGhost);
    Step();  // the 60th step after the dash
    EXPECT_EQ(FighterLayer(fighterL_), duel::kLayerLeftBody);
    EXPECT_FLOAT_EQ(FighterAlpha(fighterL_), 1);
    Step(140);
    EXPECT_TRUE(isBlack());
    Step();  // the 201st
    EXPECT_EQ(bow_->gunsprite->color, ready);
}

TEST_F(BowScene, TwoHandHumanFlickWaitsForTheButton) {
    Build();
    GameParameter::controllVersion = ControllVersion::TwoHand;
    Stick(false, {0, 1}, true);
    Step(120);
    Stick(false, {0, 0}, false);
    Step(5);
    EXPECT_TRUE(bow_->directionChosen);
    EXPECT_LT(bow_->CooldownUlt, 0);
    EXPECT_EQ(FighterLayer(fighterL_), duel::kLayerLeftBody);
    bow_->DoAttack();
    EXPECT_FALSE(bow_->directionChosen);
    EXPECT_EQ(bow_->CooldownUlt, 200);
    EXPECT_EQ(FighterLayer(fighterL_), duel::kLayerGhost);
}

// The computer side completes a flick whenever its direction returns to zero after a swing, and fires it
// inline under both control versions.
class BowComputerFlick : public BowScene, public ::testing::WithParamInterface<ControllVersion> {};

TEST_P(BowComputerFlick, FiresWhenItsDirectionDropsToZero) {
    Build(true);
    GameParameter::controllVersion = GetParam();
    Step();
    dirR_->AI = true;
    dirR_->direction = {-1, 0};
    Step(110);
    dirR_->direction = {0, 0};
    Step();
    EXPECT_EQ(bow_->CooldownUlt, 200);
    EXPECT_EQ(FighterLayer(fighterR_), duel::kLayerGhost);
    Step(60);
    EXPECT_EQ(FighterLayer(fighterR_), duel::kLayerRightBody);
}

INSTANTIATE_TEST_SUITE_P(BothVersions, BowComputerFlick,
                         ::testing::Values(ControllVersion::OneHand, ControllVersion::TwoHand));

TEST_F(BowScene, ButtonSpecialBeforeAnyAimDashesAlongTheBowsOwnDirection) {
    Build();
    Step();
    auto* torso = bow_->Corps->GetComponent<engine::Rigidbody2D>();
    ASSERT_EQ(bow_->Power, (Vec2{0, 0}));
    const Vec2 along = bow_->FallbackDirection();
    EXPECT_NEAR(along.x, 1, 0.01f);  // the bow's +x, as it hangs
    bow_->DoAttack();
    EXPECT_EQ(bow_->Power, along);
    // Impulse 10 N s on 5 kg.
    EXPECT_NEAR(torso->velocity().x, along.x * 2, 1e-4f);
    EXPECT_NEAR(torso->velocity().y, along.y * 2, 1e-4f);
}

TEST_F(BowScene, GhostOfTheRightFighterEndsOnTheLeftTeamInTwoPlayerSurvival) {
    Build(true);
    GameObject* carrier = engine_.ActiveScene().CreateObject("GameManager");
    carrier->AddComponent<GameManager>()->TwoPlayerSurvival = true;
    Step();
    dirR_->AI = true;
    // Moved to the left team at set-up, as the survival set-up does.
    for (const char* n : {"Corps d", "Tete (3)"}) engine::FindObject(n)->SetLayer(duel::kLayerLeftBody);
    bow_->DoAttack();
    EXPECT_EQ(FighterLayer(fighterR_), duel::kLayerGhost);
    Step(60);
    EXPECT_EQ(FighterLayer(fighterR_), duel::kLayerLeftBody);
}

TEST_F(BowScene, ShotRhythmDrawSoundThenShotEveryFiftySteps) {
    Build(false, 8);
    Stick(false, {1, 0}, true);
    Step(101);  // the first shot leaves at step 101 (CoolDownShoot long past 50)
    EXPECT_EQ(ActiveArrows(), 1);
    EXPECT_EQ(bow_->Cooldown, Arc::kAfterShot);
    EXPECT_EQ(bow_->CoolDownShoot, 0);
    EXPECT_TRUE(bow_->rb->freezeRotation());
    Step();
    EXPECT_FALSE(bow_->rb->freezeRotation());  // the shot's freeze lasts one step
    const uint64_t voices = engine::Audio::VoicesStarted();
    Step(34);  // CoolDownShoot 35: the draw sound
    EXPECT_EQ(engine::Audio::VoicesStarted(), voices + 1);
    Step(14);
    EXPECT_EQ(ActiveArrows(), 1);
    Step();  // 50 steps after the first
    EXPECT_EQ(ActiveArrows(), 2);
}

TEST_F(BowScene, EmptyPoolFiresNothingAndKeepsTheStringDrawn) {
    Build(false, 1);
    arrows_[0]->GetComponent<arrow>()->lifeSteps = 100000;  // the only arrow stays out
    Stick(false, {1, 0}, true);
    Step(101);
    EXPECT_EQ(ActiveArrows(), 1);
    Step(50);  // a shot is due: the pool is empty
    EXPECT_EQ(bow_->CoolDownShoot, 0);
    EXPECT_LT(bow_->Cooldown, 0);  // not reset: the arm and the string stay drawn
}

TEST_F(BowScene, ArrowThatTouchesNothingComesBackToThePoolAndTheBowNeverFallsSilent) {
    Build(false, 2);
    Stick(false, {0, 1}, true);  // straight up, where there is nothing to hit
    int launches = 0;
    int previous = 0;
    for (int step = 0; step < 2000; ++step) {
        Step();
        int now = ActiveArrows();
        if (now > previous) launches += now - previous;
        previous = now;
        for (GameObject* a : arrows_) ASSERT_FALSE(a->GetComponent<arrow>()->HasTouch) << step;
    }
    // Every arrow flies off into empty space; each comes back 60 steps after it left, so with two arrows the
    // bow keeps its rhythm of one shot per 50 steps for the whole run.
    EXPECT_GE(launches, (2000 - 101) / 50);
    EXPECT_LE(ActiveArrows(), 2);
}

TEST_F(BowScene, ArrowStuckInSomethingLeavesSevenStepsLaterWithItsImpact) {
    Build(false, 1);
    GameObject* wall = engine_.ActiveScene().CreateObject("Mur");
    wall->SetLayer(duel::kLayerGround);
    wall->transform().SetPosition(Vec2{4, 0});
    wall->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 20});
    GameObject* impact = engine_.ActiveScene().CreateObject("Impact");
    impact->SetActive(false);
    arrow* shot = arrows_[0]->GetComponent<arrow>();
    shot->shootExplosion = impact;
    shot->lifeSteps = 100000;
    // Launch it by hand toward the wall, and wait for the contact.
    Step();
    bow_->Speed = 0;
    bow_->BulletSpeed = {0, 0};
    arrows_[0]->SetActive(true);
    arrows_[0]->transform().SetPosition(Vec2{0, 0});
    arrows_[0]->GetComponent<engine::Rigidbody2D>()->SetVelocity({30, 0});
    int steps = 0;
    while (!shot->HasTouch && steps < 200) {
        Step();
        ++steps;
    }
    ASSERT_TRUE(shot->HasTouch);
    EXPECT_EQ(shot->TimeDestroy, arrow::kStuckSteps);
    Step(6);
    EXPECT_TRUE(arrows_[0]->activeSelf());
    Step();
    EXPECT_FALSE(arrows_[0]->activeSelf());
    EXPECT_TRUE(impact->activeSelf());
    // Back from the pool it flies nose first again and has forgotten its contact.
    arrows_[0]->SetActive(true);
    EXPECT_FALSE(shot->HasTouch);
    EXPECT_EQ(shot->TimeDestroy, 0);
    EXPECT_EQ(shot->flightSteps, 0);
}

}  // namespace
