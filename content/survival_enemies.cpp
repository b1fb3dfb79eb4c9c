// The survival enemy templates, one per level: a fighter ragdoll of the enemy kind, sized, coloured and
// armed by its level, computer controlled, with every body part in its survival-enemy form (a fast enough
// blow defeats it and scores for player one; touching a player costs that player health).

#include <algorithm>
#include <cmath>
#include <string>

#include "content/prefab_fighter.h"
#include "content/survival.h"
#include "duel/balance.h"
#include "duel/barre.h"
#include "duel/collision_weapon.h"
#include "duel/fighter_tuning.h"
#include "duel/layers.h"
#include "duel/map_survival_manager.h"
#include "duel/player_direction.h"
#include "duel/skinad.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/store/files.h"
#include "engine/store/json.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::OrderedJson;

// Turns a per-level table of numbers into wired enemy ragdolls. The table starts from the built-in
// values, the JSON asset is read over it value by value, and SurvivalEnemies keeps the result from
// its first call on, so a later edit of the asset has no effect in the same run.
// BuildSurvivalEnemy scales the fighter tuning by the level's row, has the fighter builder make
// the body, then points its parts at the bars and the torso it looks up in the scene. Those
// objects must therefore exist before an enemy is built. SurvivalEnemyPrefabs wraps that builder
// once per level.
constexpr const char* kAsset = "survival_enemies.json";

// The built-in levels. Low levels are small, slow and fall to any real blow; the bosses are half as big
// again, hit harder and need a hard blow.
SurvivalEnemyTable MakeDefaults() {
    SurvivalEnemyTable t;
    struct Row {
        float scale, handSpeed, damage, impactPower, bonusScore, charge;
        Color body;
    };
    // The columns follow the members of Row. An extra row would not compile, but a missing one
    // would be zero-filled without a word and give an enemy of scale 0, so change the rows
    // together with kSurvivalEnemyLevels.
    constexpr Row rows[kSurvivalEnemyLevels] = {
        {0.85f, 2.0f, 0.010f, 4, 0, 75, {0.35f, 0.72f, 0.30f, 1}},
        {0.90f, 2.4f, 0.012f, 5, 0, 70, {0.62f, 0.80f, 0.25f, 1}},
        {0.95f, 2.8f, 0.014f, 6, 1, 65, {0.92f, 0.80f, 0.20f, 1}},
        {1.00f, 3.1f, 0.016f, 7, 1, 60, {0.95f, 0.55f, 0.15f, 1}},
        {1.00f, 3.4f, 0.018f, 8, 2, 55, {0.90f, 0.33f, 0.15f, 1}},
        {1.05f, 3.7f, 0.020f, 9, 2, 50, {0.72f, 0.12f, 0.22f, 1}},
        {1.05f, 4.0f, 0.023f, 10, 3, 45, {0.80f, 0.22f, 0.62f, 1}},
        {1.10f, 4.3f, 0.026f, 11, 4, 40, {0.35f, 0.35f, 0.40f, 1}},
        {1.40f, 4.5f, 0.035f, 13, 10, 40, {0.16f, 0.16f, 0.19f, 1}},
        {1.60f, 4.8f, 0.045f, 15, 20, 35, {0.42f, 0.06f, 0.48f, 1}},
    };
    for (size_t i = 0; i < t.levels.size(); ++i) {
        const Row& r = rows[i];
        // Filled by position: the order here must match the member order of SurvivalEnemyLevel.
        // The numbers are all floats, so a swapped pair would still compile.
        t.levels[i] = {r.scale, r.handSpeed, r.damage, r.impactPower, r.bonusScore, r.charge, r.body};
    }
    return t;
}

// A value is kept only inside its range: a damaged file never builds a giant or a one-blow boss killer.
struct Field {
    const char* key;
    // A pointer to member lets one loop in ReadLevel check and store every numeric field; a new
    // number needs only a row in kFields and its default.
    float SurvivalEnemyLevel::*field;
    // Both ends are allowed values.
    float min, max;
};
constexpr Field kFields[] = {
    {"scale", &SurvivalEnemyLevel::scale, 0.5f, 2.5f},
    {"handSpeed", &SurvivalEnemyLevel::handSpeed, 0, 20},
    {"damage", &SurvivalEnemyLevel::damage, 0, 1},
    {"impactPower", &SurvivalEnemyLevel::impactPower, 0, 100},
    {"bonusScore", &SurvivalEnemyLevel::bonusScore, 0, 1000},
    {"charge", &SurvivalEnemyLevel::charge, 0, 1000},
};

// Overlays one level's JSON on the values already in `level`. Each key stands alone: a handSpeed
// of 25 is above 20, so level 1 keeps its 2.0 and a problem is noted, while its other keys are
// still read.
void ReadLevel(const OrderedJson& j, SurvivalEnemyLevel& level, const std::string& where,
               std::vector<std::string>& problems) {
    for (const Field& f : kFields) {
        auto it = j.find(f.key);
        if (it == j.end()) {
            problems.push_back(where + "." + f.key + " missing, default kept");
            continue;
        }
        const bool number = it->is_number() && std::isfinite(it->get<double>());
        // The 0 is only a filler for a non-number. It lies inside several of the ranges, so the
        // test below has to check `number` as well as the range.
        const float v = number ? static_cast<float>(it->get<double>()) : 0;
        if (!number || v < f.min || v > f.max) {
            problems.push_back(where + "." + f.key + " is not a number in [" + std::to_string(f.min) + ", " +
                               std::to_string(f.max) + "], default kept");
            continue;
        }
        level.*f.field = v;
    }
    auto c = j.find("color");
    if (c == j.end()) {
        problems.push_back(where + ".color missing, default kept");
        return;
    }
    if (!c->is_array() || c->size() != 3) {
        problems.push_back(where + ".color is not [r, g, b], default kept");
        return;
    }
    // Collected apart from the level, so a bad third component cannot leave a colour that is half
    // file and half default.
    float rgb[3];
    for (size_t i = 0; i < 3; ++i) {
        const OrderedJson& v = (*c)[i];
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            problems.push_back(where + ".color is not [r, g, b], default kept");
            return;
        }
        // Unlike the fields above, a component out of range is pulled in and not refused: 1.4
        // becomes 1, with no problem noted.
        rgb[i] = std::clamp(static_cast<float>(v.get<double>()), 0.0f, 1.0f);
    }
    level.body = {rgb[0], rgb[1], rgb[2], 1};
}

SurvivalEnemyTable LoadTable() {
    SurvivalEnemyTable table = DefaultSurvivalEnemies();
    const std::optional<std::string> text = engine::ReadAsset(kAsset);
    if (!text) {
        engine::log::Error(std::string("assets/") + kAsset +
                           " is missing; the enemies keep their built-in numbers");
        return table;
    }
    std::vector<std::string> problems;
    // The parser resets the table to the defaults before it reads anything, so the table is
    // complete and usable even when this fails.
    if (!ParseSurvivalEnemies(*text, table, &problems))
        engine::log::Error(std::string(kAsset) + " is not an enemy table; the built-in numbers are used");
    for (const std::string& p : problems) engine::log::Warn(std::string(kAsset) + ": " + p);
    return table;
}

// A fighter's tuning at `scale`: lengths grow with it and masses with its square (the figure is flat), so
// the bigger body keeps the same balance, gait and swing.
duel::FighterTuning Scaled(const duel::FighterTuning& base, const SurvivalEnemyLevel& lv) {
    duel::FighterTuning t = base;
    // At scale 1.6 lengths are multiplied by 1.6 and masses by 2.56.
    const float s = lv.scale, m = s * s;
    // The pointers lead into the copy `t`, so `base` stays as loaded. A new length in the tuning
    // must be added to this list, or it keeps its unscaled size on every level.
    for (float* len : {&t.headRadius, &t.torsoWidth, &t.upperTorsoLength, &t.lowerTorsoLength, &t.armWidth,
                       &t.upperArmLength, &t.forearmLength, &t.handRadius, &t.legWidth, &t.legLength,
                       &t.footLength, &t.footHeight, &t.hipSpread, &t.weaponLength, &t.weaponWidth})
        *len *= s;
    for (float* mass : {&t.headMass, &t.upperTorsoMass, &t.lowerTorsoMass, &t.upperArmMass, &t.forearmMass,
                        &t.handMass, &t.legMass, &t.footMass, &t.weaponMass, &t.maniment})
        *mass *= m;
    // These three replace the base values outright; they are the level's own numbers and do not
    // depend on its scale.
    t.handSpeed = lv.handSpeed;
    t.damage = lv.damage;
    t.charge = lv.charge;
    return t;
}

// Null means either that no such object was found or that it lacks the component. The callers
// store the result as it is, so a misspelt part name shows up only as a null reference.
template <class T>
T* On(GameObject& root, const char* name) {
    engine::Transform* t = root.transform().Find(name);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

barre* BarNamed(engine::Scene& scene, const char* name) {
    GameObject* go = scene.Find(name, true);
    return go ? go->GetComponent<barre>() : nullptr;
}

}  // namespace

const SurvivalEnemyTable& DefaultSurvivalEnemies() {
    static const SurvivalEnemyTable table = MakeDefaults();
    return table;
}

// Returns false only when the text is not an object with a "levels" array. Bad single values still
// return true and are told through `problems`, which may be null.
bool ParseSurvivalEnemies(const std::string& text, SurvivalEnemyTable& out,
                          std::vector<std::string>* problems) {
    out = DefaultSurvivalEnemies();
    std::vector<std::string> found;
    // With exceptions turned off, malformed text gives a discarded value, which the next test
    // catches.
    OrderedJson doc = OrderedJson::parse(text, nullptr, false);
    // The order matters: `contains` must come before the index, because indexing a non-const
    // object with an absent key would insert it.
    const bool table =
        !doc.is_discarded() && doc.is_object() && doc.contains("levels") && doc["levels"].is_array();
    if (table) {
        const OrderedJson& levels = doc["levels"];
        if (levels.size() != out.levels.size())
            found.push_back("\"levels\" has " + std::to_string(levels.size()) + " entries, not " +
                            std::to_string(out.levels.size()));
        // A wrong count is reported but does not reject the file. With ten levels in the table, a
        // file of seven leaves levels 8 to 10 at their defaults, and a file of twelve has its last
        // two ignored.
        for (size_t i = 0; i < out.levels.size() && i < levels.size(); ++i) {
            const std::string where = "level " + std::to_string(i + 1);
            if (!levels[i].is_object())
                found.push_back(where + " is not an object, defaults kept");
            else
                ReadLevel(levels[i], out.levels[i], where, found);
        }
    }
    // Appends, so problems the caller gathered earlier are kept.
    if (problems) problems->insert(problems->end(), found.begin(), found.end());
    return table;
}

const SurvivalEnemyTable& SurvivalEnemies() {
    static const SurvivalEnemyTable table = LoadTable();
    return table;
}

GameObject* BuildSurvivalEnemy(engine::Scene& scene, engine::Transform* parent, int level) {
    // Levels count from 1 and the table from 0. A level of 0 is built as level 1, and one too high
    // as the last.
    level = std::clamp(level, 1, kSurvivalEnemyLevels);
    const SurvivalEnemyLevel& lv = SurvivalEnemies().levels[static_cast<size_t>(level - 1)];
    const duel::FighterTuning tuning = Scaled(duel::LoadFighterTuning(), lv);
    // 28 percent of the way to black: a red of 0.35 becomes 0.252, which sets the limbs off from
    // the body.
    const Color limb = Color::Lerp(lv.body, Color::Black(), 0.28f);
    // The prefix names the level's sprites: every level has sizes and colours of its own.
    const FighterLook look{"enemy" + std::to_string(level), lv.body, limb, {0.96f, 0.82f, 0.68f, 1}};
    FighterOptions options;
    options.side = FighterSide::Enemy;
    // The options hold pointers to the locals `tuning` and `look`, so both must outlive the
    // BuildFighter call.
    options.tuning = &tuning;
    options.look = &look;
    GameObject* root = BuildFighter(scene, parent, options);
    // The enum value is the level less one: level 1 is value 0.
    root->AddComponent<AISurvival>()->level = static_cast<LevelEnemySurvival>(level - 1);

    // Scene references, looked up where the enemy is built (a run-time copy rebuilds the prefab).
    barre* playerOneBar = BarNamed(scene, "BarreGauche");
    barre* playerTwoBar = BarNamed(scene, "BarreDroite");
    GameObject* playerOneTorso = scene.Find(duel::name::kLeftTorso, true);

    GameObject* hand = &root->transform().Find(enemy_name::kHand)->gameObject();
    auto* controller = hand->GetComponent<PlayerDirection>();
    controller->PlayerOneOrTwo = true;
    Equilibre* balance1 = On<Equilibre>(*root, enemy_name::kTorso);
    Equilibre* balance2 = On<Equilibre>(*root, enemy_name::kTorso2);
    Pied* foot1 = On<Pied>(*root, "pied");
    Pied* foot2 = On<Pied>(*root, "pied 2");
    Jambe* leg1 = On<Jambe>(*root, "jambe");
    Jambe* leg2 = On<Jambe>(*root, "jambe 2");
    // Every part gets the same set of references, so whichever one is struck can reach the whole
    // enemy, its hand, and both players' bars.
    for (skinad* part : root->GetComponentsInChildren<skinad>(true)) {
        part->AiPart = true;
        part->AIParent = root;
        part->AIAllBody = root;
        part->BoutAi = hand;
        part->FollowPlayer1 = controller;
        part->corpsCode1 = balance1;
        part->corpsCode2 = balance2;
        part->PiedCode1 = foot1;
        part->PiedCode2 = foot2;
        part->JambeCode1 = leg1;
        part->JambeCode2 = leg2;
        part->JoueurVIe = playerOneBar;
        part->JoueurVIe2 = playerTwoBar;
        // Set on each part and not once on the root, so all parts of one enemy share the level's
        // blow threshold and bonus.
        part->ImpactPower = lv.impactPower;
        part->BonusScore = lv.bonusScore;
    }
    for (CollisionWeapon* w : root->GetComponentsInChildren<CollisionWeapon>(true)) {
        // The same flags a right-team weapon gets in SetUpHit, with player one's bar and torso as
        // the opponent.
        w->RedObject = true;
        w->BlueObject = false;
        w->AutreJoueur = playerOneBar;
        w->CorpsDeAutreStick = playerOneTorso ? playerOneTorso->GetComponent<engine::Rigidbody2D>() : nullptr;
    }

    if (level >= kFirstBossLevel) {
        // The renderers a boss's character dressing replaces, as the fighters' own dressing pairs them.
        auto* skin = root->AddComponent<LoadSkinBossSurvival>();
        auto sprite = [&](const char* name) { return On<engine::SpriteRenderer>(*root, name); };
        skin->sprHead = sprite(enemy_name::kHead);
        skin->than = sprite(enemy_name::kTorso);
        skin->than1 = sprite(enemy_name::kTorso2);
        // Keep this pairing as it is: the plain "bras" goes to taytrai, but for the legs it is the
        // numbered "jambe 2" and "pied 2" that go to chantrai, and the plain ones to chanphai.
        skin->taytrai = sprite("bras");
        skin->taytrai1 = sprite("avant bras");
        skin->tayphai = sprite("bras 3");
        skin->tayphai1 = sprite(enemy_name::kForearm);
        skin->chantrai = sprite("jambe 2");
        skin->chantrai1 = sprite("pied 2");
        skin->chanphai = sprite("jambe");
        skin->chanphai1 = sprite("pied");
    }
    return root;
}

// Makes no objects itself; each enemy is built when its builder is called.
std::vector<std::pair<std::string, engine::PrefabBuilder>> SurvivalEnemyPrefabs() {
    std::vector<std::pair<std::string, engine::PrefabBuilder>> out;
    // The lambda copies `level`. A reference would dangle once the loop is over, since the
    // builders run later.
    for (int level = 1; level <= kSurvivalEnemyLevels; ++level)
        out.emplace_back(kSurvivalEnemyPrefabs[static_cast<size_t>(level - 1)],
                         [level](engine::Scene& scene, engine::Transform* parent) {
                             return BuildSurvivalEnemy(scene, parent, level);
                         });
    return out;
}

}  // namespace content
