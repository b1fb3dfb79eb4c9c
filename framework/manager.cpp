/*
 * Keeps the player's saved record for the run: start-up builds a new one or parses, migrates and
 * range-checks the stored text, and pausing or quitting books the time played and writes
 * everything back. Two values are held twice and must be kept in step. The control scheme lives in
 * GameParameter during play, so loading copies it out of the record and SaveData copies it back
 * in; the character dictionary is stored through a list that is rebuilt before each write. The
 * remaining methods look up record entries and icons, load the avatar picture, and show or format
 * text.
 */
#include "framework/manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/reachability.h"
#include "engine/render/texture.h"
#include "engine/store/files.h"
#include "engine/store/prefs.h"
#include "engine/ui/graphic.h"
#include "framework/constant.h"
#include "framework/strings/text.h"
#include "framework/toast.h"

namespace {

// The sum is formed in 64 bits and then clamped, so a total at 2147483647 stays there when 5 more
// seconds are added instead of wrapping to a negative number.
int32_t SaturatingAdd(int32_t base, int64_t delta) {
    const int64_t sum = static_cast<int64_t>(base) + delta;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Whole seconds from `since` to `now`, truncated toward zero; a clock that went backwards books nothing.
// The frame clock sums 0.02 s steps with rounding, so a hair (0.1 ms) under a whole second counts as it.
int32_t WholeSecondsSince(float since, float now) {
    // The subtraction is done in double so that the small allowance is not lost to float rounding.
    // An elapsed 2.99995 becomes 3.00005 and books 3 seconds, while 2.7 still books 2.
    const double elapsed = static_cast<double>(now) - since + 1e-4;
    // Written as a negated comparison so that a NaN also ends here and never reaches the integer
    // cast.
    if (!(elapsed > 0)) return 0;
    return static_cast<int32_t>(std::min<double>(std::trunc(elapsed), std::numeric_limits<int32_t>::max()));
}

// Shared by the whole process because ShowMessage and LastMessage are static; it holds the latest
// message until another replaces it.
std::string g_lastMessage;

}  // namespace

// The stored text under the original key is left in place, so a caller that wants to replace it
// must call this first. Probing for a free number means an earlier copy is not overwritten: with
// "_corrupt_1" taken, the text goes to "_corrupt_2".
std::string KeepAsideUnreadable(const std::string& key, const std::string& text, const std::string& reason) {
    engine::Prefs& prefs = engine::Prefs::Get();
    std::string aside;
    for (int n = 1;; ++n) {
        aside = key + "_corrupt_" + std::to_string(n);
        if (!prefs.HasKey(aside)) break;
    }
    prefs.SetString(aside, text);
    engine::log::Warn("saved \"" + key + "\" is unreadable (" + reason + "); its text is kept aside as \"" +
                      aside + "\"");
    return aside;
}

float Manager::GameClock() {
    return static_cast<float>(engine::Time::unscaledTime());
}

void Manager::Awake() {
    // 50 frames per second gives the 0.02 s frame step that WholeSecondsSince allows for.
    engine::Application::targetFrameRate = 50;
    engine::DontDestroyOnLoad(&gameObject());
}

void Manager::Start() {
    engine::Prefs& prefs = engine::Prefs::Get();
    // A record without the first-run flag is still a record: it is read, never overwritten.
    if (!prefs.HasKey(kKeyFirstTime) && !prefs.HasKey(Constant::DATABASE)) {
        database = NewRecord();
        // Remembering the pointer marks this record as the one this manager made live, which is
        // what OnDestroy checks before releasing it.
        startedRecord_ = database.get();
        // The record is written before the flags. If the run ends in between, the next start finds
        // a record without a flag and reads it; the reverse order could leave a flag with no
        // record behind it.
        SaveData();
        prefs.SetInt(kKeyFirstTime, 1);
        prefs.SetInt(kKeyAddPet, 1);
    } else {
        ReadData();
    }
    ReadDataTracking();
    ReadDataStory();
}

void Manager::OnDestroy() {
    // The record belongs to the run of the manager that read it; a later engine (tests) starts afresh.
    if (startedRecord_ && database.get() == startedRecord_) database.reset();
}

// Builds the record without making it live or saving it. Character entries start locked and only
// the default one is opened at the end.
std::unique_ptr<Database> Manager::NewRecord() const {
    const Setting& s = setting;
    auto db = std::make_unique<Database>(s.idCharacterDefault, s.idWeaponDefault, s.idWeaponGameplayDefault,
                                         s.coinDefault, s.gemDefault);
    for (const auto& id : s.listIdCharacter) db->characters.Add(id, CharacterDB(id, false));
    // With the default settings of 40 weapons and 1 unlocked, entry 0 starts open and entries 1 to
    // 39 locked.
    for (int32_t i = 0; i < s.totalWeapon; ++i) db->weapons.emplace_back(i < s.totalFirstUnlockWeapon);
    for (size_t i = 0; i < s.listIdWing.size(); ++i) db->wings.emplace_back(false);
    for (size_t i = 0; i < s.listIdPet.size(); ++i) db->pets.emplace_back(false);
    // A default character absent from the id list is added here, because the next statement
    // dereferences the result of Find without a check.
    if (!db->characters.Contains(s.idCharacterDefault))
        db->characters.Add(s.idCharacterDefault, CharacterDB(s.idCharacterDefault, false));
    db->characters.Find(s.idCharacterDefault)->isUnlock = true;
    return db;
}

void Manager::StartWithNewRecord() {
    engine::log::Warn("starting with a new first-run record");
    database = NewRecord();
    startedRecord_ = database.get();
    // This has to come before SaveData, which copies the global into the record: in the other
    // order a leftover value from before would replace the new record's own control scheme.
    GameParameter::controllVersion = database->control;
    SaveData();
    engine::Prefs::Get().SetInt(kKeyFirstTime, 1);
    engine::Prefs::Get().SetInt(kKeyAddPet, 1);
}

// Not a pure write: it first refreshes the record's control field and its list of characters, so
// changes made to either place directly in the record's copies are overwritten by the live values.
void Manager::SaveData() {
    if (!database) return;
    database->control = GameParameter::controllVersion;
    RebuildTempDictionary();
    engine::Prefs::Get().SetString(Constant::DATABASE, engine::WriteRecord(*database));
}

// Copies the characters in the dictionary's own order, which is the order MigrateRecord restores
// on the next start. It dereferences the record, so callers make sure one exists.
void Manager::RebuildTempDictionary() {
    database->tempDictionary.clear();
    database->tempDictionary.reserve(database->characters.size());
    for (const auto& [key, value] : database->characters) database->tempDictionary.emplace_back(key, value);
}

void Manager::ReadData() {
    engine::Prefs& prefs = engine::Prefs::Get();
    if (!prefs.HasKey(Constant::DATABASE)) {
        engine::log::Warn("the first-run flag is set but there is no saved record");
        StartWithNewRecord();
        return;
    }
    const std::string text = prefs.GetString(Constant::DATABASE);
    // Parsing goes into a separate object, so a text that fails halfway never leaves a partly
    // filled record live.
    auto read = std::make_unique<Database>();
    std::string error;
    if (!engine::ParseRecord(text, *read, &error)) {
        // The text must be set aside before the new record is started, since starting it saves
        // over the same key.
        KeepAsideUnreadable(Constant::DATABASE, text, error);
        StartWithNewRecord();
        return;
    }
    database = std::move(read);
    startedRecord_ = database.get();
    // The order matters: migration fills the dictionary and pads the lists, the guards then
    // measure ids against those final sizes, and only a checked control value is handed to the
    // game. Run the other way round, the guards could reject an id whose entry was about to be
    // added. Repairs stay in memory until the next SaveData.
    MigrateRecord();
    GuardRecordIndexes();
    GameParameter::controllVersion = database->control;
    if (!prefs.HasKey(kKeyFirstTime)) prefs.SetInt(kKeyFirstTime, 1);
    if (!prefs.HasKey(kKeyAddPet)) {
        // A record from before pets existed: its pet list has just been filled with locked entries.
        prefs.SetInt(kKeyAddPet, 1);
        SaveData();
    }
}

void Manager::MigrateRecord() {
    Database& db = *database;
    // The dictionary comes back from its saved mirror, in saved order. A key saved twice (a damaged or
    // hand-edited text) merges into one entry that keeps the better unlock state.
    db.characters.clear();
    for (const auto& entry : db.tempDictionary) {
        // Merging takes the better of each field: a locked entry with a video count of 2 and an
        // unlocked one with 0 become one unlocked entry with 2.
        if (CharacterDB* existing = db.characters.Find(entry.key)) {
            engine::log::Warn("saved character \"" + entry.key + "\" appears twice; the entries are merged");
            existing->isUnlock = existing->isUnlock || entry.value.isUnlock;
            existing->countVideo = std::max(existing->countVideo, entry.value.countVideo);
            continue;
        }
        db.characters.Add(entry.key, entry.value);
    }
    // Every id of the list that the record lacks is appended locked, in list order. With a list that only
    // grew at its end this is exactly "pad from the saved count"; an id inserted mid-list or a reordered
    // list still gets its entry, and saved ids the list no longer names are kept.
    for (const auto& id : setting.listIdCharacter)
        if (!db.characters.Contains(id)) db.characters.Add(id, CharacterDB(id, false));

    // Weapons, wings and pets are identified by position: pad with locked entries, never shorten.
    auto pad = [](std::vector<CharacterDB>& list, size_t count) {
        while (list.size() < count) list.emplace_back(false);
    };
    // Padding only adds at the end, so a list saved longer than the current settings keeps its
    // extra entries and their unlocks.
    pad(db.weapons, setting.listIdWeapon.size());
    pad(db.wings, setting.listIdWing.size());
    pad(db.pets, setting.listIdPet.size());
    RebuildTempDictionary();
}

// Brings ids from the stored text back into the range of the lists they point into, so later code
// can index with them. It relies on the sizes left by MigrateRecord. The fix helper only logs;
// each caller makes the assignment.
void Manager::GuardRecordIndexes() {
    Database& db = *database;
    auto fix = [](const char* field, const std::string& was, const std::string& now) {
        engine::log::Warn(std::string("saved ") + field + " " + was + " is out of range; using " + now);
    };
    // The enum is read from stored data and may hold a number that matches neither scheme.
    if (db.control != ControllVersion::OneHand && db.control != ControllVersion::TwoHand) {
        fix("control", std::to_string(static_cast<int>(db.control)), "TwoHand");
        db.control = ControllVersion::TwoHand;
    }
    if (!db.characters.Contains(db.idCharacter)) {
        fix("idCharacter", "\"" + db.idCharacter + "\"", "\"" + setting.idCharacterDefault + "\"");
        db.idCharacter = setting.idCharacterDefault;
    }
    // An empty second character is a valid state meaning none, so it passes without a warning.
    if (!db.idCharacter2.empty() && !db.characters.Contains(db.idCharacter2)) {
        fix("idCharacter2", "\"" + db.idCharacter2 + "\"", "none");
        db.idCharacter2.clear();
    }
    const auto weapons = static_cast<int32_t>(db.weapons.size());
    auto guardCard = [&](const char* field, int32_t& card) {
        // Cards count from 0. The lower bound of 1 on the size lets card 0 pass even with an empty
        // weapon list, as 0 is also the fallback.
        if (card >= 0 && card < std::max(weapons, 1)) return;
        const int32_t now =
            setting.idWeaponDefault >= 0 && setting.idWeaponDefault < weapons ? setting.idWeaponDefault : 0;
        fix(field, std::to_string(card), std::to_string(now));
        card = now;
    };
    auto guardDuelId = [&](const char* field, int32_t& id, int32_t card) {
        // Duel ids are one higher than cards and 0 is allowed, so the upper bound is inclusive:
        // with 40 weapons, 0 to 40 pass. An id of 41 beside card 3 is replaced by 4, the duel id
        // of that card.
        if (id >= 0 && id <= weapons) return;
        fix(field, std::to_string(id), std::to_string(card + 1));
        id = std::min(card + 1, weapons);
    };
    guardCard("idWeapon", db.idWeapon);
    guardCard("idWeapon2", db.idWeapon2);
    // The cards are guarded first because each duel id is repaired from its card.
    guardDuelId("idWeaponGameplay", db.idWeaponGameplay, db.idWeapon);
    guardDuelId("idWeaponGameplay2", db.idWeaponGameplay2, db.idWeapon2);
    auto guardNumber = [&](const char* field, int32_t& number, size_t count) {
        // Wings and pets are numbered from 1 with 0 for none, which is why a number equal to the
        // count is still valid.
        if (number >= 0 && number <= static_cast<int64_t>(count)) return;
        fix(field, std::to_string(number), "0 (none)");
        number = 0;
    };
    guardNumber("idWing1", db.idWing1, db.wings.size());
    guardNumber("idWing2", db.idWing2, db.wings.size());
    guardNumber("idPet1", db.idPet1, db.pets.size());
    guardNumber("idPet2", db.idPet2, db.pets.size());
}

void Manager::BookPlayTime() {
    if (!database) return;
    // The fraction of a second not booked carries over to the next booking instead of being dropped.
    const float now = GameClock();
    const int32_t played = WholeSecondsSince(lastTimePlay, now);
    database->SetTimePlay(SaturatingAdd(database->TimePlay(), played));
    // Advances by the seconds booked, not to the current time. From 10.0 to 12.7, 2 seconds are
    // booked and the mark moves to 12.0, leaving 0.7 for next time. When nothing is booked the
    // mark stays put, unless the clock is behind it; then it drops to the clock so that counting
    // can resume.
    lastTimePlay = played > 0 ? lastTimePlay + static_cast<float>(played) : std::min(lastTimePlay, now);
    // Duel time has its own mark and is booked only while the duel scene is active, in addition to
    // the total above.
    if (engine::ActiveScene().name() == kGamePlayScene) {
        const int32_t inDuel = WholeSecondsSince(lastTimePlayLevel, now);
        database->SetTimePlayLevel(SaturatingAdd(database->TimePlayLevel(), inDuel));
        lastTimePlayLevel =
            inDuel > 0 ? lastTimePlayLevel + static_cast<float>(inDuel) : std::min(lastTimePlayLevel, now);
    }
}

void Manager::OnApplicationPause(bool paused) {
    if (!paused) return;
    // Booked before the save, so a process killed while suspended keeps the time played.
    BookPlayTime();
    SaveData();
}

void Manager::OnApplicationQuit() {
    BookPlayTime();
    SaveData();
}

// Also returns null before start-up. The pointer leads into the live record, so changes through it
// are stored by the next SaveData, and it must not be kept once the record is replaced.
CharacterDB* Manager::GetCharacterByIndex(int32_t index) {
    if (!database || index < 0 || index >= static_cast<int32_t>(setting.listIdCharacter.size()))
        return nullptr;
    return database->characters.Find(setting.listIdCharacter[static_cast<size_t>(index)]);
}

// The pointers refer to elements of the weapons vector, so adding weapons or replacing the record
// invalidates them. Use the list at once rather than storing it.
std::vector<CharacterDB*> Manager::GetListWeaponNotUnlock() {
    std::vector<CharacterDB*> out;
    if (!database) return out;
    for (auto& w : database->weapons)
        if (!w.isUnlock) out.push_back(&w);
    return out;
}

const engine::Sprite* Manager::GetAvatarSprite(const std::string& id) const {
    return characterAtlas.GetSprite(id);
}
const engine::Sprite* Manager::GetAvatarWeapon(int32_t index) const {
    // Weapon icons are named from 1, so index 0 gives "_1". Widening before the addition keeps the
    // largest index from overflowing. The wing and pet lookups below add nothing: 3 gives "wing3".
    return weaponAtlas.GetSprite("_" + std::to_string(static_cast<int64_t>(index) + 1));
}
const engine::Sprite* Manager::GetAvatarWing(int32_t index) const {
    return wingAtlas.GetSprite("wing" + std::to_string(index));
}
const engine::Sprite* Manager::GetAvatarPet(int32_t index) const {
    return petAtlas.GetSprite("pet" + std::to_string(index));
}

bool Manager::SetAvatarLocal(engine::ui::RawImage* rawImage) {
    if (!rawImage) return false;
    // Cleared before the file is read, so a failed load shows no picture rather than the previous
    // one.
    rawImage->texture = nullptr;
    const auto bytes = engine::ReadDataFile(kAvatarFile);
    if (!bytes) {
        engine::log::Info(std::string("no social avatar file ") + kAvatarFile + "; the avatar stays empty");
        return false;
    }
    auto texture = engine::Texture2D::FromPng(*bytes);
    if (!texture) {
        engine::log::Warn(std::string("the social avatar file ") + kAvatarFile +
                          " is not a picture; the avatar stays empty");
        return false;
    }
    rawImage->texture = std::move(texture);
    rawImage->color = engine::Color::White();  // frames keep an empty picture clear until now
    return true;
}

void Manager::ShowMessage(const std::string& msg) {
    g_lastMessage = msg;
    ShowToastMessage(msg);
}

const std::string& Manager::LastMessage() {
    return g_lastMessage;
}

void Manager::CheckInternet(const std::function<void()>& hasConnected,
                            const std::function<void()>& noInternet) {
    if (!engine::net::IsReachable()) {
        if (noInternet)
            noInternet();
        else
            ShowMessage(strings::T("noti_no_internet"));
        return;
    }
    if (hasConnected) hasConnected();
}

std::string Manager::ConvertTimeToString(int32_t seconds) {
    const int32_t s = std::max(seconds, 0);
    const int32_t hours = s / 3600;
    const int32_t minutes = (s % 3600) / 60;
    const int32_t secs = s % 60;
    // 35999 is the last second before ten hours, so the test adds a zero exactly when the hours
    // have one digit; the 600 below does the same for minutes. For example, 3725 gives 1, 2 and 5
    // and reads "01:02:05", while 360000 reads "100:00:00".
    std::string out = (s <= 35999 ? "0" : "") + std::to_string(hours) + ":";
    out += (s % 3600 < 600 ? "0" : "") + std::to_string(minutes) + ":";
    out += (secs < 10 ? "0" : "") + std::to_string(secs);
    return out;
}
