#pragma once
// The tournament store: crowns, the chosen avatar, the sixteen-entrant bracket
// drawn in advance as if the user wins every round, the round levels, and the
// three-hour wait after each finished tournament (record "tournament").
//
// Like the campaign store it re-reads its record on every Load; its template
// "TournamentData" (avatars, levels) and the opponent templates under
// "Personalities" are read once per process. All state is process-wide, main thread.
//
// The opponent's type and tier enumerations live here until the personality
// component has its own header; they are stored and matched by name.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/FieldTable.h"

namespace game {

/// The opponent's identity; FILLER and FILLER1..FILLER18 are first-round fillers.
enum class PersonalityType {
    FILLER = 0, PLAYER = 1, GRANDMA = 2, CHEERLEADER = 3, FOOTBALLER = 4, CLIMBER = 5,
    BIKER = 6, GOTH = 7, BRO = 8, SKATER = 9, NERD = 10, GAMER = 11, VORNIX = 12, PRO = 13,
    FILLER1 = 14, FILLER2, FILLER3, FILLER4, FILLER5, FILLER6, FILLER7, FILLER8, FILLER9,
    FILLER10, FILLER11, FILLER12, FILLER13, FILLER14, FILLER15, FILLER16, FILLER17, FILLER18,
};
inline constexpr int PERSONALITY_TYPE_COUNT = 32;
/// Strength class that places an opponent in the bracket.
enum class PersonalityTier { BOTTOM = 0, MID = 1, TOP = 2 };

class TournamentData {
public:
    /// The tournament screen's state, computed from the flags and the wait.
    enum class STATE {
        WAITING = 0,        ///< the wait after a finished tournament runs
        READY_TO_START = 1,
        IN_PROGRESS = 2,
        WIN_LOSS = 3,       ///< a finished tournament's result is to be shown
    };
    enum class AvatarType { NONE = 0, MINER = 1, RIVOREZURA = 2, VEVOZAVA = 3, VUVIVAZU = 4, VEVERORO = 5, GIANT = 6 };

    struct AvatarData {
        int32_t crownsRequired = 0;
        std::string name;        ///< stored in `avatar`; localization key of its title
        std::string description; ///< localization key
        static void Describe(engine::FieldTable<AvatarData>& t);
    };
    struct LevelData {
        std::string levelTitle;
        std::string levelName; ///< "Levels/Tournament/" + this is the round's level
        int32_t upgradePoints = 0;
        std::string levelDescription;
        static void Describe(engine::FieldTable<LevelData>& t);
    };
    /// What the store knows of an opponent template (the match loads `path` itself).
    struct Personality {
        PersonalityType type = PersonalityType::FILLER;
        PersonalityTier tier = PersonalityTier::BOTTOM;
        std::string name; ///< shown as stored
        std::string path; ///< its resource path under "Personalities"
    };

    // Template fields.
    std::vector<AvatarData> avatars;
    std::vector<LevelData> levels;
    std::map<PersonalityType, Personality> personalities;
    /// The template's fields (avatars, levels); the personalities come from Load.
    static void Describe(engine::FieldTable<TournamentData>& t);

    static constexpr int32_t NUM_ROUNDS = 5;
    static constexpr int64_t SECONDS_TO_WAIT = 10800;

    // Saved and process-wide state.
    static int32_t crownsNormal;
    static int32_t crownsHard;
    static int32_t crownsInsane;
    static std::string avatar;
    static int32_t tier; ///< bracket level the user plays next: 4 first round .. 1 final, 0 won; >= -1
    static bool isLoaded;
    static bool hasStarted;
    static int64_t lastTournamentFinishTime; ///< Unix seconds, 0 = never
    static bool shouldShowWinLoss;
    static int32_t difficulty;
    static std::vector<std::vector<PersonalityType>> tournamentTree; ///< level 0 (champion) first
    static std::vector<std::string> roundLevels;                     ///< by bracket level
    static TournamentData data;

    static void Load();
    static void Save();
    static void StartTournament(int32_t difficulty);
    static void GenerateTournament();
    static void Reset();
    static void ProgressToNextRound();
    static void FinishTournament();
    static void ContinueTournament();
    static bool HasWonTournament();
    static STATE GetTournamentState();
    static int64_t UnixTimeNow();
    static int64_t SecondsToWait();
    static int32_t GemCostToSkip();
    static void SkipWaiting();
    /// The user's opponent at bracket level tier + offset; null when none.
    static const Personality* GetOpponent(int32_t offset);
    /// The translated name of the round to play ("" past the bracket).
    static std::string GetTournamentRound();
    static int32_t TotalCrowns();
    /// A stored name that no avatar entry has counts as NONE.
    static AvatarType GetAvatarType();
    static const AvatarData* GetAvatarData(std::string_view name);
    static bool IsAvatarUnlocked(std::string_view name);
    static void SetAvatar(std::string_view name);

    static PersonalityType personalityTypeFromString(std::string_view text);
    static const char* PersonalityTypeName(PersonalityType type);
    static std::optional<Personality> GetAndRemovePersonalityOfTier(PersonalityTier tier, std::vector<Personality>& list);
    /// True for a bracket of 1-2-4-8-16 entries with the user on every level, each
    /// winner standing in its pair below, and sixteen different first-round entrants.
    static bool IsWellFormedBracket(const std::vector<std::vector<PersonalityType>>& tree);

    /// The UTC wall clock; tests inject their own (null: back to the system clock).
    static void SetClock(std::function<std::chrono::system_clock::time_point()> clock);
    /// Forgets everything loaded (tests: a fresh process).
    static void ResetForTests();
};

} // namespace game

namespace engine {

template <> struct EnumNames<game::PersonalityType> {
    using E = game::PersonalityType;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::FILLER, "FILLER"},       {E::PLAYER, "PLAYER"},     {E::GRANDMA, "GRANDMA"},
        {E::CHEERLEADER, "CHEERLEADER"}, {E::FOOTBALLER, "FOOTBALLER"}, {E::CLIMBER, "CLIMBER"},
        {E::BIKER, "BIKER"},         {E::GOTH, "GOTH"},         {E::BRO, "BRO"},
        {E::SKATER, "SKATER"},       {E::NERD, "NERD"},         {E::GAMER, "GAMER"},
        {E::VORNIX, "VORNIX"},       {E::PRO, "PRO"},           {E::FILLER1, "FILLER1"},
        {E::FILLER2, "FILLER2"},     {E::FILLER3, "FILLER3"},   {E::FILLER4, "FILLER4"},
        {E::FILLER5, "FILLER5"},     {E::FILLER6, "FILLER6"},   {E::FILLER7, "FILLER7"},
        {E::FILLER8, "FILLER8"},     {E::FILLER9, "FILLER9"},   {E::FILLER10, "FILLER10"},
        {E::FILLER11, "FILLER11"},   {E::FILLER12, "FILLER12"}, {E::FILLER13, "FILLER13"},
        {E::FILLER14, "FILLER14"},   {E::FILLER15, "FILLER15"}, {E::FILLER16, "FILLER16"},
        {E::FILLER17, "FILLER17"},   {E::FILLER18, "FILLER18"},
    };
};

template <> struct EnumNames<game::PersonalityTier> {
    using E = game::PersonalityTier;
    static constexpr std::pair<E, const char*> VALUES[] = {{E::BOTTOM, "BOTTOM"}, {E::MID, "MID"}, {E::TOP, "TOP"}};
};

} // namespace engine
