// The boss's character skin and the survival strip generator, each in a tiny scene of its own: a boss with
// eleven part renderers on a small registered sheet, and a generator with plain registered templates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "duel/map_survival_manager.h"
#include "duel/skinad.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/store/prefs.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::GameObject;

class SurvivalComponents : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetQuiet(true);
        ASSERT_TRUE(engine::Prefs::Get().Open(dir_.path()));
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override {
        engine_.reset();
        engine::Prefs::Get().Close();
    }

    test::TempDir dir_{"vorlane-survival-components"};
    std::unique_ptr<engine::Engine> engine_;
};

// Counts the warnings that mention a text while it lives.
class WarningCount {
public:
    explicit WarningCount(std::string part) : part_(std::move(part)) {
        previous_ = engine::log::SetSink([this](engine::LogLevel level, std::string_view msg) {
            if (level >= engine::LogLevel::Warning && msg.find(part_) != std::string_view::npos) ++count;
        });
    }
    ~WarningCount() { engine::log::SetSink(std::move(previous_)); }
    WarningCount(const WarningCount&) = delete;
    WarningCount& operator=(const WarningCount&) = delete;
    int count = 0;

private:
    std::string part_;
    engine::log::Sink previous_;
};

// ---- LoadSkinBossSurvival ----

constexpr const char* kSheet = "boss_skin_test";  // a sheet of this file's own, so its missing names are new
const char* const kSuffixes[] = {"_head", "_body1", "_body2", "_hand1", "_hand2", "_foot1", "_foot2"};

const engine::Sprite* Part(const std::string& name) {
    return engine::Sprites::Find(std::string(kSheet) + "/" + name);
}

class BossSkin : public SurvivalComponents {
protected:
    void SetUp() override {
        SurvivalComponents::SetUp();
        engine::Shape s;
        s.Rect({-0.5f, -0.5f}, {0.5f, 0.5f}, engine::Color::White());
        for (const char* suffix : kSuffixes)
            engine::Sprites::Register(kSheet, std::string("char_a") + suffix, s);
        // Wonder Woman's sheet lacks her feet: those parts keep what the boss wore before.
        for (const char* suffix : {"_head", "_body1", "_body2", "_hand1", "_hand2", "_foot1"})
            engine::Sprites::Register(kSheet, std::string("char_wonderwoman") + suffix, s);
        engine::Sprites::Register(kSheet, "old", s);

        GameObject* boss = engine_->ActiveScene().CreateObject("Boss");
        skin = boss->AddComponent<LoadSkinBossSurvival>();
        skin->charAtlas = kSheet;
        auto renderer = [&](const char* name) {
            auto* r = engine_->ActiveScene()
                          .CreateObject(name, &boss->transform())
                          ->AddComponent<engine::SpriteRenderer>();
            r->sprite = Part("old");
            return engine::Handle<engine::SpriteRenderer>(r);
        };
        skin->sprHead = renderer("sprHead");
        skin->than = renderer("than");
        skin->than1 = renderer("than1");
        skin->taytrai = renderer("taytrai");
        skin->taytrai1 = renderer("taytrai1");
        skin->tayphai = renderer("tayphai");
        skin->tayphai1 = renderer("tayphai1");
        skin->chantrai = renderer("chantrai");
        skin->chanphai = renderer("chanphai");
        skin->chanphai1 = renderer("chanphai1");
        // chantrai1 stays unset: a boss without that part is dressed all the same.
        skin->wonderHair = engine_->ActiveScene().CreateObject("wonderHair", &boss->transform());
        for (auto* list : {&skin->listFxNaruto, &skin->listFxLuffy, &skin->listFxGoku}) {
            list->push_back(engine_->ActiveScene().CreateObject("fx", &boss->transform()));
            list->push_back(nullptr);  // a lost effect is skipped
            list->push_back(engine_->ActiveScene().CreateObject("fx", &boss->transform()));
        }
    }

    // Each renderer with the suffix of the sprite it wears.
    std::vector<std::pair<engine::SpriteRenderer*, const char*>> Parts() const {
        return {{skin->sprHead.Get(), "_head"},   {skin->than.Get(), "_body1"},
                {skin->than1.Get(), "_body2"},    {skin->tayphai.Get(), "_hand1"},
                {skin->taytrai.Get(), "_hand1"},  {skin->taytrai1.Get(), "_hand2"},
                {skin->tayphai1.Get(), "_hand2"}, {skin->chanphai.Get(), "_foot1"},
                {skin->chantrai.Get(), "_foot1"}, {skin->chanphai1.Get(), "_foot2"}};
    }

    LoadSkinBossSurvival* skin = nullptr;
};

TEST_F(BossSkin, EachPartWearsTheCharactersSpriteAndAMissingOneKeepsTheLast) {
    skin->LoadSkin("char_a");
    for (auto [renderer, suffix] : Parts()) {
        ASSERT_NE(Part(std::string("char_a") + suffix), nullptr);
        EXPECT_EQ(renderer->sprite, Part(std::string("char_a") + suffix)) << renderer->gameObject().name();
    }
    EXPECT_FALSE(skin->wonderHair->activeSelf());

    WarningCount missing("char_wonderwoman_foot2");
    skin->LoadSkin("char_wonderwoman");
    skin->LoadSkin("char_wonderwoman");
    for (auto [renderer, suffix] : Parts()) {
        const bool hasOwn = std::string(suffix) != "_foot2";
        EXPECT_EQ(renderer->sprite, Part(std::string(hasOwn ? "char_wonderwoman" : "char_a") + suffix))
            << renderer->gameObject().name();
    }
    EXPECT_TRUE(skin->wonderHair->activeSelf());
    EXPECT_EQ(missing.count, 1);  // logged once for the name, however often it is asked for

    // A character the sheet does not know leaves every part as it was, and the hair goes.
    skin->LoadSkin("char_nobody");
    for (auto [renderer, suffix] : Parts())
        EXPECT_EQ(
            renderer->sprite,
            Part(std::string(std::string(suffix) != "_foot2" ? "char_wonderwoman" : "char_a") + suffix));
    EXPECT_FALSE(skin->wonderHair->activeSelf());
}

TEST_F(BossSkin, HotCharactersSwitchOnTheirOwnEffectsAndAnyOtherIdSwitchesAllOff) {
    struct Case {
        const char* id;
        bool startOn;
        bool goku, luffy, naruto;
    };
    for (const Case& c :
         {Case{"char_goku", false, true, false, false}, Case{"char_luffy", false, false, true, false},
          Case{"char_naruto", false, false, false, true},
          Case{"char_goku", true, true, true, true},  // the other lists are left as they are
          Case{"char_venom", true, false, false, false}, Case{"", true, false, false, false},
          Case{"char_Goku", true, false, false, false}}) {
        for (auto* list : {&skin->listFxNaruto, &skin->listFxLuffy, &skin->listFxGoku})
            for (const auto& fx : *list)
                if (fx) fx->SetActive(c.startOn);
        skin->SetupFxHotCharacter(c.id);
        for (auto [list, expected] :
             {std::pair{&skin->listFxGoku, c.goku}, std::pair{&skin->listFxLuffy, c.luffy},
              std::pair{&skin->listFxNaruto, c.naruto}})
            for (const auto& fx : *list) {
                if (!fx) continue;
                EXPECT_EQ(fx->activeSelf(), expected) << "\"" << c.id << "\" from " << c.startOn;
            }
    }
}

// ---- SurvivorMapGeneration ----

constexpr float kEnd = 240;  // metres: every row is laid out up to here

struct Piece {
    std::string name;
    engine::Vec3 position;
    float rotation;
};

class SurvivorGeneration : public SurvivalComponents {
protected:
    void SetUp() override {
        SurvivalComponents::SetUp();
        for (const char* name : {"stair", "pad", "platform"})
            engine_->RegisterPrefab(name, [name](engine::Scene& s, engine::Transform* parent) {
                return s.CreateObject(name, parent);
            });
    }

    // Loads a strip: the generator with `templates` ("prefab" = registered ones, "plain" = objects not
    // built from a prefab, "none"), two body parts held still (one inactive) and a plain held body.
    SurvivorMapGeneration* LoadStrip(uint64_t seed, const std::string& templates = "prefab") {
        engine::Random::Seed(seed);
        engine_->RegisterScene("Strip " + std::to_string(++loads_), [this, templates](engine::Scene& s) {
            GameObject* root = s.CreateObject("Generator");
            auto make = [&](const char* name) -> GameObject* {
                if (templates == "none") return nullptr;
                GameObject* t = templates == "prefab" ? engine::Instantiate(name, &root->transform())
                                                      : s.CreateObject(name, &root->transform());
                t->transform().SetPosition(engine::Vec3{-500, -500, 0});
                t->SetActive(false);  // templates wait out of the game
                return t;
            };
            auto* gen = root->AddComponent<SurvivorMapGeneration>();
            gen->EscalierStable = make("stair");
            gen->Propulseur = make("pad");
            gen->Plateform = make("platform");
            for (auto [name, active] : {std::pair{"part on", true}, std::pair{"part off", false}}) {
                GameObject* part = s.CreateObject(name);
                part->AddComponent<skinad>();
                part->AddComponent<engine::Rigidbody2D>()->SetConstraints(
                    engine::RigidbodyConstraints2D::FreezeAll);
                part->SetActive(active);
            }
            s.CreateObject("crate")->AddComponent<engine::Rigidbody2D>()->SetConstraints(
                engine::RigidbodyConstraints2D::FreezeAll);
        });
        engine_->LoadScene("Strip " + std::to_string(loads_));
        return engine::FindObjectOfType<SurvivorMapGeneration>();
    }

    // The pieces laid out (active copies; the templates are inactive).
    std::vector<Piece> Pieces() const {
        std::vector<Piece> out;
        for (const auto& o : engine_->ActiveScene().objects())
            if (o->activeInHierarchy() &&
                (o->name() == "stair" || o->name() == "pad" || o->name() == "platform"))
                out.push_back({o->name(), o->transform().position(), o->transform().rotation()});
        return out;
    }
    static int ConstraintsOf(const char* name) {
        return engine::FindObject(name, true)->GetComponent<engine::Rigidbody2D>()->constraints();
    }

    int loads_ = 0;
};

TEST_F(SurvivorGeneration, EveryRowIsLaidOutUpTo240AndEachPieceStandsWhereItsRowPutsIt) {
    const std::map<float, float> padOverPiece = {{7.67f, 1.5f}, {20.6f, 15}, {35.6f, 30}, {50.6f, 45}};
    int pads = 0, bases = 0;
    for (uint64_t seed : {1u, 2u, 3u, 42u, 2026u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SurvivorMapGeneration* gen = LoadStrip(seed);
        ASSERT_NE(gen, nullptr);
        // The ground row stops on an empty slot past the end: at most a gap and two slots beyond it.
        EXPECT_GE(gen->separationEntreElement, kEnd);
        EXPECT_LT(gen->separationEntreElement, kEnd + 60 + 2 * 17.66f);
        for (float cursor :
             {gen->separationEntreElement1, gen->separationEntreElement2, gen->separationEntreElement3}) {
            EXPECT_GE(cursor, kEnd);
            EXPECT_LT(cursor, kEnd + 70);
        }

        std::vector<Piece> pieces = Pieces();
        std::map<float, std::vector<float>> rows;  // x of the stairs and platforms by height
        for (const Piece& p : pieces) {
            EXPECT_FLOAT_EQ(p.position.z, gen->profond) << p.name;
            if (p.name == "pad") continue;
            EXPECT_NEAR(p.rotation, 0, 1e-4f) << p.name;
            EXPECT_LT(p.position.x, kEnd) << p.name;
            rows[p.position.y].push_back(p.position.x);
        }
        ASSERT_EQ(rows.size(), 4u) << "the ground row and three upper rows";
        for (auto& [y, xs] : rows) {
            std::sort(xs.begin(), xs.end());
            if (y == 1.5f) {
                // Stairs from 35.32 m, a cycle of 17.66 + 17.66 + [30, 60) m apart: three or four of them.
                EXPECT_FLOAT_EQ(xs.front(), 2 * 17.66f);
                EXPECT_TRUE(xs.size() == 3 || xs.size() == 4) << xs.size();
                for (size_t i = 1; i < xs.size(); ++i) {
                    EXPECT_GE(xs[i] - xs[i - 1], 2 * 17.66f + 30 - 1e-3f);
                    EXPECT_LE(xs[i] - xs[i - 1], 2 * 17.66f + 59 + 1e-3f);
                }
            } else {
                EXPECT_TRUE(y == 15 || y == 30 || y == 45) << y;
                EXPECT_GE(xs.front(), -17.5f);
                EXPECT_TRUE(xs.size() >= 4 && xs.size() <= 9) << "platforms at " << y << ": " << xs.size();
                for (size_t i = 1; i < xs.size(); ++i) {
                    EXPECT_GE(xs[i] - xs[i - 1], 30 - 1e-3f);
                    EXPECT_LE(xs[i] - xs[i - 1], 69 + 1e-3f);
                }
            }
            bases += static_cast<int>(xs.size());
        }
        // A pad stands on end, at its row's height, within 8 m of a stair or platform of that row.
        for (const Piece& p : pieces) {
            if (p.name != "pad") continue;
            ++pads;
            EXPECT_NEAR(p.rotation, 90, 1e-4f);
            auto row = padOverPiece.find(p.position.y);
            ASSERT_NE(row, padOverPiece.end()) << "pad at height " << p.position.y;
            const std::vector<float>& xs = rows[row->second];
            EXPECT_TRUE(
                std::any_of(xs.begin(), xs.end(), [&](float x) { return std::fabs(p.position.x - x) <= 8; }))
                << "pad at " << p.position.x << ", " << p.position.y;
        }
        // Body parts, held or not, move and turn freely; other bodies keep their constraints.
        EXPECT_EQ(ConstraintsOf("part on"), engine::RigidbodyConstraints2D::None);
        EXPECT_EQ(ConstraintsOf("part off"), engine::RigidbodyConstraints2D::None);
        EXPECT_EQ(ConstraintsOf("crate"), engine::RigidbodyConstraints2D::FreezeAll);
    }
    // Pads come 5 times in 6 on the ground and 2 times in 3 above: about two thirds of all the bases.
    EXPECT_GT(pads, bases * 4 / 10);
    EXPECT_LT(pads, bases * 9 / 10);
}

TEST_F(SurvivorGeneration, TheSameSeedLaysOutTheSameStrip) {
    LoadStrip(7);
    std::vector<Piece> first = Pieces();
    LoadStrip(7);
    std::vector<Piece> second = Pieces();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, second[i].name);
        EXPECT_EQ(first[i].position, second[i].position);
    }
}

TEST_F(SurvivorGeneration, WithoutUsableTemplatesTheRowsStillEndAndNothingIsPlaced) {
    for (const char* templates : {"none", "plain"}) {
        SCOPED_TRACE(templates);
        WarningCount notPrefab("not built from a prefab");
        SurvivorMapGeneration* gen = LoadStrip(5, templates);
        EXPECT_EQ(notPrefab.count > 0, std::string(templates) == "plain");  // a plain template is reported
        ASSERT_NE(gen, nullptr);
        EXPECT_GE(gen->separationEntreElement, kEnd);
        EXPECT_GE(std::min({gen->separationEntreElement1, gen->separationEntreElement2,
                            gen->separationEntreElement3}),
                  kEnd);
        EXPECT_TRUE(Pieces().empty());
        EXPECT_EQ(ConstraintsOf("part off"), engine::RigidbodyConstraints2D::None);
    }
}

TEST_F(SurvivorGeneration, AGroundStepAlwaysMovesTheCursorEvenFromAnUnknownStep) {
    SurvivorMapGeneration* gen = LoadStrip(3, "none");
    ASSERT_NE(gen, nullptr);
    for (auto [from, to] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 1}, std::pair{0, 2},
                            std::pair{-4, 2}, std::pair{7, 2}}) {
        gen->separationEntreElement = 100;
        gen->TypeObject = from;
        gen->CreationElement();
        EXPECT_EQ(gen->TypeObject, to) << from;
        EXPECT_GT(gen->separationEntreElement, 100 + 17.66f - 1e-3f) << from;
    }
}

}  // namespace
