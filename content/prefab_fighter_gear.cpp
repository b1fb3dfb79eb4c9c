// The gear a fighter's dressing puts on at the start of a round: one wing object per wing number on the
// back of the upper torso, the pet floating behind the shoulder, the extra hair of one character and the
// auras of three others. Every piece starts switched off; the dressing switches on what the side has.
// The prefabs "Fighter Gear Left" and "Fighter Gear Right" build it under a fighter's root and hand every
// piece to the fighter's ReSkinCharacter.

#include "content/prefab_fighter_gear.h"

#include <cmath>

#include "arsenal/pet_move.h"
#include "arsenal/wing_controller.h"
#include "duel/fighter_dress.h"
#include "duel/layers.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "framework/manager.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace content {

namespace {

// Sheet that holds every picture made here. The same text is the first half of the lookup path, so
// "wing1" is found again as "gear/wing1".
constexpr const char* kSheet = "gear";

// Draws a picture once and hands out the registered one afterwards. The name is the whole key:
// when the sheet already has it, make is not run, so two different drawings must never share a
// name. This is what lets both sides, and later rounds, use the same sprites.
const engine::Sprite* Sprite(const std::string& name, const std::function<engine::Shape()>& make) {
    if (engine::Sprites::Sheet(kSheet).Has(name))
        return engine::Sprites::Find(std::string(kSheet) + "/" + name);
    return engine::Sprites::Register(kSheet, name, make());
}

// The six wings, by wing number: angel, bat, dragon, fairy, phoenix, butterfly.
struct WingLook {
    // On pointed wings main fills the membrane and edge colours the line along its top; on rounded
    // wings main is the upper lobe and edge the lower one.
    Color main, edge;
    bool pointed;  // membrane wings with points, or rounded feathered ones
};
// Indexed by wing number minus one, like kWingTypes below. The loop in BuildGear runs to 6, so
// both tables and that bound change together.
constexpr WingLook kWings[6] = {
    {{0.97f, 0.97f, 1, 1}, {0.8f, 0.85f, 0.95f, 1}, false},
    {{0.18f, 0.16f, 0.22f, 1}, {0.4f, 0.1f, 0.15f, 1}, true},
    {{0.75f, 0.15f, 0.12f, 1}, {0.95f, 0.6f, 0.2f, 1}, true},
    {{1, 0.7f, 0.9f, 0.75f}, {0.7f, 0.9f, 1, 0.8f}, false},
    {{1, 0.55f, 0.1f, 1}, {1, 0.9f, 0.3f, 1}, false},
    {{0.45f, 0.3f, 0.9f, 1}, {0.2f, 0.8f, 0.95f, 1}, false},
};
// Heal amounts by number make wing 4 the shield wing; every other number heals.
constexpr TypeWing kWingTypes[6] = {TypeWing::Healing, TypeWing::Healing, TypeWing::Healing,
                                    TypeWing::Shield,  TypeWing::Healing, TypeWing::Healing};

engine::Shape WingShape(const WingLook& w) {
    engine::Shape s;
    // Both wings of the pair go into one shape. Multiplying each x by side mirrors the drawing:
    // the tip at 1.2 lands at -1.2 on the first pass.
    for (float side : {-1.0f, 1.0f}) {
        if (w.pointed) {
            s.Polygon({{0, 0},
                       {side * 0.5f, 0.9f},
                       {side * 1.2f, 0.75f},
                       {side * 1.0f, 0.2f},
                       {side * 1.1f, -0.35f},
                       {side * 0.6f, -0.1f},
                       {side * 0.5f, -0.55f}},
                      w.main);
            // Follows the first three corners of the polygon above, so moving one of those corners
            // means moving it here too.
            s.Line({{0, 0}, {side * 0.5f, 0.9f}, {side * 1.2f, 0.75f}}, 0.06f, w.edge);
        } else {
            s.Ellipse({side * 0.6f, 0.35f}, {0.6f, 0.42f}, w.main);
            s.Ellipse({side * 0.55f, -0.2f}, {0.42f, 0.3f}, w.edge);
        }
    }
    return s;
}

// The pets, by kind (TypePet): three drones, a serpent, a spirit, a bird-like charger and a flame.
engine::Shape PetShape(int kind) {
    engine::Shape s;
    switch (kind) {
        case 0:
        case 1: {
            // Kinds 0 and 1 share hull and rotors; only the body colour and the colour of the
            // round eye tell them apart.
            const Color body = kind == 0 ? Color{0.5f, 0.55f, 0.6f, 1} : Color{0.3f, 0.35f, 0.45f, 1};
            s.RoundedRect({-0.3f, -0.15f}, {0.3f, 0.15f}, 0.08f, body);
            s.Rect({-0.5f, 0.15f}, {-0.1f, 0.2f}, Color{0.2f, 0.2f, 0.2f, 1});
            s.Rect({0.1f, 0.15f}, {0.5f, 0.2f}, Color{0.2f, 0.2f, 0.2f, 1});
            s.Circle({0.15f, 0}, 0.07f, kind == 0 ? Color{0.3f, 0.9f, 1, 1} : Color{1, 0.3f, 0.3f, 1});
            break;
        }
        case 2:  // Ulong: a small serpent dragon
            s.Line({{-0.45f, -0.1f}, {-0.2f, 0.1f}, {0.05f, -0.1f}, {0.3f, 0.08f}}, 0.16f,
                   Color{0.2f, 0.7f, 0.35f, 1});
            s.Circle({0.4f, 0.12f}, 0.14f, Color{0.2f, 0.75f, 0.4f, 1});
            s.Circle({0.45f, 0.16f}, 0.035f, Color::Black());
            break;
        case 3:  // Puer: a round spirit
            s.Circle({0, 0}, 0.3f, Color{0.85f, 0.9f, 1, 0.9f});
            s.Circle({-0.1f, 0.05f}, 0.05f, Color::Black()).Circle({0.1f, 0.05f}, 0.05f, Color::Black());
            break;
        case 4:  // Chyaotze: a charging bird
            s.Polygon({{-0.35f, -0.1f}, {0.3f, 0}, {-0.35f, 0.2f}, {-0.15f, 0.05f}},
                      Color{0.95f, 0.8f, 0.2f, 1});
            s.Circle({0.2f, 0.05f}, 0.12f, Color{0.95f, 0.7f, 0.15f, 1});
            break;
        default:  // Karon: a flame
            s.Polygon({{-0.25f, -0.25f}, {0.25f, -0.25f}, {0.15f, 0.1f}, {0, 0.4f}, {-0.15f, 0.1f}},
                      Color{1, 0.45f, 0.1f, 1});
            s.Polygon({{-0.12f, -0.2f}, {0.12f, -0.2f}, {0, 0.15f}}, Color{1, 0.85f, 0.3f, 1});
            break;
    }
    return s;
}

// Depth-first search: a child is tested, then everything below it, before its next sibling, and
// the first match wins. The root itself is not tested. Returns null when no descendant has the
// name.
GameObject* DescendantNamed(GameObject& root, const std::string& name) {
    for (engine::Transform* child : root.transform().children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
        if (GameObject* found = DescendantNamed(child->gameObject(), name)) return found;
    }
    return nullptr;
}

// Makes one switched-off piece at an offset local to its parent, so it follows that body part. A
// caller that adds components to the result, as the wing loop does, adds them to an object that is
// already inactive.
GameObject* SpritePiece(engine::Scene& scene, const std::string& name, GameObject& parent, Vec2 local,
                        const engine::Sprite* sprite, int order) {
    GameObject* go = scene.CreateObject(name, &parent.transform());
    go->transform().SetLocalPosition({local.x, local.y, 0});
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->sortingOrder = order;
    go->SetActive(false);
    return go;
}

// The position in this list picks the pet's look in BuildGear, so order matters as much as
// spelling: the third name gets drawing 2. The built-in list serves when no manager is live or its
// list is empty.
std::vector<std::string> PetAnimationNames() {
    if (Manager* m = Manager::LiveInstance())
        if (!m->setting.listIdAnimationPet.empty()) return m->setting.listIdAnimationPet;
    return {"Drone3", "Drone4", "Ulong", "Puer", "Chyaotze", "Karon"};
}

// Builds one side's gear on the given parent, or on the fighter found by name when parent is null.
// Returns null only when there is no fighter.
GameObject* BuildGear(engine::Scene& scene, engine::Transform* parent, bool right) {
    GameObject* fighter =
        parent ? &parent->gameObject()
               : scene.Find(right ? duel::name::kRightFighter : duel::name::kLeftFighter, true);
    if (!fighter) {
        engine::log::Error("fighter gear: no fighter to dress");
        return nullptr;
    }
    GameObject* torso = DescendantNamed(*fighter, right ? duel::name::kRightTorso : duel::name::kLeftTorso);
    GameObject* head = DescendantNamed(*fighter, right ? duel::name::kRightHead : duel::name::kLeftHead);
    // From here on both pointers are set: a missing torso falls back to the fighter's root, and a
    // missing head to whatever the torso became.
    if (!torso) torso = fighter;
    if (!head) head = torso;
    // Multiplies the x offsets below, so the pet sits at -1.1 on the left fighter and at 1.1 on
    // the right one.
    const float back = right ? 1.0f : -1.0f;  // the fighter's back, in world x
    auto* dress = fighter->GetComponent<ReSkinCharacter>();

    // An empty object that serves as the builder's result. The pieces hang from the torso and head
    // instead, so switching this object off or moving it does not affect them.
    GameObject* gear = scene.CreateObject("Gear", &fighter->transform());
    // The empty first entry makes the index equal the wing number: after the loop the list has
    // seven entries and wings[4] is wing 4.
    std::vector<engine::Handle<GameObject>> wings(1);  // number 0: no wing
    for (int j = 1; j <= 6; ++j) {
        const std::string name = "wing" + std::to_string(j);
        GameObject* wing = SpritePiece(scene, "Wing " + std::to_string(j), *torso, {back * 0.12f, 0.2f},
                                       Sprite(name, [j] { return WingShape(kWings[j - 1]); }), 0);
        auto* wc = wing->AddComponent<WingController>();
        wc->numberWing = j;
        wc->type = kWingTypes[j - 1];
        wings.emplace_back(wing);
    }

    const std::vector<std::string> animations = PetAnimationNames();
    GameObject* pet = scene.CreateObject("Pet", &torso->transform());
    pet->transform().SetLocalPosition({back * 1.1f, 1.3f, 0});
    auto* petSprite = pet->AddComponent<engine::SpriteRenderer>();
    petSprite->sortingOrder = 15;
    auto* animator = pet->AddComponent<engine::Animator>();
    for (size_t k = 0; k < animations.size(); ++k) {
        // Names past the sixth reuse the last look: k = 7 gives kind 5, the flame, under its own
        // animation name.
        const int kind = static_cast<int>(std::min<size_t>(k, 5));
        const engine::Sprite* look = Sprite("pet" + std::to_string(kind), [kind] { return PetShape(kind); });
        // Must match the local position set on the pet above, since each state writes an absolute
        // position around this point. It is captured by value because the states outlive this
        // function.
        const Vec2 rest{back * 1.1f, 1.3f};
        // A floating bob of 8 cm, once a second, wearing the kind's look.
        animator->AddState(engine::AnimationClip::Procedural(
            animations[k], 1.0f, true, [look, rest](engine::Animator& a, float t) {
                // No sprite is set when the pet is built; the running state puts it on, so
                // changing state also changes the pet's look.
                if (auto* sr = a.gameObject().GetComponent<engine::SpriteRenderer>()) sr->sprite = look;
                // At t = 0.25 the sine is 1 and y is 1.38, at 0.75 it is 1.22. At 0 and 1 it is
                // back at 1.3, so the loop closes without a jump.
                a.transform().SetLocalPosition({rest.x, rest.y + 0.08f * std::sin(t * 2 * engine::kPi), 0});
            }));
    }
    auto* petMove = pet->AddComponent<PetMove>();
    petMove->isPlayer = !right;
    pet->SetActive(false);

    GameObject* hair = SpritePiece(scene, "WonderHair", *head, {back * 0.25f, -0.1f},
                                   Sprite("wonder_hair",
                                          [] {
                                              engine::Shape s;
                                              s.Ellipse({0, 0}, {0.32f, 0.6f}, Color{0.1f, 0.07f, 0.05f, 1});
                                              return s;
                                          }),
                                   3);
    // The name labels the object and also keys its sprite, so each colour needs its own name. The
    // alpha passed in c is ignored: the two ellipses use 0.25 and 0.3. Order -1 draws the aura
    // behind the wings at 0.
    auto aura = [&](const char* name, Color c) {
        GameObject* a =
            SpritePiece(scene, name, *torso, {0, 0},
                        Sprite(std::string("aura_") + name,
                               [c] {
                                   engine::Shape s;
                                   s.Ellipse({0, 0.3f}, {0.9f, 1.6f}, Color{c.r, c.g, c.b, 0.25f});
                                   s.Ellipse({0, 0.3f}, {0.65f, 1.25f}, Color{c.r, c.g, c.b, 0.3f});
                                   return s;
                               }),
                        -1);
        return engine::Handle<GameObject>(a);
    };

    // Without a ReSkinCharacter the wings, pet and hair still exist, switched off, but the auras
    // are not created at all, as they are built only in this block.
    if (dress) {
        dress->listWings = wings;
        dress->animPet = animator;
        dress->wonderHair = hair;
        dress->listFxGoku = {aura("Aura Goku", {1, 0.9f, 0.2f, 1})};
        dress->listFxLuffy = {aura("Aura Luffy", {0.9f, 0.2f, 0.2f, 1})};
        dress->listFxNaruto = {aura("Aura Naruto", {1, 0.55f, 0.1f, 1})};
    }
    return gear;
}

}  // namespace

// Both entries run the same builder and differ only in the side flag, false for left.
std::vector<std::pair<std::string, engine::PrefabBuilder>> FighterGearPrefabs() {
    return {
        {kFighterGearLeft, [](engine::Scene& s, engine::Transform* p) { return BuildGear(s, p, false); }},
        {kFighterGearRight, [](engine::Scene& s, engine::Transform* p) { return BuildGear(s, p, true); }},
    };
}

}  // namespace content
