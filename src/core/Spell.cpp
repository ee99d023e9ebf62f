/*
 * Times a power and keeps its entry in the side's spell table in step with it. Init makes the
 * entry, Start stamps the clock, FrameStep watches the remaining ratio fall to zero and asks for
 * destruction, and OnDestroy takes the entry out. The raw team pointer is used to reach a previous
 * side only while teamToken has not expired.
 */
#include "core/Spell.h"

#include <algorithm>

#include "core/Game.h"
#include "core/Team.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void Spell::Init(Team* side) {
    // Moving to another side first clears the entry on the old one, unless another power now holds
    // it.
    if (team && team != side && !teamToken.expired()) {
        auto it = team->spells.find(item);
        if (it != team->spells.end() && it->second == this) team->spells.erase(it);
    }
    team = side;
    teamToken = side ? side->LifeToken() : std::weak_ptr<Team* const>();
    if (team) team->spells[item] = this;
}

float Spell::GetCooldownRatioRemaining() const {
    if (cooldown <= 0.0f) return 0.0f;
    // With a cooldown of 10 cast at 100, a clock of 104 gives 1 - 0.4 = 0.6.
    const float elapsed = static_cast<float>(engine::Time::time()) - castTime;
    return std::clamp(1.0f - elapsed / cooldown, 0.0f, 1.0f);
}

bool Spell::AiShouldCast(Team*) { return true; }

bool Spell::MayCast(ShopData::Item item) {
    UnitType needed;
    switch (item) {
    case ShopData::Item::MINER_GOLD_RUSH: needed = UnitType::MINER; break;
    case ShopData::Item::RIVOREZURA_RAGE: needed = UnitType::RIVOREZURA; break;
    case ShopData::Item::VUVIVAZU_MADNESS: needed = UnitType::VUVIVAZU; break;
    default: return true;
    }
    const Team* user = Game::instance ? Game::instance->friendlyTeam.get() : nullptr;
    // Without a game or a friendly side, the three restricted items are refused.
    return user && user->NumberOfUnitsOfType(needed) > 0;
}

void Spell::Start() { castTime = static_cast<float>(engine::Time::time()); }

void Spell::FrameStep() {
    // The flag prevents a second destroy request if more frames run before the object is gone.
    if (!ended && GetCooldownRatioRemaining() <= 0.0f) {
        ended = true;
        engine::GameObject::Destroy(&Owner());
    }
}

void Spell::OnDestroy() {
    if (!team || teamToken.expired()) return;
    // Only our own registration goes: a newer cast of the item may have replaced it.
    auto it = team->spells.find(item);
    if (it != team->spells.end() && it->second == this) team->spells.erase(it);
}

void Spell::Register(engine::TypeRegistry& registry) {
    registry.Add<Spell>("Spell")
        .Field("cooldown", &Spell::cooldown, "seconds the power stays in effect once cast")
        .Field("item", &Spell::item, "the shop item the power belongs to");
}

} // namespace game
