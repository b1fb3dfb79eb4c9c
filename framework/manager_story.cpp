// Story progress ("data_storymode") and play statistics ("data_tracking") of the manager.

#include <algorithm>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "framework/manager.h"

namespace {

// With size 10, indexes 0 to 9 pass and -1 or 10 fail; with size 0 every index fails. Callers test
// here before they cast an index to size_t.
bool InRange(int32_t i, size_t size) {
    return i >= 0 && static_cast<size_t>(i) < size;
}

}  // namespace

// Needs the settings in place first, since they give the size of a new record. A readable record
// is loaded and its frontier brought into range; a missing or unreadable one is replaced by a
// record with no stars, which is saved at once.
void Manager::ReadDataStory() {
    engine::Prefs& prefs = engine::Prefs::Get();
    if (prefs.HasKey(kKeyDataStory)) {
        const std::string text = prefs.GetString(kKeyDataStory);
        DataStory read;
        std::string error;
        if (engine::ParseRecord(text, read, &error)) {
            // An existing record keeps its maps and levels as saved, even when the settings now count more.
            dataStory = std::move(read);
            const auto maps = static_cast<int32_t>(dataStory.worldMap.size());
            // The map index is corrected before the level index, because the level count is looked
            // up through it. With 3 maps, a saved 5 becomes 2. The correction stays in memory
            // until the next save.
            if (maps > 0 && !InRange(dataStory.curWorldMap, dataStory.worldMap.size())) {
                engine::log::Warn("saved story frontier map " + std::to_string(dataStory.curWorldMap) +
                                  " is out of range; clamped");
                dataStory.curWorldMap = std::clamp(dataStory.curWorldMap, 0, maps - 1);
            }
            if (maps > 0) {
                const auto levels = static_cast<int32_t>(
                    dataStory.worldMap[static_cast<size_t>(dataStory.curWorldMap)].level.size());
                if (levels > 0 && !InRange(dataStory.curProgress, static_cast<size_t>(levels))) {
                    engine::log::Warn("saved story frontier level " + std::to_string(dataStory.curProgress) +
                                      " is out of range; clamped");
                    dataStory.curProgress = std::clamp(dataStory.curProgress, 0, levels - 1);
                }
            }
            return;
        }
        // The unreadable text must be handed over before the new record is saved under the same
        // key, which overwrites it.
        KeepAsideUnreadable(kKeyDataStory, text, error);
    }
    // Clears whatever an earlier read left in memory, so the maps pushed below start from an empty
    // list.
    dataStory = DataStory{};
    for (int32_t m = 0; m < setting.totalWorldMapStory; ++m)
        dataStory.worldMap.push_back(
            DataWorldMap{std::vector<int32_t>(static_cast<size_t>(setting.totalEnemyStory), 0)});
    SaveDataStory();
}

void Manager::SaveDataStory() {
    engine::Prefs::Get().SetString(kKeyDataStory, engine::WriteRecord(dataStory));
}

// The counters run parallel to the settings' character and weapon lists. A shorter saved list is
// padded with zeros, so 3 counters for 5 characters gain two; a longer one is not cut, so its
// counts survive.
void Manager::ReadDataTracking() {
    engine::Prefs& prefs = engine::Prefs::Get();
    if (prefs.HasKey(kKeyDataTracking)) {
        const std::string text = prefs.GetString(kKeyDataTracking);
        DataTracking read;
        std::string error;
        if (engine::ParseRecord(text, read, &error)) {
            dataTracking = std::move(read);
            // The added zeros reach the saved text with the next statistics update.
            if (dataTracking.characters.size() < setting.listIdCharacter.size())
                dataTracking.characters.resize(setting.listIdCharacter.size(), 0);
            // The weapon counters follow the length of the name list, not totalWeapon, and the two
            // may differ.
            if (dataTracking.weapon.size() < setting.listIdWeapon.size())
                dataTracking.weapon.resize(setting.listIdWeapon.size(), 0);
            return;
        }
        KeepAsideUnreadable(kKeyDataTracking, text, error);
    }
    dataTracking = DataTracking{};
    dataTracking.characters.assign(setting.listIdCharacter.size(), 0);
    dataTracking.weapon.assign(setting.listIdWeapon.size(), 0);
    SaveDataTracking();
}

void Manager::SaveDataTracking() {
    engine::Prefs::Get().SetString(kKeyDataTracking, engine::WriteRecord(dataTracking));
}

// Records a won story match on the selected level, which may lie behind the frontier. An index
// outside the record changes and saves nothing.
void Manager::WinStory() {
    const int32_t m = indexMapSelected;
    const int32_t l = indexLevelSelected;
    if (!InRange(m, dataStory.worldMap.size()) ||
        !InRange(l, dataStory.worldMap[static_cast<size_t>(m)].level.size())) {
        engine::log::Error("WinStory: level " + std::to_string(l) + " of world map " + std::to_string(m) +
                           " is not in the story record; nothing recorded");
        return;
    }
    int32_t& stars = dataStory.worldMap[static_cast<size_t>(m)].level[static_cast<size_t>(l)];
    // A level holds at most three stars: a win at 2 makes 3, and further wins add neither a star
    // nor reward progress.
    if (stars <= 2) {
        stars += 1;
        // Only a win on the frontier level moves the frontier; replaying an earlier level just
        // adds its star.
        if (m == dataStory.curWorldMap && l == dataStory.curProgress) {
            // The frontier moves to the next level of its map, else to the first level of the next map; the
            // last level of the last map stays the frontier and marks the story as ended.
            const int32_t levelsInMap =
                static_cast<int32_t>(dataStory.worldMap[static_cast<size_t>(m)].level.size());
            // The smaller of the settings' and the record's map counts keeps the frontier on a map
            // that exists in both.
            const int32_t maps =
                std::min(setting.totalWorldMapStory, static_cast<int32_t>(dataStory.worldMap.size()));
            // With 10 levels the limit is 8: a win at index 8 moves on to 9, while a win at 9
            // falls through to the next map.
            if (dataStory.curProgress <= std::min(setting.totalEnemyStory, levelsInMap) - 2) {
                dataStory.curProgress += 1;
            } else if (dataStory.curWorldMap < maps - 1) {
                dataStory.curProgress = 0;
                dataStory.curWorldMap += 1;
            } else {
                engine::Prefs::Get().SetInt(kKeyEndStory, 1);
            }
        }
        dataStory.progressReward += 1;
    }
    SaveDataStory();
}

// The frontier as one running number across maps: with 10 levels per map, level 3 of map 2, both
// counted from zero, gives 23.
int32_t Manager::GetIndexStoryMode() const {
    return dataStory.curProgress + dataStory.curWorldMap * setting.totalEnemyStory;
}

// The same numbering for the selected level, so the two results can be compared directly.
int32_t Manager::GetCurrentIndexStoryMode() const {
    return indexLevelSelected + setting.totalEnemyStory * indexMapSelected;
}

// A tie goes to the later position: 1, 3, 3 gives 2, and a list of equal counts gives its last
// index. An empty list gives 0, so callers must still check the result against their own list.
int32_t Manager::GetIndexMaxOfList(const std::vector<int32_t>& list) {
    if (list.empty()) return 0;
    size_t best = 0;
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i] >= list[best]) best = i;
    return static_cast<int32_t>(best);
}

// Changes the counters in memory only; both callers save afterwards. Online and survival matches
// share these counters.
void Manager::CountTrackedMatch(const std::string& idCharacter, int32_t idWeapon) {
    // The last position of the id in the list; an unknown id counts for the first character.
    size_t c = 0;
    for (size_t i = 0; i < setting.listIdCharacter.size(); ++i)
        if (setting.listIdCharacter[i] == idCharacter) c = i;
    // With no character counters at all, the match is left out of the character statistics.
    if (c < dataTracking.characters.size()) dataTracking.characters[c] += 1;
    if (InRange(idWeapon, dataTracking.weapon.size()))
        dataTracking.weapon[static_cast<size_t>(idWeapon)] += 1;
    else
        engine::log::Warn("statistics: weapon index " + std::to_string(idWeapon) +
                          " is out of range; not counted");
}

// The counters can outnumber the character ids when the settings list has shrunk, so the top index
// is checked; without a matching id the result is empty.
std::string Manager::TopCharacterId() const {
    const int32_t top = GetIndexMaxOfList(dataTracking.characters);
    return InRange(top, setting.listIdCharacter.size()) ? setting.listIdCharacter[static_cast<size_t>(top)]
                                                        : "";
}

// The match is counted before the top character and weapon are chosen, so it can already change
// them.
void Manager::SaveDataTrackingOnline(const std::string& idCharacter, int32_t idWeapon, bool isWin) {
    dataTracking.total += 1;
    if (isWin) dataTracking.totalWin += 1;
    CountTrackedMatch(idCharacter, idWeapon);
    const std::string topCharacter = TopCharacterId();
    const int32_t topWeapon = GetIndexMaxOfList(dataTracking.weapon);
    SaveDataTracking();
    engine::log::Info("leaderboard post_online_mode(" + topCharacter + ", " + std::to_string(topWeapon) +
                      ") not sent: no social-login client yet");
}

void Manager::SaveDataTrackingSurvival(const std::string& idCharacter, int32_t idWeapon, int32_t maxRound) {
    dataTracking.totalSurvival += 1;
    CountTrackedMatch(idCharacter, idWeapon);
    // The best round only rises: with 7 stored, a run of 5 leaves 7.
    dataTracking.maxRound = std::max(dataTracking.maxRound, maxRound);
    const std::string topCharacter = TopCharacterId();
    const int32_t topWeapon = GetIndexMaxOfList(dataTracking.weapon);
    engine::log::Info("leaderboard post_survival_mode(" + topCharacter + ", " + std::to_string(topWeapon) +
                      ") not sent: no social-login client yet");
    SaveDataTracking();
}
