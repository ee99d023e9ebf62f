#pragma once
// A skin: an alternative look for one unit the user builds (attachment names for
// the unit's skeleton slots, one per armory upgrade level) and the perks that the
// battle core applies to a unit wearing it. Skins are content files under "Skins";
// the asset's file name is the skin's identity everywhere (saved records, lookups).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/FieldTable.h"

namespace game {

/// The unit kinds of the battle core, stored by number in a unit and by name in the
/// progress records. Declared here because the skin store is the first to need it;
/// the unit base takes it over as its own kind type.
enum class UnitType : int32_t {
    MINION = 0,
    RIVOREZURA = 1,
    ARCHER = 2,
    VUVIVAZU = 3,
    VEVERORO = 4,
    GIANT = 5,
    MINER = 6,
    STATUE = 7,
    RIVOREZURA_GENERAL = 8,
    GIANT_BOSS = 9,
    GIANT_LEADER = 10,
    VUVIVAZU_GOLD = 11,
    VUVIVAZU_ELITE = 12,
    ARCHER_ELITE = 13,
    BARRICADE = 14,
    ZOMBIE = 15,
    ZOMBIE_RISER = 16,
    ZOMBIE_TANK = 17,
    ZOMBIE_THROWER = 18,
    ZOMBIE_RUNNER = 19,
    ZOMBIE_RISER_CRAWLER = 20,
    ZOMBIE_RUV = 21,
    DIZIV = 22,
    ZOMBIE_LEADER = 23,
    ZOMBIE_TANK_LEADER = 24,
    VUVIVAZU_VAROZID = 25,
    RIVOREZURA_ENDLESS_DEADS = 26,
};

class Skin {
public:
    /// The units that wear skins.
    enum class SkinableUnit : int32_t {
        MINER = 0,
        RIVOREZURA = 1,
        ARCHER = 2,
        VUVIVAZU = 3,
        CASTLE_ARCHER = 4,
        GIANT = 5,
        VEVERORO = 6,
        STATUE = 7,
    };

    /// One skeleton slot and its attachment names by upgrade level.
    struct SlotMapping {
        std::string slotName;
        std::vector<std::string> attachments;
    };

    // Skeleton slot names the skins dress (the unit base uses the same names).
    static constexpr const char* SLOT_WEAPON = "weapon";
    static constexpr const char* SLOT_BAG = "bag";
    static constexpr const char* SLOT_HELMET = "helm";
    static constexpr const char* SLOT_QUIVER = "Quiver1";
    static constexpr const char* SLOT_ARROW = "Arrow1";

    /// The asset name (set by the loader from the file name, not read from the file).
    std::string name;
    SkinableUnit unit = SkinableUnit::MINER;
    /// Gems; 0 is free and owned from the start.
    int32_t cost = 0;
    std::string title;
    /// Shown line by line (separated by line feeds).
    std::string description;
    std::vector<std::string> weaponAttachments;
    std::vector<std::string> bagAttachments;
    std::vector<std::string> quiverAttachments;
    std::vector<std::string> helmetAttachments;
    std::vector<std::string> arrowAttachments;

    // Perks.
    bool hasDamageReflect = false;
    bool hasLifeSteal = false;
    bool hasSlowWhenDamageEnemy = false;
    bool hasUserControlledBurn = false;
    bool hasUserControlledFreeze = false;
    bool hasBonusToZombie = false;
    bool hasStunReduction = false;
    bool isResistantToPoison = false;
    bool hasBuildCostDecrease = false;
    bool hasIncreasedBuildSpeed = false;
    bool hasUserControlledSpeedAndAttackSpeed = false;
    bool hasUserControlledExtraSpeed = false;
    bool hasUserControlledSplash = false;

    /// The asset's fields (everything but `name`).
    static void Describe(engine::FieldTable<Skin>& t);

    /// Five mappings: weapon, bag, helmet, quiver, arrow.
    std::vector<SlotMapping> GetAllSlotMappings() const;
    /// The style name: the asset name from its first capital on, that letter lower-cased
    /// ("archerViking" → "viking"); the whole name when it has no capital.
    std::string GetType() const;

    /// The unit kind whose build and looks the skinnable unit stands for; the castle
    /// archer, the giant and the statue answer MINER (their skins do not dress a kind
    /// of the build bar).
    static UnitType GetTypeFromSkinnableUnit(SkinableUnit unit);
    /// The skinnable unit of a kind of the build bar (and the giant and the statue);
    /// nullopt for every other kind.
    static std::optional<SkinableUnit> GetSkinnableUnitFromType(UnitType type);
};

} // namespace game

namespace engine {

template <> struct EnumNames<game::UnitType> {
    using E = game::UnitType;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::MINION, "MINION"},
        {E::RIVOREZURA, "RIVOREZURA"},
        {E::ARCHER, "ARCHER"},
        {E::VUVIVAZU, "VUVIVAZU"},
        {E::VEVERORO, "VEVERORO"},
        {E::GIANT, "GIANT"},
        {E::MINER, "MINER"},
        {E::STATUE, "STATUE"},
        {E::RIVOREZURA_GENERAL, "RIVOREZURA_GENERAL"},
        {E::GIANT_BOSS, "GIANT_BOSS"},
        {E::GIANT_LEADER, "GIANT_LEADER"},
        {E::VUVIVAZU_GOLD, "VUVIVAZU_GOLD"},
        {E::VUVIVAZU_ELITE, "VUVIVAZU_ELITE"},
        {E::ARCHER_ELITE, "ARCHER_ELITE"},
        {E::BARRICADE, "BARRICADE"},
        {E::ZOMBIE, "ZOMBIE"},
        {E::ZOMBIE_RISER, "ZOMBIE_RISER"},
        {E::ZOMBIE_TANK, "ZOMBIE_TANK"},
        {E::ZOMBIE_THROWER, "ZOMBIE_THROWER"},
        {E::ZOMBIE_RUNNER, "ZOMBIE_RUNNER"},
        {E::ZOMBIE_RISER_CRAWLER, "ZOMBIE_RISER_CRAWLER"},
        {E::ZOMBIE_RUV, "ZOMBIE_RUV"},
        {E::DIZIV, "DIZIV"},
        {E::ZOMBIE_LEADER, "ZOMBIE_LEADER"},
        {E::ZOMBIE_TANK_LEADER, "ZOMBIE_TANK_LEADER"},
        {E::VUVIVAZU_VAROZID, "VUVIVAZU_VAROZID"},
        {E::RIVOREZURA_ENDLESS_DEADS, "RIVOREZURA_ENDLESS_DEADS"},
    };
};

template <> struct EnumNames<game::Skin::SkinableUnit> {
    using E = game::Skin::SkinableUnit;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::MINER, "MINER"},
        {E::RIVOREZURA, "RIVOREZURA"},
        {E::ARCHER, "ARCHER"},
        {E::VUVIVAZU, "VUVIVAZU"},
        {E::CASTLE_ARCHER, "CASTLE_ARCHER"},
        {E::GIANT, "GIANT"},
        {E::VEVERORO, "VEVERORO"},
        {E::STATUE, "STATUE"},
    };
};

} // namespace engine
