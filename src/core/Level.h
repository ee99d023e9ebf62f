#pragma once
// The level model: the component of a level template ("Levels/<name>") that
// describes one match (both sides' set-ups, the rule set, the mine layout, texts
// and art) and drives its rules every frame. Variants (tournament, endless night,
// scripted levels) derive from it and override the virtual operations.
//
// A variant may change its side set-ups in OnCreate, before Game's start-up has
// LoadLevel and LoadAi read them (the tournament level applies its opponent there).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/FieldTable.h"
#include "engine/render/Bounds.h"
#include "progress/Skin.h"

namespace engine { class TypeRegistry; class GameObject; }

namespace game {

enum class PersonalityType;
class Personality;
class Team;
class TeamAi;
class Unit;

class Level : public engine::Component {
public:
    enum class GAME_TYPE : int32_t { CAMPAIGN = 0, TOURNAMENT = 1, ENDLESS_DEADS = 2 };
    enum class LEVEL_TYPE : int32_t { STANDARD = 0, DEFENCE = 1, ATTACK = 2, ARENA = 3, LAST_MAN_STANDING = 4 };
    enum class GOLD_DISTRIBUTION_TYPE : int32_t { STANDARD = 0, NONE = 1, GOLD_RUSH = 2, LIMITED = 3 };

    struct AiBuildTarget {
        UnitType unitType = UnitType::MINER;
        int32_t numberOfUnit = 0;
        static void Describe(engine::FieldTable<AiBuildTarget>& t);
    };
    struct UnitOverrides {
        UnitType unit = UnitType::MINION;
        std::string slot_helm, slot_weapon, slot_quiver, slot_bag, slot_arrow;
        float damageMultiplier = 1.0f;
        float healthMultiplier = 1.0f;
        float minerBagSizeMultiplier = 1.0f;
        float minerMiningRateMultiplier = 1.0f;
        static void Describe(engine::FieldTable<UnitOverrides>& t);
    };
    struct SpawnGroup {
        bool hasSpawned = false;
        float time = 0.0f; ///< seconds of spawnGroupTimer at which the group is due
        std::vector<UnitType> units;
        static void Describe(engine::FieldTable<SpawnGroup>& t);
    };
    struct TeamVariables {
        engine::ResourceRef statue;  ///< statue template
        int32_t statueHealth = 0;
        int32_t startingGold = 0;
        int32_t aiAttackMilitaryPopulationTarget = 0;
        std::vector<UnitType> unitTypes;
        std::vector<UnitType> startingUnits;
        std::vector<UnitOverrides> customUnits;
        std::vector<AiBuildTarget> buildTargets;
        std::vector<SpawnGroup> spawnGroups;
        static void Describe(engine::FieldTable<TeamVariables>& t);
    };

    // Template fields, in declaration order.
    std::string title;
    LEVEL_TYPE levelType = LEVEL_TYPE::STANDARD;
    GOLD_DISTRIBUTION_TYPE goldDistrubtionType = GOLD_DISTRIBUTION_TYPE::STANDARD;
    std::string description;
    std::string toWin;
    std::string tip;        ///< localization key, campaign defeat screen
    std::string winMessage; ///< localization key, campaign win screen
    TeamVariables friendlyTeam;
    TeamVariables enemyTeam;
    std::unique_ptr<TeamAi> enemyAi; ///< made by LoadAi
    engine::ResourceRef backgroundMusic;
    engine::ResourceRef backgroundPrefab, middlegroundPrefab, foregroundPrefab;
    bool isDebugLevel = false;
    bool hasInstantBuild = false;
    float spawnGroupTimer = 0.0f;
    bool pauseSpawnGroups = false;
    bool isInRailsTutorial = false;
    std::string currentMessage;
    Personality* personality = nullptr; ///< the tournament opponent, set by the tournament level
    float castleHealthPercentageToSpawnDesperationSpawnGroup = 0.3f;
    SpawnGroup desperationSpawnGroup;
    engine::Bounds foregroundBounds, middlegroundBounds;
    engine::Rect middlegroundMovingArea;
    engine::Handle<engine::GameObject> backgroundObject, middlegroundObject, foregroundObject;
    engine::ResourceRef clubManSprite;
    bool hasBarricades = false;

    static inline Level* instance = nullptr;

    static constexpr int32_t MINER_BUILD_TARGET = 5;
    static constexpr int32_t RIVOREZURA_BUILD_TARGET = 3;
    static constexpr int32_t VEVOZAVA_BUILD_TARGET = 3;
    static constexpr int32_t VUVIVAZU_BUILD_TARGET = 3;
    static constexpr int32_t GIANT_BUILD_TARGET = 3;
    static constexpr int32_t VEVERORO_BUILD_TARGET = 3;

    Level();
    ~Level() override;

    /// Makes this level current and builds the statues, walls and background.
    void LoadLevel();

    // Virtual operations, in slot order.
    virtual GAME_TYPE GetGameType() const { return GAME_TYPE::CAMPAIGN; }
    virtual bool ShouldRunHome(const Unit& unit) const;
    virtual bool ShouldUnitCheer(const Unit& unit) const;
    virtual bool ShouldUnitStandStill(const Unit& unit) const;
    virtual void LoadBackground();
    virtual void DestroyBackground();
    /// The enemy's commander, both sides' starting gold, the enemy attacks.
    virtual void LoadAi();
    virtual void EndOfGameCheeringAndStatueFall();
    /// The per-frame driver.
    void FrameStep() override;
    virtual void UpdateSpawnGroups();
    virtual void UpdateWinCondition();

    /// Moves the middleground with the camera, after the frame's other updates.
    void LateFrameStep() override;

    // Level rules used by Game and the level variants.
    void UpdateBackgroundParallax();
    /// The one-time attack and defend tips of the save slot in use (each saved at once).
    void CheckForStanceTips();
    /// Shows the key's text (the key itself when untranslated) in the match's message
    /// box, restarting its appearance. The key on show already changes nothing; the
    /// last key shown again after the box was hidden shows it again.
    void ShowTutorialMessage(const std::string& message);
    /// Hides the box; currentMessage stays.
    void HideTutorialMessage();
    /// HideTutorialMessage 4 s of game time later.
    void DelayedHideTutorialMessage();
    /// Each tip shows its text, the first two also point the arrow at their stance
    /// toggle for 1 s; HideTips follows 4 s of game time later.
    void ShowAttackTip();
    void ShowDefendTip();
    void ShowReinforcementsTip();
    void ShowPoisonTip();
    /// Hides the pointer arrow and the message box.
    void HideTips();
    /// Locks the stance toggles, the build buttons and the spell bar's toggle for a
    /// scripted sequence; either call skips whatever part of the display is missing.
    void DisableAllInteractions();
    /// Unlocks them again, each build button also enabled.
    void EnableAllInteractions();
    /// The larger side of the screen is at least 2048 pixels.
    static bool ShouldLoadRetina();
    /// Eases the camera a tenth of the way toward an x (scripted levels, every frame).
    void FixCameraToPosition(float targetX);
    /// An x kept inside the camera's travel (the field's edges, half a screen in).
    static float ClampToCameraTravel(float x);
    bool ShouldUnitBeDepressedForLosing(const Unit& unit) const;
    bool IsPersonalityType(PersonalityType t) const;

    /// The computer's build target for a kind: the side's entry, else the default.
    static int32_t GetTeamAiBuildTargetForUnit(const Team& team, UnitType unitType);

    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game

namespace engine {
template <> struct EnumNames<game::Level::GAME_TYPE> {
    using E = game::Level::GAME_TYPE;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::CAMPAIGN, "CAMPAIGN"}, {E::TOURNAMENT, "TOURNAMENT"}, {E::ENDLESS_DEADS, "ENDLESS_DEADS"}};
};
template <> struct EnumNames<game::Level::LEVEL_TYPE> {
    using E = game::Level::LEVEL_TYPE;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::STANDARD, "STANDARD"}, {E::DEFENCE, "DEFENCE"}, {E::ATTACK, "ATTACK"},
        {E::ARENA, "ARENA"}, {E::LAST_MAN_STANDING, "LAST_MAN_STANDING"}};
};
template <> struct EnumNames<game::Level::GOLD_DISTRIBUTION_TYPE> {
    using E = game::Level::GOLD_DISTRIBUTION_TYPE;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::STANDARD, "STANDARD"}, {E::NONE, "NONE"}, {E::GOLD_RUSH, "GOLD_RUSH"}, {E::LIMITED, "LIMITED"}};
};
} // namespace engine
