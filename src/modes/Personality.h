#pragma once
// The tournament opponent: a template under "Personalities" held by the level during
// a tournament match. Init strengthens the enemy side's set-up; on every frame the
// opponent speaks in the display's bubble, casts its powers on their timers and now
// and then takes direct control of one of its own units. Its kind is stored under
// "personalityType" because "type" names the component class in a template.
//
// A line is stored as a text key of the language tables; a line the tables do not
// know is shown as stored, so hand-written lines still work.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Level.h"
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/FieldTable.h"
#include "progress/ShopData.h"
#include "progress/TournamentData.h"

namespace engine { class TypeRegistry; }

namespace game {

class Unit;

class Personality : public engine::Component {
public:
    enum class UserControlSkill : int32_t { LIMITED = 0, USES_IT_BUT_NOT_WELL = 1, PRO = 2 };

    /// A power cast on a timer.
    struct SpecialAbilityConfig {
        ShopData::Item spell = ShopData::Item::MINER_GOLD_RUSH;
        float timeToWaitBetweenCasts = 30.0f; ///< seconds
        float lastCastTime = 0.0f;            ///< game time
        bool skipped = false; ///< the match has no template for it (logged once)
        static void Describe(engine::FieldTable<SpecialAbilityConfig>& t);
    };

    static constexpr float PASSIVE_FRACTION_OF_T = 0.5f;
    static constexpr float STATUE_LINE_FRACTION = 0.4f;
    static constexpr float TAKEOVER_REACH = 7.0f; ///< world units behind the most forward unit

    PersonalityType type = PersonalityType::FILLER;
    UserControlSkill userControlSkill = UserControlSkill::USES_IT_BUT_NOT_WELL;
    PersonalityTier tier = PersonalityTier::BOTTOM;
    std::string name;                    ///< shown as stored
    engine::ResourceRef statue;          ///< the enemy statue template
    int32_t statueHealth = 0;            ///< added to the level's enemy statue health
    int32_t startingGold = 0;            ///< added to the level's enemy starting gold
    int32_t aiAttackMilitaryPopulationTarget = 0; ///< replaces the level's
    std::vector<UnitType> startingUnits;          ///< appended
    std::vector<Level::UnitOverrides> customUnits; ///< replaces
    std::vector<Level::AiBuildTarget> buildTargets; ///< replaces
    std::vector<Level::SpawnGroup> spawnGroups;     ///< appended
    Level::SpawnGroup desperationSpawnGroup;        ///< its units appended
    std::vector<std::string> startOfBattle;
    bool hasSaidStartOfBattle = false;
    std::vector<std::string> whenUsingGlobalSpells;
    std::vector<std::string> aiHasAdvantage;
    bool hasSaidAiWinning = false;
    std::vector<std::string> aiHasJustLostAFairBitOfStatueHealth;
    bool hasSaidAiLosing = false;
    std::vector<std::string> aiWon;
    std::vector<std::string> aiLost;
    float timeBetweenUnitSelections = 20.0f; ///< T, set by Init from the skill
    float timeOfNextUserControlAction = 5.0f; ///< game time
    bool wasInPassiveMode = true;
    std::vector<Unit*> listOfEligableUnits; ///< scratch, valid during one call only
    std::vector<SpecialAbilityConfig> specialAbilities;

    /// Applies the opponent to the level's enemy set-up (before the match start reads
    /// it) and starts its timers at the current game time.
    void Init(Level& level);
    /// One random line in the display's opponent bubble, restarting the bubble;
    /// nothing for an empty list or a missing display.
    void Say(const std::vector<std::string>& sayings);
    /// Lines, powers and takeovers; nothing at time scale 0, without a match, or once
    /// the match has a winner.
    void FrameStep() override;
    /// Passive exactly while barricades stand; a change brings the next takeover forward.
    bool IsInPassiveMode();
    void UpdateUserControl();
    void PickAMinerToControl();
    void PickAnAttackingUnitToControl();
    /// The next takeover between 0.5 T and 1.5 T from now.
    void RefreshAiTimer();
    /// The line in the player's language, or as stored when the tables lack it.
    static std::string Line(const std::string& stored);
    /// The opponent's kind in lower case (names its portraits).
    std::string TypeName() const;
    /// T for a skill: 60, 30 or 10 s (60 for any other value).
    static float IntervalFor(UserControlSkill skill);

    static void Register(engine::TypeRegistry& registry);

private:
    void SayLines();
    void CastPowers();
    void ControlOneOf(const std::vector<Unit*>& candidates);
};

} // namespace game

namespace engine {
template <> struct EnumNames<game::Personality::UserControlSkill> {
    using E = game::Personality::UserControlSkill;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::LIMITED, "LIMITED"}, {E::USES_IT_BUT_NOT_WELL, "USES_IT_BUT_NOT_WELL"}, {E::PRO, "PRO"}};
};
} // namespace engine
