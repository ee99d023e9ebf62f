#pragma once
// The achievement store: the table of the game's achievements (title, description,
// game-services identifier) and the set the user has unlocked, saved as the plain
// preference "achievements": {"achievementsUnlocked":{"SWORD_JUMP":true,...}} in
// the order of loading, then of unlocking.
//
// Process-wide static state. The record is read once (the first Load that finds
// it) and then kept in memory; until it exists every Load looks again. Unlock saves
// and flushes at once. While signed in to game services an unlock is reported
// there (at most once per achievement per process) and no banner is queued;
// otherwise the banner (AchievementPopup) is queued for a new unlock.
//
// Damaged record: unparsable text counts as empty, a wrong-typed member keeps the
// current value, nothing is written back, and a log line says what was ignored.
// Identifiers: the setting "gameServices.<constant>" (e.g.
// "gameServices.achievement_sword_jump"). Main thread only.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class SocialPlatform;
}

namespace game {

class AchievementsData {
public:
    enum class AchievementType : int32_t {
        FINISH_NORMAL = 0,
        FINISH_HARD,
        FINISH_INSANE,
        FIRST_KILL_AS_RIVOREZURA,
        FIRST_KILL_AS_ARCHER,
        FIRST_KILL_AS_VUVIVAZU,
        FIRST_KILL_AS_VEVERORO,
        FIRST_KILL_AS_GIANT,
        DAMAGE_FROM_BEHIND,
        THROW_A_SPEAR,
        SWORD_JUMP,
        DROP_OFF_GOLD,
        MAX_POPULATION,
        EIGHT_MINERS,
        PHALANX,
        ARCHER_CLAN,
        FULL_MINER,
        FULL_VEVOZAVA,
        FULL_RIVOREZURA,
        FULL_VUVIVAZU,
        FULL_VEVERORO,
        FULL_STATUE,
        FULL_GIANT,
        DONT_NEED_NO_UPGRADES,
        WIN_NORMAL_CROWN,
        WIN_HARD_CROWN,
        WIN_INSANE_CROWN,
        UNLOCK_ALL_AVATARS,
        UNLOCK_VEVOZAVA_AVATAR,
        UNLOCK_VUVIVAZU_AVATAR,
        UNLOCK_VEVERORO_AVATAR,
        UNLOCK_GIANT_AVATAR,
        ENDLESS_DEAD_1_DAY,
        ENDLESS_DEAD_5_DAY,
        ENDLESS_DEAD_10_DAY,
        ENDLESS_DEAD_20_DAY,
        ENDLESS_DEAD_KILL_100,
        ENDLESS_DEAD_KILL_1000,
        ENDLESS_DEAD_KILL_RUV_WITH_USER,
        ENDLESS_DEAD_BARRICADE,
        ENDLESS_DEAD_VAROZID_LIVES,
    };
    static constexpr int32_t ACHIEVEMENT_COUNT = 41;

    struct Achievement {
        AchievementType type;
        std::string name;        ///< the title, shown as stored
        std::string description; ///< shown as stored
        std::string googlePlayId;

        Achievement(AchievementType type, std::string name, std::string description, std::string googlePlayId)
            : type(type), name(std::move(name)), description(std::move(description)),
              googlePlayId(std::move(googlePlayId)) {}
    };

    /// Enumeration name → entry, in enumeration order; filled by InitAchievementDescriptions.
    static inline std::vector<std::pair<std::string, Achievement>> achievements;
    /// Enumeration name → unlocked, in the order of loading, then of unlocking.
    static inline std::vector<std::pair<std::string, bool>> achievementsUnlocked;
    static inline bool isLoaded = false;

    inline static const std::string KEY = "achievements";
    inline static const std::string SETTING_PREFIX = "gameServices.";

    static void Load();
    static void Save();
    /// Unlocks once; calling again for an unlocked achievement is allowed and changes nothing.
    static void Unlock(AchievementType achievement);
    /// By enumeration name; false for a name never unlocked. Writes nothing.
    static bool IsUnlocked(std::string_view achievement);
    /// After a game-services sign-in: only makes sure the store is loaded.
    static void SyncWithGooglePlay();
    /// Puts every entry into `achievements` (running it again replaces them).
    static void InitAchievementDescriptions();

    /// The table entry of an enumeration name, or null.
    static const Achievement* Find(std::string_view name);
    /// "SWORD_JUMP"; asserts on a value outside the enumeration.
    static const char* TypeName(AchievementType achievement);
    static std::optional<AchievementType> TypeFromName(std::string_view name);
    /// "gameServices.achievement_sword_jump": the setting holding its identifier.
    static std::string IdentifierSetting(AchievementType achievement);

    /// The game services to report to (not owned; null: none active). Set by the
    /// game-services sign-in; cleared when it goes away.
    static void SetSocialPlatform(engine::SocialPlatform* platform);
    static engine::SocialPlatform* GetSocialPlatform();

    /// Back to the process-start state (tests): empty table and set, not loaded,
    /// nothing reported, no platform.
    static void ResetState();

private:
    static inline engine::SocialPlatform* socialPlatform = nullptr;
    /// Achievements reported to game services in this process.
    static inline std::set<std::string> reported;
};

} // namespace game
