/*
 * Keeps the unlocked set as name and flag pairs in static memory and mirrors it into one JSON
 * preference. A constant table supplies the texts and names; Load copies it into `achievements`,
 * each entry with its configured identifier, then reads the saved set. Unlock and IsUnlocked load
 * on demand, so callers need no set-up call, but the set has to be loaded before it is changed,
 * because a later Load would replace it. An unlock runs in a fixed order: report to the platform,
 * change in memory, save, banner.
 */
#include "progress/AchievementsData.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SocialPlatform.h"
#include "engine/store/PreferenceStore.h"
#include "interface/AchievementPopup.h"

namespace game {

namespace {

using Type = AchievementsData::AchievementType;

// The pointers refer to string literals, which lets the whole table be constexpr. `name` is also
// the key in the saved record, so changing one cuts players off from unlocks they already saved
// under the old name.
struct Entry {
    Type type;
    const char* name;
    const char* title;
    const char* description;
    const char* identifier; ///< the game-services constant; its value is a setting
};

// In enumeration order: TypeName indexes it by value.
constexpr std::array<Entry, AchievementsData::ACHIEVEMENT_COUNT> TABLE{{
    {Type::FINISH_NORMAL, "FINISH_NORMAL", "Finish on Normal", "Finish the game on normal difficulty",
     "achievement_finish_campaign_on_normal"},
    {Type::FINISH_HARD, "FINISH_HARD", "Finish on Hard", "Finish the game on hard difficulty",
     "achievement_finish_campaign_on_hard"},
    {Type::FINISH_INSANE, "FINISH_INSANE", "Finish on Insane", "Finish the game on insane difficulty",
     "achievement_finish_campaign_on_insane"},
    {Type::FIRST_KILL_AS_RIVOREZURA, "FIRST_KILL_AS_RIVOREZURA", "First Kill As Rivorezura",
     "Kill an enemy unit while controlling a Rivorezura", "achievement_first_kill_as_rivorezura"},
    {Type::FIRST_KILL_AS_ARCHER, "FIRST_KILL_AS_ARCHER", "First Kill As Vevozava",
     "Kill an enemy unit while controlling a Vevozava", "achievement_first_kill_as_archer"},
    {Type::FIRST_KILL_AS_VUVIVAZU, "FIRST_KILL_AS_VUVIVAZU", "First Kill As Vuvivazu",
     "Kill an enemy unit while controlling a Vuvivazu", "achievement_first_kill_as_vuvivazu"},
    {Type::FIRST_KILL_AS_VEVERORO, "FIRST_KILL_AS_VEVERORO", "First Kill As Veveroro",
     "Kill an enemy unit while controlling a Veveroro", "achievement_first_kill_as_veveroro"},
    {Type::FIRST_KILL_AS_GIANT, "FIRST_KILL_AS_GIANT", "First Kill As Giant",
     "Kill an enemy unit while controlling a Giant", "achievement_first_kill_as_giant"},
    {Type::DAMAGE_FROM_BEHIND, "DAMAGE_FROM_BEHIND", "Damage From Behind", "Damage a unit from behind",
     "achievement_damage_from_behind"},
    {Type::THROW_A_SPEAR, "THROW_A_SPEAR", "Throw A Spear", "Throw a spear while controlling the Vuvivazu",
     "achievement_throw_a_spear"},
    {Type::SWORD_JUMP, "SWORD_JUMP", "Sword Jump", "Perform a Rivorezura jump attack", "achievement_sword_jump"},
    {Type::DROP_OFF_GOLD, "DROP_OFF_GOLD", "Drop Off Gold", "Drop off full bag of gold as the Miner",
     "achievement_drop_off_gold"},
    {Type::MAX_POPULATION, "MAX_POPULATION", "Max Population",
     "Build units to reach the max population limit within the game", "achievement_max_population"},
    {Type::EIGHT_MINERS, "EIGHT_MINERS", "Full Economy", "Build 8 miners to have a full working economy",
     "achievement_full_economy"},
    {Type::PHALANX, "PHALANX", "Phalanx", "Have 8 Vuvivazus stand together in a formation", "achievement_phalanx"},
    {Type::ARCHER_CLAN, "ARCHER_CLAN", "Archer Clan", "Build 12 archers", "achievement_archer_clan"},
    {Type::FULL_MINER, "FULL_MINER", "Max Miner", "Unlock all Miner upgrades", "achievement_max_miner"},
    {Type::FULL_VEVOZAVA, "FULL_VEVOZAVA", "Max Vevozava", "Unlock all Vevozava upgrades",
     "achievement_max_vevozava"},
    {Type::FULL_RIVOREZURA, "FULL_RIVOREZURA", "Max Rivorezura", "Unlock all Rivorezura upgrades",
     "achievement_max_rivorezura"},
    {Type::FULL_VUVIVAZU, "FULL_VUVIVAZU", "Max Vuvivazu", "Unlock all Vuvivazu upgrades",
     "achievement_max_vuvivazu"},
    {Type::FULL_VEVERORO, "FULL_VEVERORO", "Max Veveroro", "Unlock all Veveroro upgrades",
     "achievement_max_veveroro"},
    {Type::FULL_STATUE, "FULL_STATUE", "Max Statue", "Unlock all Statue upgrades", "achievement_max_statue"},
    {Type::FULL_GIANT, "FULL_GIANT", "Max Giant", "Unlock all Giant upgrades", "achievement_max_giant"},
    {Type::DONT_NEED_NO_UPGRADES, "DONT_NEED_NO_UPGRADES", "Don't Need No Upgrades",
     "Finish campaign without spending a single upgrade point", "achievement_dont_need_no_upgrades"},
    {Type::WIN_NORMAL_CROWN, "WIN_NORMAL_CROWN", "Win Normal Crown", "Win Crown Of Vivezezu on Normal Difficulty",
     "achievement_win_normal_crown"},
    {Type::WIN_HARD_CROWN, "WIN_HARD_CROWN", "Win Hard Crown", "Win Crown Of Vivezezu on Hard Difficulty",
     "achievement_win_hard_crown"},
    {Type::WIN_INSANE_CROWN, "WIN_INSANE_CROWN", "Win Insane Crown", "Win Crown Of Vivezezu on Insane Difficulty",
     "achievement_win_insane_crown"},
    {Type::UNLOCK_ALL_AVATARS, "UNLOCK_ALL_AVATARS", "Unlock All Avatars", "Unlock All Avatars",
     "achievement_unlock_all_avatars"},
    {Type::UNLOCK_VEVOZAVA_AVATAR, "UNLOCK_VEVOZAVA_AVATAR", "Unlock Vevozava Avatar",
     "Unlock Vevozava avatar within the Crown Of Vivezezu.", "achievement_unlock_vevozava_avatar"},
    {Type::UNLOCK_VUVIVAZU_AVATAR, "UNLOCK_VUVIVAZU_AVATAR", "Unlock Vuvivazu Avatar",
     "Unlock Vuvivazu avatar within the Crown Of Vivezezu.", "achievement_unlock_vuvivazu_avatar"},
    {Type::UNLOCK_VEVERORO_AVATAR, "UNLOCK_VEVERORO_AVATAR", "Unlock Veveroro Avatar",
     "Unlock Veveroro avatar within the Crown Of Vivezezu.", "achievement_unlock_veveroro_avatar"},
    {Type::UNLOCK_GIANT_AVATAR, "UNLOCK_GIANT_AVATAR", "Unlock Giant Avatar",
     "Unlock Giant avatar within the Crown Of Vivezezu.", "achievement_unlock_giant_avatar"},
    {Type::ENDLESS_DEAD_1_DAY, "ENDLESS_DEAD_1_DAY", "Survived 1 Night", "Survived 1 Night",
     "achievement_survived_1_night"},
    {Type::ENDLESS_DEAD_5_DAY, "ENDLESS_DEAD_5_DAY", "Survived 5 Nights", "Survived 5 Nights",
     "achievement_survived_5_nights"},
    {Type::ENDLESS_DEAD_10_DAY, "ENDLESS_DEAD_10_DAY", "Survived 10 Nights", "Survived 10 Nights",
     "achievement_survived_10_nights"},
    {Type::ENDLESS_DEAD_20_DAY, "ENDLESS_DEAD_20_DAY", "Survived 20 Nights", "Survived 20 Nights",
     "achievement_survived_20_nights"},
    {Type::ENDLESS_DEAD_KILL_100, "ENDLESS_DEAD_KILL_100", "100 Zombies Killed", "100 Zombies Killed",
     "achievement_100_zombies_killed"},
    {Type::ENDLESS_DEAD_KILL_1000, "ENDLESS_DEAD_KILL_1000", "1000 Zombies Killed", "1000 Zombies Killed",
     "achievement_1000_zombies_killed"},
    {Type::ENDLESS_DEAD_KILL_RUV_WITH_USER, "ENDLESS_DEAD_KILL_RUV_WITH_USER", "Killing the Ruv",
     "While controlling a unit kill the Dead-Ruv.", "achievement_killing_the_ruv"},
    {Type::ENDLESS_DEAD_BARRICADE, "ENDLESS_DEAD_BARRICADE", "Barricade",
     "Construct a barricade in Endless Deads mode.", "achievement_barricade"},
    {Type::ENDLESS_DEAD_VAROZID_LIVES, "ENDLESS_DEAD_VAROZID_LIVES", "Varozid Lives!",
     "Varozid the Vuvivazu survives 10 nights.", "achievement_varozid_lives"},
}};

// Constant-time lookup that relies on the table and the enumeration having the same order. The
// argument must be a real enumerator, since an assert is compiled out when NDEBUG is defined.
const Entry& EntryOf(Type type) {
    const auto index = static_cast<size_t>(type);
    // A negative value turns into a huge size_t and fails the first test, so the second never
    // indexes out of the table. The second test catches a row inserted or moved without the same
    // change in the enumeration.
    assert(index < TABLE.size() && TABLE[index].type == type);
    return TABLE[index];
}

// Null means the name has no entry at all, while an entry holding false still returns a pointer.
// The pointer goes into the vector, so it must not be used after an append or after Load has
// replaced the set.
std::pair<std::string, bool>* UnlockedEntry(std::string_view name) {
    auto& unlocked = AchievementsData::achievementsUnlocked;
    auto found = std::find_if(unlocked.begin(), unlocked.end(), [&](const auto& entry) { return entry.first == name; });
    return found == unlocked.end() ? nullptr : &*found;
}

} // namespace

// The returned text is a literal that lives as long as the process. Both `achievements` and
// `achievementsUnlocked` are keyed by it.
const char* AchievementsData::TypeName(AchievementType achievement) {
    return EntryOf(achievement).name;
}

// The comparison is exact and case-sensitive, against the enumeration name and not the title:
// "SWORD_JUMP" matches, "Sword Jump" gives nullopt.
std::optional<AchievementsData::AchievementType> AchievementsData::TypeFromName(std::string_view name) {
    for (const Entry& entry : TABLE)
        if (name == entry.name) return entry.type;
    return std::nullopt;
}

// Has to build the same key that InitAchievementDescriptions reads, otherwise the setting named
// here is not the one in use.
std::string AchievementsData::IdentifierSetting(AchievementType achievement) {
    return SETTING_PREFIX + EntryOf(achievement).identifier;
}

// Searches `achievements`, not the constant table, so it returns null for every name until
// InitAchievementDescriptions has run. The pointer stays good only while that vector is not
// cleared or grown.
const AchievementsData::Achievement* AchievementsData::Find(std::string_view name) {
    for (const auto& [key, achievement] : achievements)
        if (key == name) return &achievement;
    return nullptr;
}

// An entry already present is overwritten where it stands, so a second run picks up changed
// settings without duplicates and without moving entries that Find has handed out.
void AchievementsData::InitAchievementDescriptions() {
    const engine::Settings& settings = engine::Settings::Current();
    for (const Entry& entry : TABLE) {
        // The constant itself is passed as the default, so an achievement without a configured
        // setting carries its constant as identifier.
        Achievement achievement(entry.type, entry.title, entry.description,
                                settings.GetString(SETTING_PREFIX + entry.identifier, entry.identifier));
        auto found = std::find_if(achievements.begin(), achievements.end(),
                                  [&](const auto& held) { return held.first == entry.name; });
        if (found != achievements.end())
            found->second = std::move(achievement);
        else
            achievements.emplace_back(entry.name, std::move(achievement));
    }
}

// Loading can end in two ways. Without a store or a saved record isLoaded stays false and the set
// in memory is left alone; once a record was found, even a damaged one, isLoaded becomes true and
// later calls return at once.
void AchievementsData::Load() {
    if (isLoaded) return;
    // Done before the store is looked at, because Unlock needs Find to succeed even when there is
    // nowhere to load from.
    InitAchievementDescriptions();
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) {
        engine::Log::Warning("AchievementsData: no preference store; nothing loaded");
        return;
    }
    if (!store->HasKey(KEY)) return; // looked for again on the next call
    const std::string text = store->GetString(KEY);
    engine::Log::Debug(text);
    std::string error;
    std::optional<engine::Json> record = engine::ParseJson(text, engine::JSON_MAX_DEPTH, &error);
    // The branches go from the outside of the record inward, each relying on the one before: it
    // parses, it is an object, the member exists, the member is an object. Every failing branch
    // only logs and leaves the set in memory as it was.
    if (!record) {
        engine::Log::Warning("AchievementsData: \"", KEY, "\" is not JSON (", error, "); read as empty");
    } else if (!record->is_object()) {
        engine::Log::Warning("AchievementsData: \"", KEY, "\" is not a JSON object; read as empty");
    } else if (auto member = record->find("achievementsUnlocked"); member == record->end()) {
        engine::Log::Warning("AchievementsData: \"", KEY, "\" has no \"achievementsUnlocked\"; nothing unlocked read");
    } else if (!member->is_object()) {
        engine::Log::Warning("AchievementsData: \"", KEY,
                             "\".achievementsUnlocked is not an object; unlocked achievements kept");
    } else {
        // Collected apart from the live set, so UnlockedEntry can still look up the old values
        // during the loop. Names are not checked against the table: an unknown one is kept and
        // written back by the next Save.
        std::vector<std::pair<std::string, bool>> read;
        for (const auto& [name, value] : member->items()) {
            if (value.is_boolean()) {
                read.emplace_back(name, value.get<bool>());
                continue;
            }
            engine::Log::Warning("AchievementsData: \"", KEY, "\".achievementsUnlocked.", name,
                                 " is not a boolean; ignored");
            // For a value of the wrong type the pair held before this load is carried over. If
            // there was none, the name stays absent and counts as locked.
            if (auto* held = UnlockedEntry(name)) read.push_back(*held);
        }
        // The set is replaced, not merged: a name held in memory but missing from the record is
        // gone after this line.
        achievementsUnlocked = std::move(read);
    }
    isLoaded = true;
}

// Writes the whole set each time, so it must run on a loaded set or it would overwrite saved
// unlocks with fewer. Without a store the change lives in memory only.
void AchievementsData::Save() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) {
        engine::Log::Warning("AchievementsData: no preference store; \"", KEY, "\" not saved");
        return;
    }
    // Created explicitly as an object because a default Json is null. An empty set must be written
    // as {}, since Load turns down a member that is not an object.
    engine::Json unlocked = engine::Json::object();
    for (const auto& [name, value] : achievementsUnlocked) unlocked[name] = value;
    engine::Json record = engine::Json::object();
    record["achievementsUnlocked"] = std::move(unlocked);
    store->SetString(KEY, record.dump());
    store->Flush();
}

// Safe to call on every occurrence of the event: the report and the local unlock each have their
// own guard, so one can happen without the other.
void AchievementsData::Unlock(AchievementType achievement) {
    // Comes first so that the saved set is in memory before the new entry is added and Save
    // rewrites the record.
    if (!isLoaded) Load();
    const std::string name = TypeName(achievement);
    const Achievement* entry = Find(name);
    assert(entry);

    // Asked once and used for both the report and the banner, so the two decisions agree within
    // one call.
    const bool signedIn = socialPlatform && socialPlatform->IsAuthenticated();
    // Game services keep their own unlocks; once per process is enough.
    if (signedIn && reported.insert(name).second) {
        socialPlatform->ReportProgress(entry->googlePlayId, 100.0, [](bool success) {
            engine::Log::Debug("Social Platform Unlock: ", success ? "True" : "False");
        });
    }

    auto* held = UnlockedEntry(name);
    // A false entry (only a hand-edited record has one) must not block the unlock.
    if (held && held->second) return;
    // Changing the existing pair instead of appending keeps names unique. UnlockedEntry returns
    // the first match, so a second pair behind a false one would never be seen.
    if (held)
        held->second = true;
    else
        achievementsUnlocked.emplace_back(name, true);
    engine::Log::Debug("Unlock: ", name);
    // Saved before the banner is queued, so what the user is told has already been handed to the
    // store.
    Save();

    // A signed-in user sees the platform's own notification instead.
    if (!signedIn) AchievementPopup::AddShowAchievement(name);
}

// Expects the enumeration name. A false entry and a missing one give the same answer, and so does
// a misspelled name, because nothing is checked against the table.
bool AchievementsData::IsUnlocked(std::string_view achievement) {
    if (!isLoaded) Load();
    const auto* held = UnlockedEntry(achievement);
    return held && held->second;
}

void AchievementsData::SyncWithGooglePlay() {
    Load();
}

// Unlock calls through this pointer later, so whoever owns the platform has to pass null before
// destroying it.
void AchievementsData::SetSocialPlatform(engine::SocialPlatform* platform) {
    socialPlatform = platform;
}

engine::SocialPlatform* AchievementsData::GetSocialPlatform() {
    return socialPlatform;
}

// Clears memory only. The saved record stays in the preference store, and the next Load reads it
// again.
void AchievementsData::ResetState() {
    achievements.clear();
    achievementsUnlocked.clear();
    isLoaded = false;
    reported.clear();
    socialPlatform = nullptr;
}

} // namespace game
