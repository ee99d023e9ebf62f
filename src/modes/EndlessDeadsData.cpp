/*
 * Keeps the endless run's progress in the preference store, one key per value, with the two unit
 * lists packed as JSON text. Getters go back to the store on each call, so they see the latest
 * write; without a store, reads give defaults and writes are dropped. Two of the setters also
 * unlock achievements. Finish reports the run from the stored day, so it has to come before
 * StartNewEndlessDeadsCampaign, which deletes that day. The campaign save slot is selected and
 * loaded alongside this record, and both are reset together.
 */
#include "modes/EndlessDeadsData.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/SocialPlatform.h"
#include "engine/store/PreferenceStore.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "services/GooglePlayManager.h"
#include "services/KorrathAnalytics.h"

namespace game {

namespace {

using Achievement = AchievementsData::AchievementType;

// These strings are the saved format: changing one makes the value in existing saves read as
// absent.
const char* const ZOMBIES_KILLED = "endlessDeads_zombiesKilled";
const char* const TOTAL_ZOMBIES_KILLED = "endlessDeads_totalZombiesKilled";
const char* const HAS_BARRICADE = "endlessDeads_hasBarricade";
const char* const CURRENT_DAY = "endlessDeads_currentDay";
const char* const BEST_DAYS_SURVIVED = "endlessDeads_bestDaysSurvived";
const char* const STATUE_HEALTH_LOST = "endlessDeads_statueHealthLost";
const char* const UNITS = "endlessDeads_units";
const char* const GOLD = "endlessDeads_gold";
const char* const UNITS_SEEN = "endlessDeads_unitsSeen";
// The kind's name is appended to this, so renaming an enumerator loses its stored flag.
const char* const DISCOVERED_PREFIX = "EndlessDeadDiscovered_";
const char* const LEADERBOARD_SETTING = "gameServices.leaderboard_endless_deads_nights_survived";
const char* const LEADERBOARD_DEFAULT = "statuefall.leaderboard.endless_deads_nights_survived";
constexpr int32_t KILLS_FOR_100 = 100;
constexpr int32_t KILLS_FOR_1000 = 1000;

// Callers must handle null. The warning is repeated at each call, not told once.
engine::PreferenceStore* Store() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) engine::Log::Warning("Endless run record without a preference store");
    return store;
}

// The fallback serves twice: it is handed to the store for an absent key and returned directly
// when there is no store.
int32_t ReadInt(const char* key, int32_t fallback) {
    engine::PreferenceStore* store = Store();
    return store ? store->GetInt(key, fallback) : fallback;
}

void WriteInt(const char* key, int32_t value) {
    if (engine::PreferenceStore* store = Store()) store->SetInt(key, value);
}

/// Built once per kind: the alert strip asks every few frames.
const std::string& DiscoveredKey(UnitType kind) {
    // Entries of a std::map stay where they are as it grows, so a returned reference remains valid
    // after later kinds are added.
    static std::map<UnitType, std::string> keys;
    auto it = keys.find(kind);
    if (it == keys.end()) it = keys.emplace(kind, DISCOVERED_PREFIX + std::string(engine::EnumName(kind))).first;
    return it->second;
}

// Kinds are stored as their numbers; a number that names no kind makes the list unreadable.
engine::Json KindsToJson(const std::vector<UnitType>& kinds) {
    engine::Json list = engine::Json::array();
    // Changing an enumerator's number would change what existing saves mean.
    for (UnitType kind : kinds) list.push_back(static_cast<int32_t>(kind));
    return list;
}

// One bad item rejects the whole list. Dropping just that item would shift the later units against
// their health losses, which are matched by index.
std::optional<std::vector<UnitType>> KindsFromJson(const engine::Json& list, std::string& why) {
    if (!list.is_array()) {
        why = "\"units\" is not a list";
        return std::nullopt;
    }
    std::vector<UnitType> kinds;
    for (const engine::Json& item : list) {
        if (!item.is_number_integer()) {
            why = "a unit is not a whole number";
            return std::nullopt;
        }
        const auto kind = static_cast<UnitType>(item.get<int64_t>());
        // A negative number is refused before its name is asked for; an empty name marks a number
        // that no enumerator has.
        if (item.get<int64_t>() < 0 || engine::EnumName(kind).empty()) {
            why = "unknown unit kind " + item.dump();
            return std::nullopt;
        }
        kinds.push_back(kind);
    }
    return kinds;
}

/// The record's object, or null (with the reason) when the text is not a JSON object
/// holding a "units" member.
std::optional<engine::Json> ParseRecord(const std::string& text, std::string& why) {
    std::optional<engine::Json> record = engine::ParseJson(text, engine::JSON_MAX_DEPTH, &why);
    if (!record) return std::nullopt;
    // Both callers index the record with "units" unchecked and rely on this test; whether the
    // member is a list is left to KindsFromJson.
    if (!record->is_object() || !record->contains("units")) {
        why = "not an object with \"units\"";
        return std::nullopt;
    }
    return record;
}

void LogDamaged(const char* key, const std::string& why) {
    engine::Log::Warning("EndlessDeadsData: \"", key, "\" is damaged (", why, "); read as empty");
}

// Shared by the setter and by the getter's own writes, so an empty list always has the same stored
// form, {"units":[]}.
void WriteUnitsSeen(engine::PreferenceStore& store, const EndlessDeadsData::UnitsSeen& value) {
    engine::Json record = engine::Json::object();
    record["units"] = KindsToJson(value.units);
    store.SetString(UNITS_SEEN, record.dump());
}

} // namespace

int32_t EndlessDeadsData::GetCurrentDay() { return ReadInt(CURRENT_DAY, 0); }

// Writing 12 unlocks the 10, 5 and 1 day achievements. The same calls are made again at each later
// write, so Unlock has to bear repeats.
void EndlessDeadsData::SetCurrentDay(int32_t value) {
    WriteInt(CURRENT_DAY, value);
    // Each threshold also unlocks the ones below it, in case an earlier unlock was lost.
    if (value >= 20) AchievementsData::Unlock(Achievement::ENDLESS_DEAD_20_DAY);
    if (value >= 10) AchievementsData::Unlock(Achievement::ENDLESS_DEAD_10_DAY);
    if (value >= 5) AchievementsData::Unlock(Achievement::ENDLESS_DEAD_5_DAY);
    if (value >= 1) AchievementsData::Unlock(Achievement::ENDLESS_DEAD_1_DAY);
}

int32_t EndlessDeadsData::GetGold() { return ReadInt(GOLD, STARTING_GOLD); }
void EndlessDeadsData::SetGold(int32_t value) { WriteInt(GOLD, value); }

float EndlessDeadsData::GetStatueHealthLost() {
    engine::PreferenceStore* store = Store();
    return store ? store->GetFloat(STATUE_HEALTH_LOST, STARTING_STATUE_HEALTH_LOST) : STARTING_STATUE_HEALTH_LOST;
}

void EndlessDeadsData::SetStatueHealthLost(float value) {
    if (engine::PreferenceStore* store = Store()) store->SetFloat(STATUE_HEALTH_LOST, value);
}

// Reads the kinds first and the wounds second. A set `kinds` is the mark of success: a failure at
// either stage leaves it unset, and then both lists are dropped together.
EndlessDeadsData::Units EndlessDeadsData::GetUnits() {
    engine::PreferenceStore* store = Store();
    // An absent key returns before parsing, so a run with nothing saved yet is not logged as
    // damaged.
    if (!store || !store->HasKey(UNITS)) return {};
    std::string why;
    std::optional<engine::Json> record = ParseRecord(store->GetString(UNITS), why);
    std::optional<std::vector<UnitType>> kinds;
    if (record) kinds = KindsFromJson((*record)["units"], why);
    Units units;
    if (kinds) {
        // Moving the vector out leaves the optional itself set, so it still works as the success
        // mark tested below.
        units.units = std::move(*kinds);
        // A missing or short list of wounds leaves the rest at full health.
        const auto loss = record->find("healthLoss");
        if (loss != record->end() && !loss->is_array()) {
            why = "\"healthLoss\" is not a list";
            kinds.reset();
        } else if (loss != record->end()) {
            for (const engine::Json& item : *loss) {
                if (!item.is_number()) {
                    why = "a health loss is not a number";
                    kinds.reset();
                    break;
                }
                // The list is not padded or cut to match the units: three units with one stored
                // loss give a vector of length 1. Readers must check its length before indexing.
                units.healthLoss.push_back(item.get<float>());
            }
        }
    }
    if (!kinds) {
        LogDamaged(UNITS, why);
        return {};
    }
    return units;
}

// Both lists are written at the lengths they have; matching them by index is up to the caller.
void EndlessDeadsData::SetUnits(const Units& value) {
    engine::PreferenceStore* store = Store();
    if (!store) return;
    engine::Json record = engine::Json::object();
    record["units"] = KindsToJson(value.units);
    record["healthLoss"] = engine::Json::array();
    for (float loss : value.healthLoss) record["healthLoss"].push_back(loss);
    store->SetString(UNITS, record.dump());
}

// This getter may write: an absent or damaged record is replaced by an empty one, so the next read
// finds a valid list.
EndlessDeadsData::UnitsSeen EndlessDeadsData::GetUnitsSeen() {
    engine::PreferenceStore* store = Store();
    if (!store) return {};
    if (!store->HasKey(UNITS_SEEN)) {
        WriteUnitsSeen(*store, {});
        return {};
    }
    std::string why;
    std::optional<std::vector<UnitType>> kinds;
    // Text that does not parse and a list that does not decode both leave `kinds` unset, so one
    // branch below handles either.
    if (std::optional<engine::Json> record = ParseRecord(store->GetString(UNITS_SEEN), why))
        kinds = KindsFromJson((*record)["units"], why);
    if (!kinds) {
        // Written back empty, as an absent record is, so the damage is told once.
        LogDamaged(UNITS_SEEN, why);
        WriteUnitsSeen(*store, {});
        return {};
    }
    return {std::move(*kinds)};
}

void EndlessDeadsData::SetUnitsSeen(const UnitsSeen& value) {
    if (engine::PreferenceStore* store = Store()) WriteUnitsSeen(*store, value);
}

// Reads the whole list, appends and writes it back, which keeps the order of first meeting. A kind
// already in the list returns early, without a write or a log line.
void EndlessDeadsData::SeenUnit(UnitType kind) {
    UnitsSeen seen = GetUnitsSeen();
    if (std::find(seen.units.begin(), seen.units.end(), kind) != seen.units.end()) return;
    engine::Log::Info("Seen unit: ", engine::EnumName(kind));
    seen.units.push_back(kind);
    SetUnitsSeen(seen);
}

// Only a stored 1 counts as owned; another number reads as false.
bool EndlessDeadsData::GetHasBarricade() { return ReadInt(HAS_BARRICADE, 0) == 1; }
void EndlessDeadsData::SetHasBarricade(bool value) { WriteInt(HAS_BARRICADE, value ? 1 : 0); }

int32_t EndlessDeadsData::GetBestDaysSurvived() { return ReadInt(BEST_DAYS_SURVIVED, 0); }
void EndlessDeadsData::SetBestDaysSurvived(int32_t value) { WriteInt(BEST_DAYS_SURVIVED, value); }

int32_t EndlessDeadsData::GetZombiesKilled() { return ReadInt(ZOMBIES_KILLED, 0); }
void EndlessDeadsData::SetZombiesKilled(int32_t value) { WriteInt(ZOMBIES_KILLED, value); }

int32_t EndlessDeadsData::GetTotalZombiesKilled() { return ReadInt(TOTAL_ZOMBIES_KILLED, 0); }

void EndlessDeadsData::SetTotalZombiesKilled(int32_t value) {
    // Must be read before the write; otherwise both ends would be equal and no threshold could be
    // crossed.
    const int32_t before = GetTotalZombiesKilled();
    WriteInt(TOTAL_ZOMBIES_KILLED, value);
    // Only the kill that crosses a threshold unlocks, not every kill after it.
    auto crossed = [&](int32_t threshold) { return before < threshold && threshold <= value; };
    // Going from 999 to 1000 crosses, from 1000 to 1001 does not. A jump from 90 to 1200 crosses
    // both thresholds in one call.
    if (crossed(KILLS_FOR_1000)) AchievementsData::Unlock(Achievement::ENDLESS_DEAD_KILL_1000);
    // Crossing 1000 asks for the lower achievement again, which gives an earlier lost unlock a
    // second chance.
    if (crossed(KILLS_FOR_100) || crossed(KILLS_FOR_1000)) AchievementsData::Unlock(Achievement::ENDLESS_DEAD_KILL_100);
}

bool EndlessDeadsData::IsDiscovered(UnitType kind) {
    engine::PreferenceStore* store = Store();
    return store && store->GetInt(DiscoveredKey(kind), 0) == 1;
}

void EndlessDeadsData::SetDiscovered(UnitType kind, bool value) {
    if (engine::PreferenceStore* store = Store()) store->SetInt(DiscoveredKey(kind), value ? 1 : 0);
}

const std::vector<UnitType>& EndlessDeadsData::DiscoverableKinds() {
    // The reset for a new run walks this list too, so the flag of a kind left out of it would
    // carry over from run to run.
    static const std::vector<UnitType> kinds{UnitType::ZOMBIE,        UnitType::ZOMBIE_RISER, UnitType::ZOMBIE_THROWER,
                                             UnitType::ZOMBIE_RUNNER, UnitType::ZOMBIE_TANK,  UnitType::ZOMBIE_RUV,
                                             UnitType::ZOMBIE_LEADER, UnitType::ZOMBIE_TANK_LEADER};
    return kinds;
}

void EndlessDeadsData::SwitchToEndlessDeadsMode() {
    engine::Log::Info("Switch to Endless Deads Mode");
    // Load takes no slot of its own, so the slot has to be selected first.
    CampaignData::SetSaveSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
    CampaignData::Load();
}

void EndlessDeadsData::Finish() {
    // The stored day counts from 0: a run lost on day 4 is reported as 5 nights.
    const int32_t nights = GetCurrentDay() + 1;
    if (engine::SocialPlatform* platform = GooglePlayManager::ActivePlatform()) {
        const std::string leaderboard = engine::Settings::Current().GetString(LEADERBOARD_SETTING, LEADERBOARD_DEFAULT);
        // The callback captures nothing, so it can run after this function has returned.
        platform->ReportScore(nights, leaderboard, [](bool success) {
            if (success) engine::Log::Info("Reported endless dead days survived");
            else engine::Log::Warning("Could not report endless dead days survived");
        });
    } else {
        engine::Log::Debug("No game services: endless dead days survived not reported");
    }
    // Sent whether or not a platform took the score.
    KorrathAnalytics::ReportEvent("endlessDeadsNightsSurvived", {{"nights", static_cast<int64_t>(nights)}});
}

void EndlessDeadsData::StartNewEndlessDeadsCampaign() {
    engine::Log::Info("Starting new Endless Deads Campaign");
    CampaignData::SetSaveSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
    CampaignData::Load();
    // Has to be taken while the old day is still stored; after the deletion below it would come
    // out as 1.
    daysSurvivedInLastRun = GetCurrentDay() + 1;
    // The old run's keys and its armory slot are cleared in one commit.
    engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
    // The best only rises: a stored 7 stays 7 after a run of 5.
    if (GetBestDaysSurvived() < daysSurvivedInLastRun) SetBestDaysSurvived(daysSurvivedInLastRun);
    engine::PreferenceStore* store = Store();
    if (!store) return;
    // Deleting rather than writing zeros brings back each getter's own default, so gold reads
    // STARTING_GOLD and the day reads 0.
    for (const char* key : {UNITS, CURRENT_DAY, GOLD, ZOMBIES_KILLED, UNITS_SEEN}) store->DeleteKey(key);
    for (UnitType kind : DiscoverableKinds()) store->SetInt(DiscoveredKey(kind), 0);
    store->Flush();
    CampaignData::ResetSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
    // Set after the reset, so the reset cannot overwrite it, and before the save that follows.
    CampaignData::level = CampaignData::CAMPAIGN_LEVEL_COUNT;
    CampaignData::Save();
}

} // namespace game
