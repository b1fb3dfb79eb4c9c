// The manager's settings: read from the assets, and repaired where a bad value would damage saved data.

#include <algorithm>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/store/files.h"
#include "framework/manager.h"

// Repairs the settings in place and returns one text for each repair, while the loader below fills
// a settings record from an asset. The loader does not call these checks itself, so a freshly
// loaded record is still unrepaired. Later checks lean on earlier ones: the weapon total is made
// non-negative before the weapon ids are measured against it, and the default weapon is settled
// before the duel weapon is derived from it. List mismatches that need no repair are only logged.
std::vector<std::string> ValidateManagerSetting(Manager::Setting& s) {
    std::vector<std::string> repairs;
    if (s.idCharacterDefault.empty()) {
        s.idCharacterDefault = "char_default";
        repairs.push_back("idCharacterDefault is empty; using \"char_default\"");
    }
    // Character ids key the saved dictionary: each must be a unique, non-empty text.
    std::unordered_set<std::string> seen;
    std::vector<std::string> characters;
    // Kept ids stay in their order, because the play statistics count characters by position in
    // this list. For example, "a", "", "b", "a" becomes "a", "b".
    for (const auto& id : s.listIdCharacter) {
        if (id.empty()) {
            repairs.push_back("listIdCharacter holds an empty id; dropped");
        } else if (!seen.insert(id).second) {
            repairs.push_back("listIdCharacter holds \"" + id + "\" twice; the second is dropped");
        } else {
            characters.push_back(id);
        }
    }
    s.listIdCharacter = std::move(characters);
    // Appending leaves the positions of the other ids unchanged, and it guarantees at least one
    // character even when the list was empty.
    if (!seen.count(s.idCharacterDefault)) {
        s.listIdCharacter.push_back(s.idCharacterDefault);
        repairs.push_back("the default character \"" + s.idCharacterDefault +
                          "\" is not in listIdCharacter; appended");
    }
    if (s.totalWeapon < 0) {
        repairs.push_back("totalWeapon " + std::to_string(s.totalWeapon) + " is negative; using 0");
        s.totalWeapon = 0;
    }
    // std::clamp needs its lower bound not to exceed its upper one, which holds because
    // totalWeapon is no longer negative here. With 5 weapons, 8 becomes 5 and -1 becomes 0.
    if (s.totalFirstUnlockWeapon < 0 || s.totalFirstUnlockWeapon > s.totalWeapon) {
        const int32_t now = std::clamp(s.totalFirstUnlockWeapon, 0, s.totalWeapon);
        repairs.push_back("totalFirstUnlockWeapon " + std::to_string(s.totalFirstUnlockWeapon) +
                          " is outside 0.." + std::to_string(s.totalWeapon) + "; using " +
                          std::to_string(now));
        s.totalFirstUnlockWeapon = now;
    }
    // The lower limit of 1 lets index 0 stand when there are no weapons at all; with 5 weapons, 0
    // to 4 pass.
    if (s.idWeaponDefault < 0 || s.idWeaponDefault >= std::max(s.totalWeapon, 1)) {
        repairs.push_back("idWeaponDefault " + std::to_string(s.idWeaponDefault) +
                          " is not a weapon; using 0");
        s.idWeaponDefault = 0;
    }
    // Duel weapon ids run one higher than weapon indexes, so totalWeapon itself is accepted. With
    // 5 weapons and default index 2, a bad id becomes 3; with no weapons the minimum brings it to
    // 0.
    if (s.idWeaponGameplayDefault < 0 || s.idWeaponGameplayDefault > s.totalWeapon) {
        const int32_t now = std::min(s.idWeaponDefault + 1, s.totalWeapon);
        repairs.push_back("idWeaponGameplayDefault " + std::to_string(s.idWeaponGameplayDefault) +
                          " is not a duel weapon id; using " + std::to_string(now));
        s.idWeaponGameplayDefault = now;
    }
    if (s.coinDefault < 0) {
        repairs.push_back("coinDefault is negative; using 0");
        s.coinDefault = 0;
    }
    if (s.gemDefault < 0) {
        repairs.push_back("gemDefault is negative; using 0");
        s.gemDefault = 0;
    }
    // This count sizes each map of a new story record, where a negative value would turn into a
    // huge size_t.
    if (s.totalEnemyStory < 1) {
        repairs.push_back("totalEnemyStory " + std::to_string(s.totalEnemyStory) + " is below 1; using 10");
        s.totalEnemyStory = 10;
    }
    // Without at least one map, a new story record would have no level to play.
    if (s.totalWorldMapStory < 1) {
        repairs.push_back("totalWorldMapStory " + std::to_string(s.totalWorldMapStory) +
                          " is below 1; using 1");
        s.totalWorldMapStory = 1;
    }
    // Mismatches that do no harm to saved data, but show a settings mistake.
    if (s.listIdWeapon.size() != static_cast<size_t>(s.totalWeapon))
        engine::log::Warn("manager settings: listIdWeapon has " + std::to_string(s.listIdWeapon.size()) +
                          " names for " + std::to_string(s.totalWeapon) + " weapons");
    if (s.listIdAnimationPet.size() != s.listIdPet.size())
        engine::log::Warn("manager settings: listIdAnimationPet has " +
                          std::to_string(s.listIdAnimationPet.size()) + " names for " +
                          std::to_string(s.listIdPet.size()) + " pets");
    if (s.totalEnemyStory != 10)
        engine::log::Warn(
            "manager settings: the story map screens are laid out for 10 levels per world map, not " +
            std::to_string(s.totalEnemyStory));
    for (const auto& r : repairs) engine::log::Error("manager settings: " + r);
    return repairs;
}

// Returns true only when the asset was read and parsed. On failure the record passed in keeps the
// values it already had, which serve as the defaults.
bool LoadManagerSetting(Manager::Setting& out, const std::string& relPath) {
    const auto text = engine::ReadAsset(relPath);
    bool ok = false;
    if (!text) {
        engine::log::Error("manager settings: cannot read asset " + relPath + "; using built-in defaults");
    } else {
        // Parsing goes into a separate record, so a parse that fails halfway cannot leave mixed
        // values in the caller's settings.
        Manager::Setting read;
        std::string error;
        if (engine::ParseRecord(*text, read, &error)) {
            out = std::move(read);
            ok = true;
        } else {
            engine::log::Error("manager settings: " + relPath + " is unreadable (" + error +
                               "); using built-in defaults");
        }
    }
    return ok;
}
