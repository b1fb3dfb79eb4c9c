// The weapon templates. Every id gets its objects here, from the builder its row of the weapon table names
// (content/weapon_table.cpp); the bow's builder also serves every id whose class is not written yet.
//
// The bow in the fighter's frame: its grip hinged on the weapon hand (held within 1 degree), its middle
// `reach` metres out along the arm's forward-up line, its local +y pointing away from the hand (where the
// arrows fly), its limbs across that axis and the string between their tips.

#include "content/prefab_weapons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "arsenal/arrow.h"
#include "arsenal/bow.h"
#include "arsenal/weapon_row.h"
#include "arsenal/weapon_tuning.h"
#include "content/weapon_parts.h"
#include "content/weapon_table.h"
#include "duel/collision_weapon.h"
#include "duel/layers.h"
#include "duel/player_direction.h"
#include "duel/weapon_catalog.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "framework/utility/lifetime.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace content {

namespace {

constexpr int kMaxArrows = 32;

// The limbs: a curve through both tips and the bow's middle pushed forward by `depth`.
std::vector<Vec2> LimbCurve(float length, float depth) {
    std::vector<Vec2> points;
    const int n = 12;
    for (int i = 0; i <= n; ++i) {
        float u = -1 + 2.0f * static_cast<float>(i) / n;  // -1 .. 1 along the bow
        points.push_back({u * length * 0.5f, depth * (1 - u * u)});
    }
    return points;
}

const engine::Sprite* BowSprite(const WeaponTuning& t) {
    return WeaponSprite("bow", [&] {
        engine::Shape s;
        s.Line(LimbCurve(t.bowLength, t.bowDepth), 0.09f, Color::White());
        // The grip, darker: the renderer's colour (ready, spent) tints the whole bow.
        s.RoundedRect({-0.07f, t.bowDepth - 0.12f}, {0.07f, t.bowDepth + 0.06f}, 0.04f,
                      Color{0.55f, 0.55f, 0.55f, 1});
        return s;
    });
}

const engine::Sprite* ArrowSprite(const WeaponTuning& t, bool right) {
    return WeaponSprite(right ? "arrow_red" : "arrow_blue", [&] {
        engine::Shape s;
        const float h = t.arrowLength * 0.5f, w = t.arrowWidth * 0.5f;
        const Color fletch = SideTint(right);
        s.Rect({-w * 0.35f, -h}, {w * 0.35f, h - t.arrowWidth}, Color{0.55f, 0.38f, 0.2f, 1});
        s.Polygon({{-w, h - t.arrowWidth * 1.4f}, {w, h - t.arrowWidth * 1.4f}, {0, h}},
                  Color{0.8f, 0.82f, 0.86f, 1});
        s.Polygon({{0, -h + t.arrowWidth * 1.6f}, {-w * 1.1f, -h}, {0, -h + t.arrowWidth * 0.6f}}, fletch);
        s.Polygon({{0, -h + t.arrowWidth * 1.6f}, {w * 1.1f, -h}, {0, -h + t.arrowWidth * 0.6f}}, fletch);
        return s;
    });
}

const engine::Sprite* ImpactSprite() {
    return WeaponSprite("arrow_impact", [] {
        engine::Shape s;
        s.Star({0, 0}, 5, 0.28f, 0.1f, Color{1, 0.85f, 0.4f, 1});
        return s;
    });
}

// The bow's arrows: inactive shot bodies at the scene's root, each with its impact effect.
std::vector<engine::Handle<GameObject>> BuildArrows(engine::Scene& scene, bool right, const WeaponTuning& t,
                                                    GameObject* hand, const Opponent& opponent) {
    std::vector<engine::Handle<GameObject>> pool;
    const int count = std::clamp(static_cast<int>(t.arrowPool), 1, kMaxArrows);
    const std::string base = right ? "FlecheRouge" : "FlecheBLeu";
    const int layer = WeaponLayer(right);
    for (int i = 0; i < count; ++i) {
        GameObject* a = scene.CreateObject(base + " " + std::to_string(i));
        a->SetTag(duel::tag::kWeapon);
        a->SetLayer(layer);
        auto* rb = a->AddComponent<engine::Rigidbody2D>();
        rb->SetMass(std::max(t.arrowMass, 0.01f));
        rb->SetGravityScale(t.arrowGravityScale);
        rb->SetIsBullet(true);
        a->AddComponent<engine::BoxCollider2D>()->SetSize({t.arrowWidth, t.arrowLength});
        auto* sr = a->AddComponent<engine::SpriteRenderer>();
        sr->sprite = ArrowSprite(t, right);
        sr->sortingOrder = 12;
        auto* shot = a->AddComponent<arrow>();
        shot->angleRot = 90;  // the sprite points along its +y
        shot->lifeSteps = std::max(1, static_cast<int>(t.arrowLifeSteps));
        auto* hit = a->AddComponent<CollisionWeapon>();
        SetUpHit(*hit, right, t.arrowDamage, t, hand, opponent, true);

        GameObject* impact = scene.CreateObject(base + " impact " + std::to_string(i));
        auto* isr = impact->AddComponent<engine::SpriteRenderer>();
        isr->sprite = ImpactSprite();
        isr->sortingOrder = 40;
        impact->AddComponent<DestroyInTime>()->timeToDesactive = 8;
        impact->SetActive(false);
        shot->shootExplosion = impact;
        hit->collision = impact;

        a->SetActive(false);
        pool.emplace_back(a);
    }
    return pool;
}

}  // namespace

// The bow (or a stand-in bow) of one side, with its pool.
GameObject* BuildBow(const WeaponBuild& b) {
    engine::Scene& scene = b.scene;
    GameObject& fighter = b.fighter;
    GameObject& hand = b.hand;
    const bool right = b.right;
    const WeaponTuning& t = kWeaponTuningFile.Load();
    HeldWeaponDef def = DefaultHeldWeaponDef();
    def.reach = t.bowReach;
    def.colliders = [&t](GameObject& o) {
        auto* box = o.AddComponent<engine::BoxCollider2D>();
        box->SetSize({t.bowLength, std::max(t.bowDepth, 0.05f)});
        box->SetOffset({0, t.bowDepth * 0.5f});
    };
    def.sprite = BowSprite(t);
    const HeldWeapon held = HoldOnHand(b, def);
    GameObject* bow = held.object;
    engine::SpriteRenderer* sprite = held.sprite;

    // The string: its ends at the tips, drawn in the world.
    GameObject* tip1 = EmptyAt(scene, *bow, "AttachFil1", {-t.bowLength * 0.5f, 0});
    GameObject* tip2 = EmptyAt(scene, *bow, "AttachFil2", {t.bowLength * 0.5f, 0});
    GameObject* stringObject = scene.CreateObject("ArcFil", &bow->transform());
    auto* line = stringObject->AddComponent<engine::LineRenderer>();
    line->SetPositionCount(3);
    line->SetWidth(0.025f, 0.025f);
    line->SetColors(Color{0.95f, 0.93f, 0.85f, 1}, Color{0.95f, 0.93f, 0.85f, 1});
    line->sortingOrder = 10;
    for (int i = 0; i < 3; ++i) {
        Vec2 p = (i == 2 ? tip2 : tip1)->transform().position().xy();
        line->SetPosition(i, {p.x, p.y, Arc::kStringDepth});
    }

    const Opponent opponent = OpponentOf(scene, right);

    Arc* arc = AddBehaviour<Arc>(b, *bow);
    if (!arc) return bow;
    arc->PlayerOneOrTwo = right;
    arc->maniment = t.maniment;
    arc->gunsprite = sprite;
    arc->PowerAbility = Clips().draw;
    arc->positionCenter = EmptyAt(scene, *bow, "positionCenter", {0, 0});
    arc->positionDirection = EmptyAt(scene, *bow, "positionDirection", {0, 1});
    arc->BulletSpeed = {t.BulletSpeedX, t.Speed};
    arc->Speed = t.Speed;
    arc->dash = t.dash;
    arc->BrasCorrection = bow;
    arc->AttachFil1 = tip1;
    arc->AttachFil2 = tip2;
    arc->ArcFil = line;
    arc->PlayerParent = &fighter;
    arc->Corps = DescendantNamed(fighter, right ? duel::name::kRightTorso : duel::name::kLeftTorso);
    // The drawing arm's upper segment ("bras 3" of either fighter).
    arc->AvantBras2 = DescendantNamed(fighter, "bras 3");
    arc->SuperBullet = BuildArrows(scene, right, t, &hand, opponent);
    return bow;
}

GameObject* BuildWeapon(engine::Scene& scene, engine::Transform* fighterRoot, int id, bool right) {
    const WeaponEntry* entry = FindWeaponEntry(id);
    if (!entry) {
        engine::log::Error("no weapon id " + std::to_string(id));
        return nullptr;
    }
    GameObject* fighter =
        fighterRoot ? &fighterRoot->gameObject()
                    : scene.Find(right ? duel::name::kRightFighter : duel::name::kLeftFighter, true);
    GameObject* hand =
        fighter ? DescendantNamed(*fighter, right ? duel::name::kRightHand : duel::name::kLeftHand) : nullptr;
    if (!hand || !hand->GetComponent<engine::Rigidbody2D>()) {
        engine::log::Error("weapon " + std::to_string(id) + ": no fighter with a weapon hand to hold it");
        return nullptr;
    }
    return WeaponBuilder(*entry)(
        WeaponBuild{scene, *fighter, *hand, entry->row, WeaponNames(entry->row, right).main, right});
}

std::vector<std::pair<std::string, engine::PrefabBuilder>> WeaponPrefabs() {
    CheckWeaponTable();
    // The duel finds these templates by the names the catalogue gives, so registering them installs it.
    duel::SetWeaponCatalog(&GameWeaponCatalog());
    std::vector<std::pair<std::string, engine::PrefabBuilder>> out;
    for (const WeaponEntry& entry : WeaponEntries())
        for (bool right : {false, true}) {
            const int id = entry.row.id;
            out.emplace_back(GameWeaponCatalog().Names(id, right).templateName,
                             [id, right](engine::Scene& scene, engine::Transform* parent) {
                                 return BuildWeapon(scene, parent, id, right);
                             });
        }
    return out;
}

}  // namespace content
