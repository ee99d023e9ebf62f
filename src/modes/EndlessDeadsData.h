#pragma once
// The endless run's saved record: plain preferences under "endlessDeads_" keys and
// the per-kind "EndlessDeadDiscovered_" flags. The run's armory (points, upgrades)
// lives in campaign save slot 11, which this record selects and resets.
// The setters write without flushing (the next save flushes).
#include <cstdint>
#include <vector>

#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace game {

class EndlessDeadsData {
public:
    /// The survivors carried from one dawn to the next night, in the user's unit order.
    struct Units {
        std::vector<UnitType> units;
        std::vector<float> healthLoss; ///< maximum health minus health, by index
    };
    /// The kinds of dead put into a wave in this run, each once, in the order met.
    struct UnitsSeen {
        std::vector<UnitType> units;
    };

    /// Nights survived in the current run, "endlessDeads_currentDay" (0 when absent);
    /// also the index of the next night. Writing it unlocks the night achievements.
    static int32_t GetCurrentDay();
    static void SetCurrentDay(int32_t value);
    /// The user's gold at the next night's start, "endlessDeads_gold"; STARTING_GOLD when absent.
    static int32_t GetGold();
    static void SetGold(int32_t value);
    /// "endlessDeads_statueHealthLost", 500 when absent.
    static float GetStatueHealthLost();
    static void SetStatueHealthLost(float value);
    /// "endlessDeads_units"; an absent or damaged record reads empty (logged when damaged).
    static Units GetUnits();
    static void SetUnits(const Units& value);
    /// "endlessDeads_unitsSeen"; an absent record is written as empty at its first read.
    static UnitsSeen GetUnitsSeen();
    static void SetUnitsSeen(const UnitsSeen& value);
    /// Adds the kind to the seen list once (logged "Seen unit: ").
    static void SeenUnit(UnitType kind);
    static bool GetHasBarricade();              ///< "endlessDeads_hasBarricade" == 1
    static void SetHasBarricade(bool value);
    static int32_t GetBestDaysSurvived();       ///< "endlessDeads_bestDaysSurvived", 0 when absent
    static void SetBestDaysSurvived(int32_t value);
    static int32_t GetZombiesKilled();          ///< "endlessDeads_zombiesKilled", 0 when absent
    static void SetZombiesKilled(int32_t value);
    /// "endlessDeads_totalZombiesKilled"; crossing 100 or 1000 unlocks the kill achievements.
    static int32_t GetTotalZombiesKilled();
    static void SetTotalZombiesKilled(int32_t value);
    /// The alert strip's "EndlessDeadDiscovered_<KIND>" flag (1: announced in this run).
    static bool IsDiscovered(UnitType kind);
    static void SetDiscovered(UnitType kind, bool value);

    /// Selects and loads campaign save slot 11.
    static void SwitchToEndlessDeadsMode();
    /// A lost run: reports the nights survived to the leaderboard and analytics.
    static void Finish();
    /// Ends the stored run (recording its night as the last run's and the best) and
    /// resets the record and slot 11 for a new one, in one commit.
    static void StartNewEndlessDeadsCampaign();

    static constexpr int32_t STARTING_GOLD = 500;
    static constexpr float STARTING_STATUE_HEALTH_LOST = 500.0f;
    /// The kinds of the alert strip, each with its own flag, in the strip's order.
    static const std::vector<UnitType>& DiscoverableKinds();

    /// The night reached by the run ended last (set by StartNewEndlessDeadsCampaign).
    static inline int32_t daysSurvivedInLastRun = 0;

    static void ResetProcessState() { daysSurvivedInLastRun = 0; }
};

} // namespace game
