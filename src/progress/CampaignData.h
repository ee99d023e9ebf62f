#pragma once
// The campaign store: the progress of the current save slot (level, difficulty,
// armory points and upgrades, play time), kept as process-wide static state, and
// the authored template "CampaignData" with the enemy side's difficulty modifiers.
//
// Slots 0, 1 and 2 are the user's campaigns; TOURNAMENT_SAVE_SLOT (10) is the
// tournament's working armory and ENDLESS_DEADS_SAVE_SLOT (11) the endless run's.
// Slot n is saved under the preference "campaign<n>" as one JSON text.
//
// The record is re-read on every Load, and every reading operation (upgrade level,
// maximum, titles, difficulty modifier) loads first, so a field changed in memory
// without Save is lost at the next read. Save writes the whole record and flushes.
//
// Damaged records (unparsable text, a value the preference store could not load, a
// wrong-typed or out-of-range field): the record counts as empty, or the field keeps
// its current value; nothing is written back until the slot's next real save, and
// one log line names the key once for each damaged text, not at every read.
// Limits: main thread only; the preference store and templates are the process's
// current ones (engine::PreferenceStore::Current(), engine::Templates::Current()).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/object/FieldTable.h"

namespace game {

class CampaignData {
public:
    /// How the enemy side is strengthened at a difficulty; the defaults mean no change.
    struct DifficultyModifiers {
        float health = 1.0f;      ///< damage taken by the enemy's units is divided by it
        float damage = 1.0f;      ///< damage taken by the user's units is multiplied by it
        float unitCost = 1.0f;    ///< the enemy's unit costs are multiplied by it
        int32_t extraMiners = 0;  ///< miners the enemy builds beyond its starting units (STANDARD levels)

        static void Describe(engine::FieldTable<DifficultyModifiers>& t);
        bool operator==(const DifficultyModifiers&) const = default;
    };

    // --- Authored template content (instance fields of "CampaignData") ---
    DifficultyModifiers normalModifiers;
    DifficultyModifiers hardModifiers;
    DifficultyModifiers insaneModifiers;
    DifficultyModifiers normalTournamentModifiers;
    DifficultyModifiers hardTournamentModifiers;
    DifficultyModifiers insaneTournamentModifiers;

    static void Describe(engine::FieldTable<CampaignData>& t);

    // --- Constants ---
    static constexpr int32_t TOURNAMENT_SAVE_SLOT = 10;
    static constexpr int32_t ENDLESS_DEADS_SAVE_SLOT = 11;
    static constexpr int32_t MAX_UPGRADE_POINTS = 99;
    static constexpr int32_t CAMPAIGN_LEVEL_COUNT = 12;
    /// The level picked for replay when none was: clamps to the last level.
    static constexpr int32_t NO_FINISHED_LEVEL_SELECTED = 13;
    static constexpr int32_t DEFAULT_UPGRADE_MAX_LEVEL = 3;
    /// The resource path of the authored template.
    inline static const std::string TEMPLATE_PATH = "CampaignData";

    // The upgrade keys (saved data contracts).
    inline static const std::string U_MINER_BAG = "miner_bag";
    inline static const std::string U_MINER_PICKAXE = "miner_pickaxe";
    inline static const std::string U_STATUE_INCOME = "statue_income";
    inline static const std::string U_STATUE_HEALTH = "statue_health";
    inline static const std::string U_CASTLE_ARCHER = "castle_archer";
    inline static const std::string U_RIVOREZURA_SWORD = "rivorezura_sword";
    inline static const std::string U_RIVOREZURA_SPEED = "rivorezura_speed";
    inline static const std::string U_VEVOZAVA_ARROW = "vevozava_arrow";
    inline static const std::string U_VUVIVAZU_HELMET = "vuvivazu_helmet";
    inline static const std::string U_VUVIVAZU_SPEAR = "vuvivazu_spear";
    inline static const std::string U_VUVIVAZU_SHIELD = "vuvivazu_shield";
    inline static const std::string U_VEVERORO_SUMMON = "veveroro_summon";
    inline static const std::string U_VEVERORO_STUN = "veveroro_stun";
    inline static const std::string U_GIANT_HEALTH = "giant_health";
    inline static const std::string U_ENDLESS_BARRICADE = "endless_barricade";

    // --- Progress of the current slot (process-start defaults) ---
    // Callers read these directly; one that writes them calls Save afterwards.
    static inline int32_t level = 1;  ///< next campaign level, 1..12 (clamp with ClampLevel before indexing)
    static inline int32_t finishedCampaignLevelSelected = NO_FINISHED_LEVEL_SELECTED;
    static inline bool isTrackingTotalPlayTime = false;
    static inline float totalTime = 0.0f;  ///< seconds
    static inline int32_t difficulty = 0;  ///< 0 Normal, 1 Hard, 2 Insane
    static inline int32_t upgradePoints = 0;
    static inline float time = 0.0f;  ///< seconds of the won levels until the campaign was finished
    static inline bool isCampaignFinished = false;
    static inline bool hasShownAttackTip = false;
    static inline bool hasShownDefendTip = false;
    static inline std::map<std::string, int32_t> upgrades;  ///< absent key: level 0
    static inline std::map<std::string, std::string> upgradeTitles;
    static inline std::map<std::string, std::string> upgradeDescriptions;
    static inline std::map<std::string, int32_t> upgradeMaxLevels;  ///< absent key: DEFAULT_UPGRADE_MAX_LEVEL
    static inline uint64_t revision = 0;
    static inline bool isLoaded = false;  ///< the authored template has been loaded
    static inline int32_t saveSlotIndex = 0;

    /// Campaign level names "level1".."level12"; the size is the number of levels.
    static const std::array<std::string, CAMPAIGN_LEVEL_COUNT>& Levels();

    // --- Store steps ---
    /// Re-reads the current slot's record; a slot without one gets a fresh record,
    /// written at once (keeping only the difficulty just chosen).
    static void Load();
    /// Rises whenever the record may have changed (load, save, reset, slot change,
    /// upgrade): a cache of values read from it is fresh while this stays the same.
    static uint64_t Revision() { return revision; }
    /// Writes the current slot's whole record and flushes.
    static void Save();
    /// The authored template; loads the store first when it is not loaded yet.
    static const CampaignData& GetData();
    static void InitUpgrades();

    // --- Upgrades ---
    static int32_t GetUpgradeLevel(std::string_view upgrade);
    /// 4 for "rivorezura_sword", 3 for every other key (also unknown ones).
    static int32_t GetUpgradeMaxLevel(std::string_view upgrade);
    /// Localization terms; empty for a key not in the table.
    static std::string GetUpgradeTitle(std::string_view upgrade);
    static std::string GetUpgradeDescription(std::string_view upgrade);
    /// Spends a point on one level of `upgrade`; answers the level reached (0
    /// without points). Plays "Error", "ArmoryUpgrade" or "ArmoryUpgradeMax".
    static int32_t Upgrade(std::string_view upgrade);
    /// Takes one point and saves; false (nothing changes) without points.
    static bool SpendUpgradePoint();

    // --- Levels and difficulty ---
    /// After a won level: +1 level, +2 points (kept within 0..99), the free sword at
    /// level 4; false when the campaign is (now) finished. Saves.
    static bool NextLevel();
    /// One level back, without bound and without saving (development key); true.
    static bool PreviousLevel();
    /// `value` within 1..CAMPAIGN_LEVEL_COUNT: use it wherever a level indexes.
    static int32_t ClampLevel(int32_t value);
    /// The name of a campaign level ("level1".."level12"), the level clamped first.
    static const std::string& GetLevelName(int32_t value);
    static void SetDifficulty(int32_t value);
    /// Loads first; the tournament set while slot 10 is current, else the campaign
    /// set; 0 normal, 1 hard, any other value insane.
    static DifficultyModifiers GetDifficultyModifier();
    /// The translated "Normal", "Hard" or "Insane"; empty for any other value.
    static std::string DifficultyToString(int32_t value);

    // --- Slots ---
    /// Makes a slot current (loads nothing); a change of slot raises the slot
    /// listener first (the campaign map redraws its trail afresh).
    static void SetSaveSlot(int32_t saveSlot);
    /// "campaign" followed by the current slot number.
    static std::string GetSaveSlotFromIndex();
    static std::string SaveSlotKey(int32_t saveSlot);
    static bool IsInTournamentMode();
    static bool IsInEndlessDeadsMode();
    /// A record exists under "campaign0", "campaign1" or "campaign2".
    static bool DoesACampaignSaveExist();
    // Peeks at a slot's record without touching the current progress.
    static int32_t GetSaveSlotProgress(int32_t saveSlot);    ///< "level"; -1 when absent
    static int32_t GetSaveSlotDifficulty(int32_t saveSlot);  ///< "difficulty"; -1 when absent
    static float GetSaveSlotTime(int32_t saveSlot);          ///< "time"; 0 when absent
    static bool GetSaveSlotIsFinished(int32_t saveSlot);     ///< "isCampaignFinished"; false when absent
    /// Starts the current slot afresh: record deleted, then Load writes a fresh one.
    static void Reset();
    /// Deletes that slot's record and flushes; resets the in-memory progress only
    /// when it is the current slot. Writes nothing.
    static void ResetSlot(int32_t slot);
    /// When that slot has a record: deletes it (ResetSlot); otherwise nothing.
    static void DeleteSaveSlot(int32_t saveSlot);

    // --- Hooks to neighbours built elsewhere ---
    /// Plays a UI sound by name; unset: silent.
    using SoundPlayer = std::function<void(std::string_view soundName)>;
    static void SetSoundPlayer(SoundPlayer player);
    /// Called by SetSaveSlot before the current slot changes; unset: nothing.
    using SlotChangeListener = std::function<void()>;
    static void SetSlotChangeListener(SlotChangeListener listener);

    /// Back to the process-start state: static progress, slot 0, template not
    /// loaded, hooks kept. For tests and tools.
    static void ResetProcessState();

private:
    static void StartFreshProgress();
    /// Level, play time, points, tips, the finish flag and upgrades back to their defaults.
    static void ResetSlotProgress();
    static void PlaySound(std::string_view soundName);
    static void LoadTemplate();

    static inline CampaignData* data = nullptr;
    static inline SoundPlayer soundPlayer;
    static inline SlotChangeListener slotChangeListener;
};

} // namespace game
