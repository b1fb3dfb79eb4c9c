#pragma once
// Fighter skins, wings and pets at duel start. Both fighters share one stick-figure body; a character is the
// set of sprites drawn on its parts. `ReSkinCharacter`, one per fighter, dresses its fighter when the duel
// scene starts: it takes its side's character id, gives every body part that character's sprite from the
// "characters" sheet ("<id>_head", "<id>_body1" ...), switches on the character's hair and aura extras, puts
// on the side's wing and starts its pet. A quick-match opponent wears, by chance, a wing and a pet of its
// own, kept for the whole match.
//
// The looks are data (assets/characters.json): colours, head shape and accessories per character id, drawn
// into vector sprites by RegisterCharacterLooks() once per run. An id without a look of its own is drawn with
// the default character's look, so no body part is ever left without a sprite.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "framework/game_parameter.h"

namespace engine {
class Shape;
class Animator;
class GameObject;
class SpriteRenderer;
class SpriteSheet;
}  // namespace engine

// ---- looks ----

enum class CharacterHead { Round, Square, Oval, Helmet, Pointed };

// One character's look. Colours are RGBA in 0..1.
struct CharacterLook {
    std::string id;
    engine::Color skin{0.96f, 0.80f, 0.66f, 1};  // face and hands
    engine::Color body{0.2f, 0.2f, 0.25f, 1};    // upper torso and upper arms
    engine::Color body2{0.15f, 0.15f, 0.2f, 1};  // lower torso and thighs
    engine::Color limbs{0.2f, 0.2f, 0.25f, 1};   // forearms and shins
    engine::Color feet{0.1f, 0.1f, 0.1f, 1};     // boots and gloves
    engine::Color accent{0.9f, 0.2f, 0.2f, 1};   // emblem, belt, accessories
    engine::Color hair{0.23f, 0.16f, 0.12f, 1};  // hair and beard
    engine::Color eyes{1, 1, 1, 1};
    CharacterHead head = CharacterHead::Round;
    // Any of: "mask", "visor", "horns", "ears", "hat", "crown", "hair", "beard", "cape", "emblem", "belt",
    // "gloves", "scarf", "antenna", "bandana", "stripes". Unknown names are logged and drawn as nothing.
    std::vector<std::string> accessories;
};

// The sizes of the fighter's parts the sprites are drawn for, metres: the fighter's own tuning, so a sprite
// covers its part's collider. Every part's long axis is its local y axis, centred on the part's origin.
struct FighterPartSizes {
    float headRadius = 0.34f;
    engine::Vec2 body1{0.42f, 0.8f};   // upper torso (width, length)
    engine::Vec2 body2{0.42f, 0.6f};   // lower torso
    engine::Vec2 hand1{0.2f, 0.62f};   // upper arm
    engine::Vec2 hand2{0.2f, 0.58f};   // forearm
    engine::Vec2 foot1{0.26f, 1.1f};   // leg
    engine::Vec2 foot2{0.18f, 0.46f};  // foot: its sole runs along local y
    static FighterPartSizes FromFighterTuning();
};

struct CharacterLooks {
    std::vector<CharacterLook> characters;
    const CharacterLook* Find(const std::string& id) const;
};

// Reads a looks file's text; a look without an id, a colour that cannot be read or an unknown head shape is
// logged in `problems` and falls back to the default character's value.
CharacterLooks ParseCharacterLooks(const std::string& json, std::vector<std::string>* problems = nullptr);
// Reads assets/<relPath>. A missing or damaged file is logged and gives the built-in default look only.
CharacterLooks LoadCharacterLooks(const std::string& relPath = "characters.json");
// The seven part shapes of one look, in the order of kCharacterPartSuffixes.
std::vector<engine::Shape> CharacterPartShapes(const CharacterLook& look, const FighterPartSizes& sizes);
// The seven part suffixes, in the order of the renderer table.
extern const char* const kCharacterPartSuffixes[7];  // "_head", "_body1", "_body2", "_hand1", ...
// Registers the seven part sprites of every look into the "characters" sheet, and of `extraIds` (ids without
// a look of their own) drawn with the default look. Registering again replaces the shapes in place.
void RegisterCharacterLooks(const CharacterLooks& looks, const FighterPartSizes& sizes,
                            const std::vector<std::string>& extraIds = {});
// Loads the looks and registers them for every id of `characterIds`, once per run (later calls only add ids
// that were not registered yet).
void EnsureCharacterLooks(const std::vector<std::string>& characterIds);

// ---- choices ----

// What the dressing reads from the manager and the saved record.
struct DressInput {
    GameMode mode = GameMode::Story;
    bool isTryCharacer = false;
    bool isTryCharacer1 = false;
    std::string idTempCharacter;
    std::string idCurEnemyStory;
    std::string idCharacter;   // saved: player one
    std::string idCharacter2;  // saved: player two
    bool isIos = false;
    int remoteIos = 0;  // the remote configuration value "ios"
};
// The side's character id (the try and mode rules).
std::string CharacterIdFor(const DressInput& in, bool left);
// The id whose sprites are drawn: "char_default" while the substitute-character switch is on.
std::string SpriteIdFor(const DressInput& in, bool left);

class ReSkinCharacter final : public engine::Component {
public:
    // The gear (wing and pet holders, hair, auras) put on a fighter built without it, by prefab name.
    static constexpr const char* kGearPrefabLeft = "Fighter Gear Left";
    static constexpr const char* kGearPrefabRight = "Fighter Gear Right";

    // Part renderers, set by the fighter prefab.
    engine::Handle<engine::SpriteRenderer> sprHead;
    engine::Handle<engine::SpriteRenderer> than, than1;          // torso parts
    engine::Handle<engine::SpriteRenderer> taytrai, taytrai1;    // one arm: upper, lower
    engine::Handle<engine::SpriteRenderer> tayphai, tayphai1;    // the other arm
    engine::Handle<engine::SpriteRenderer> chantrai, chantrai1;  // one leg
    engine::Handle<engine::SpriteRenderer> chanphai, chanphai1;  // the other leg
    const engine::SpriteSheet* charAtlas = nullptr;              // the "characters" sheet when unset
    bool isB = false;                                            // the left fighter (blue side)
    engine::Handle<engine::GameObject> wonderHair;               // extra hair of one character
    std::vector<engine::Handle<engine::GameObject>> listWings;  // by wing number; element 0 is never switched
    engine::Handle<engine::Animator> animPet;                   // the side's pet, which carries a PetStarter
    std::vector<engine::Handle<engine::GameObject>> listFxNaruto, listFxLuffy, listFxGoku;

    // The remote configuration's "ios" value; 0 (its default) until the remote configuration provides one.
    static inline std::function<int()> remoteIosValue;

    // What the set-up chose, for the duel and for tests.
    std::string characterId;
    std::string spriteId;
    int wingNumber = -1;  // the wing switched on, 0 for none, -1 when the list was left as the scene has it
    int petNumber = -1;   // the pet started (1..6), 0 for none, -1 when the pet kept its scene state

    void Start() override;
    void setupWing();
    void SetupPet();
    void SetupFxHotCharacter();

    // The renderers in table order with the suffix each gets.
    std::vector<std::pair<engine::SpriteRenderer*, const char*>> PartRenderers() const;

private:
    void StartPet(int number);
    void ShowWing(int number);
    DressInput input_;
};
