#pragma once
// The endless run's saved record: plain preferences under "endlessDeads_" keys.
// The setters write without flushing (the next save flushes).
#include <cstdint>

namespace game {

class EndlessDeadsData {
public:
    static int32_t GetZombiesKilled();          ///< "endlessDeads_zombiesKilled", 0 when absent
    static void SetZombiesKilled(int32_t value);
    static int32_t GetTotalZombiesKilled();     ///< "endlessDeads_totalZombiesKilled"
    static void SetTotalZombiesKilled(int32_t value);
    static bool GetHasBarricade();              ///< "endlessDeads_hasBarricade" == 1
    static void SetHasBarricade(bool value);
    /// The user's gold at the next night's start, "endlessDeads_gold"; STARTING_GOLD when absent.
    static int32_t GetGold();
    static void SetGold(int32_t value);
    /// A lost run: reports the nights survived.
    static void Finish();
    /// Selects and loads save slot 11 and clears the run's saved state.
    static void StartNewEndlessDeadsCampaign();
    /// Nights survived in the current run, "endlessDeads_currentDay" (0 when absent).
    static int32_t GetNight();
    static int32_t GetBestDaysSurvived();       ///< "endlessDeads_bestDaysSurvived", 0 when absent

    static constexpr int32_t STARTING_GOLD = 500;

    /// The night reached by the run ended last (set by StartNewEndlessDeadsCampaign).
    static inline int32_t daysSurvivedInLastRun = 0;
};

} // namespace game
