#include "modes/EndlessDeadsData.h"

#include <string>

#include "engine/loop/Log.h"
#include "engine/store/PreferenceStore.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "services/KorrathAnalytics.h"

namespace game {

namespace {

const char* const ZOMBIES_KILLED = "endlessDeads_zombiesKilled";
const char* const TOTAL_ZOMBIES_KILLED = "endlessDeads_totalZombiesKilled";
const char* const HAS_BARRICADE = "endlessDeads_hasBarricade";
const char* const CURRENT_DAY = "endlessDeads_currentDay";
const char* const BEST_DAYS_SURVIVED = "endlessDeads_bestDaysSurvived";
const char* const UNITS = "endlessDeads_units";
const char* const GOLD = "endlessDeads_gold";
const char* const UNITS_SEEN = "endlessDeads_unitsSeen";
const char* const DISCOVERED_PREFIX = "EndlessDeadDiscovered_";
/// The kinds of the alert strip, each with its own "seen in this run" flag.
const char* const DISCOVERABLE_KINDS[] = {"ZOMBIE",      "ZOMBIE_RISER", "ZOMBIE_THROWER", "ZOMBIE_RUNNER",
                                          "ZOMBIE_TANK", "ZOMBIE_RUV",   "ZOMBIE_LEADER",  "ZOMBIE_TANK_LEADER"};
constexpr int32_t KILLS_FOR_100 = 100;
constexpr int32_t KILLS_FOR_1000 = 1000;

engine::PreferenceStore* Store() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) engine::Log::Warning("Endless run record without a preference store");
    return store;
}

int32_t ReadInt(const char* key, int32_t fallback) {
    engine::PreferenceStore* store = Store();
    return store ? store->GetInt(key, fallback) : fallback;
}

void WriteInt(const char* key, int32_t value) {
    if (engine::PreferenceStore* store = Store()) store->SetInt(key, value);
}

} // namespace

int32_t EndlessDeadsData::GetZombiesKilled() { return ReadInt(ZOMBIES_KILLED, 0); }
void EndlessDeadsData::SetZombiesKilled(int32_t value) { WriteInt(ZOMBIES_KILLED, value); }

int32_t EndlessDeadsData::GetTotalZombiesKilled() { return ReadInt(TOTAL_ZOMBIES_KILLED, 0); }

void EndlessDeadsData::SetTotalZombiesKilled(int32_t value) {
    WriteInt(TOTAL_ZOMBIES_KILLED, value);
    if (value >= KILLS_FOR_1000) AchievementsData::Unlock(AchievementsData::AchievementType::ENDLESS_DEAD_KILL_1000);
    if (value >= KILLS_FOR_100) AchievementsData::Unlock(AchievementsData::AchievementType::ENDLESS_DEAD_KILL_100);
}

bool EndlessDeadsData::GetHasBarricade() { return ReadInt(HAS_BARRICADE, 0) == 1; }
void EndlessDeadsData::SetHasBarricade(bool value) { WriteInt(HAS_BARRICADE, value ? 1 : 0); }

int32_t EndlessDeadsData::GetGold() { return ReadInt(GOLD, STARTING_GOLD); }
void EndlessDeadsData::SetGold(int32_t value) { WriteInt(GOLD, value); }

int32_t EndlessDeadsData::GetCurrentDay() { return ReadInt(CURRENT_DAY, 0); }
void EndlessDeadsData::SetCurrentDay(int32_t value) { WriteInt(CURRENT_DAY, value); }
float EndlessDeadsData::GetStatueHealthLost() { return STARTING_STATUE_HEALTH_LOST; }
void EndlessDeadsData::SetStatueHealthLost(float) {}
EndlessDeadsData::Units EndlessDeadsData::GetUnits() { return {}; }
void EndlessDeadsData::SetUnits(const Units&) {}
EndlessDeadsData::UnitsSeen EndlessDeadsData::GetUnitsSeen() { return {}; }
void EndlessDeadsData::SetUnitsSeen(const UnitsSeen&) {}
void EndlessDeadsData::SeenUnit(UnitType) {}
void EndlessDeadsData::SetBestDaysSurvived(int32_t value) { WriteInt(BEST_DAYS_SURVIVED, value); }
bool EndlessDeadsData::IsDiscovered(UnitType kind) {
    return ReadInt((DISCOVERED_PREFIX + std::string(engine::EnumName(kind))).c_str(), 0) == 1;
}
void EndlessDeadsData::SetDiscovered(UnitType kind, bool value) {
    WriteInt((DISCOVERED_PREFIX + std::string(engine::EnumName(kind))).c_str(), value ? 1 : 0);
}
void EndlessDeadsData::SwitchToEndlessDeadsMode() {
    CampaignData::SetSaveSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
    CampaignData::Load();
}
const std::vector<UnitType>& EndlessDeadsData::DiscoverableKinds() {
    static const std::vector<UnitType> kinds{UnitType::ZOMBIE,      UnitType::ZOMBIE_RISER, UnitType::ZOMBIE_THROWER,
                                             UnitType::ZOMBIE_RUNNER, UnitType::ZOMBIE_TANK, UnitType::ZOMBIE_RUV,
                                             UnitType::ZOMBIE_LEADER, UnitType::ZOMBIE_TANK_LEADER};
    return kinds;
}
int32_t EndlessDeadsData::GetBestDaysSurvived() { return ReadInt(BEST_DAYS_SURVIVED, 0); }

void EndlessDeadsData::Finish() {
    KorrathAnalytics::ReportEvent("endlessDeadsNightsSurvived", {{"nights", static_cast<int64_t>(GetCurrentDay() + 1)}});
}

void EndlessDeadsData::StartNewEndlessDeadsCampaign() {
    engine::Log::Info("Starting new Endless Deads Campaign");
    CampaignData::SetSaveSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
    CampaignData::Load();
    daysSurvivedInLastRun = GetCurrentDay() + 1;
    // The old run's keys and its armory slot are cleared in one commit.
    engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
    if (GetBestDaysSurvived() < daysSurvivedInLastRun) WriteInt(BEST_DAYS_SURVIVED, daysSurvivedInLastRun);
    engine::PreferenceStore* store = Store();
    if (!store) return;
    for (const char* key : {UNITS, CURRENT_DAY, GOLD, ZOMBIES_KILLED, UNITS_SEEN}) store->DeleteKey(key);
    for (const char* kind : DISCOVERABLE_KINDS) store->SetInt(std::string(DISCOVERED_PREFIX) + kind, 0);
    store->Flush();
    CampaignData::ResetSlot(CampaignData::ENDLESS_DEADS_SAVE_SLOT);
    CampaignData::level = CampaignData::CAMPAIGN_LEVEL_COUNT;
    CampaignData::Save();
}

} // namespace game
