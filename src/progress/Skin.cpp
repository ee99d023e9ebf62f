/*
 * Binds a skin's fields to the keys of its content asset and answers small questions about it: its
 * attachments by skeleton slot, its style name, and how skinnable units and unit kinds correspond.
 * The two unit conversions are not inverses of each other, so a value sent through both can come
 * back changed. Nothing here keeps state between calls.
 */
#include "progress/Skin.h"

#include <cctype>
#include <iterator>

namespace game {

// The last number is 26, so the name table must hold 27 entries. Only the count is compared, so a
// kind added after the last one must also be named here.
static_assert(std::size(engine::EnumNames<UnitType>::VALUES) == static_cast<size_t>(UnitType::RIVOREZURA_ENDLESS_DEADS) + 1);
static_assert(std::size(engine::EnumNames<Skin::SkinableUnit>::VALUES) ==
              static_cast<size_t>(Skin::SkinableUnit::STATUE) + 1);

void Skin::Describe(engine::FieldTable<Skin>& t) {
    t.Field("unit", &Skin::unit)
        .Field("cost", &Skin::cost)
        .Field("title", &Skin::title)
        .Field("description", &Skin::description)
        .Field("weaponAttachments", &Skin::weaponAttachments)
        .Field("bagAttachments", &Skin::bagAttachments)
        .Field("quiverAttachments", &Skin::quiverAttachments)
        .Field("helmetAttachments", &Skin::helmetAttachments)
        .Field("arrowAttachments", &Skin::arrowAttachments)
        .Field("hasDamageReflect", &Skin::hasDamageReflect)
        .Field("hasLifeSteal", &Skin::hasLifeSteal)
        .Field("hasSlowWhenDamageEnemy", &Skin::hasSlowWhenDamageEnemy)
        .Field("hasUserControlledBurn", &Skin::hasUserControlledBurn)
        .Field("hasUserControlledFreeze", &Skin::hasUserControlledFreeze)
        .Field("hasBonusToZombie", &Skin::hasBonusToZombie)
        .Field("hasStunReduction", &Skin::hasStunReduction)
        .Field("isResistantToPoison", &Skin::isResistantToPoison)
        .Field("hasBuildCostDecrease", &Skin::hasBuildCostDecrease)
        .Field("hasIncreasedBuildSpeed", &Skin::hasIncreasedBuildSpeed)
        .Field("hasUserControlledSpeedAndAttackSpeed", &Skin::hasUserControlledSpeedAndAttackSpeed)
        .Field("hasUserControlledExtraSpeed", &Skin::hasUserControlledExtraSpeed)
        .Field("hasUserControlledSplash", &Skin::hasUserControlledSplash);
}

// The lists are copied into the result, so it stays usable after the skin is gone, at the price of
// a copy per call.
std::vector<Skin::SlotMapping> Skin::GetAllSlotMappings() const {
    return {
        {SLOT_WEAPON, weaponAttachments}, {SLOT_BAG, bagAttachments},       {SLOT_HELMET, helmetAttachments},
        {SLOT_QUIVER, quiverAttachments}, {SLOT_ARROW, arrowAttachments},
    };
}

std::string Skin::GetType() const {
    for (size_t i = 0; i < name.size(); ++i) {
        // The cast keeps bytes above 127 from reaching isupper as negative numbers, which would be
        // undefined behaviour.
        const auto c = static_cast<unsigned char>(name[i]);
        if (std::isupper(c)) {
            std::string style = name.substr(i);
            style[0] = static_cast<char>(std::tolower(c));
            return style;
        }
    }
    return name;
}

// GIANT answers MINER here, while the opposite conversion maps the kind GIANT to the unit GIANT.
UnitType Skin::GetTypeFromSkinnableUnit(SkinableUnit unit) {
    switch (unit) {
    case SkinableUnit::RIVOREZURA: return UnitType::RIVOREZURA;
    case SkinableUnit::ARCHER: return UnitType::ARCHER;
    case SkinableUnit::VUVIVAZU: return UnitType::VUVIVAZU;
    case SkinableUnit::VEVERORO: return UnitType::VEVERORO;
    case SkinableUnit::MINER:
    case SkinableUnit::CASTLE_ARCHER:
    case SkinableUnit::GIANT:
    case SkinableUnit::STATUE: return UnitType::MINER;
    }
    // Reached only by a number that matches no enumerator, such as one cast from an integer.
    return UnitType::MINER;
}

// CASTLE_ARCHER is never an answer, so its skins are reached only by calls that take a
// SkinableUnit directly.
std::optional<Skin::SkinableUnit> Skin::GetSkinnableUnitFromType(UnitType type) {
    switch (type) {
    case UnitType::MINER: return SkinableUnit::MINER;
    case UnitType::RIVOREZURA: return SkinableUnit::RIVOREZURA;
    case UnitType::ARCHER: return SkinableUnit::ARCHER;
    case UnitType::VUVIVAZU: return SkinableUnit::VUVIVAZU;
    case UnitType::VEVERORO: return SkinableUnit::VEVERORO;
    case UnitType::GIANT: return SkinableUnit::GIANT;
    case UnitType::STATUE: return SkinableUnit::STATUE;
    default: return std::nullopt;
    }
}

} // namespace game
