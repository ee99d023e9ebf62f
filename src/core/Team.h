#pragma once
// One side of a match: the user's on the left (direction +1) or the computer's on
// the right (direction -1). Owns the side's economy (gold, population, the build
// queue), its army (every unit, sorted by kind, and the formations that place them),
// its stance and the powers in effect. A plain class owned by Game; units and
// powers only point at it, and it lives as long as the match scene.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/Formation.h"
#include "core/Level.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"
#include "progress/ShopData.h"
#include "progress/Skin.h"

namespace engine { class GameObject; class Canvas; }

namespace game {

class CastleArchers;
class Spell;
class Statue;
class Unit;

/// What each unit added to a count, kept in a flat list: a unit is built and lost
/// many times a match, and a tree map's node per unit would be an allocation each.
class CountedPopulation {
public:
    int32_t& operator[](const Unit* unit) {
        for (auto& entry : entries)
            if (entry.first == unit) return entry.second;
        return entries.emplace_back(unit, 0).second;
    }
    /// Removes the unit's entry and answers what it counted; nullopt when it had none.
    std::optional<int32_t> Take(const Unit* unit) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->first == unit) {
                const int32_t counted = it->second;
                *it = entries.back();
                entries.pop_back();
                return counted;
            }
        return std::nullopt;
    }
    size_t size() const { return entries.size(); }

private:
    std::vector<std::pair<const Unit*, int32_t>> entries;
};

class Team {
public:
    enum class Stance : int32_t { GARRISON = 0, DEFEND = 1, ATTACK = 2 };

    /// A build order waiting in the queue. `paid` is the gold taken for it, refunded
    /// as it was if the order is cancelled.
    struct UnitBuildQueue {
        UnitType type = UnitType::MINER;
        float timeRemaining = 0.0f;
        float buildTime = 0.0f;
        int32_t paid = 0;
        int32_t population = 0; ///< population counted for the order
    };

    Team(engine::GameObject* castle, engine::GameObject* wall, int32_t direction, Statue* statue,
         const Level::TeamVariables& teamVariables);
    virtual ~Team();
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    engine::GameObject* castle = nullptr;
    engine::GameObject* wall = nullptr;
    std::vector<Unit*> units;
    std::array<Formation, Formation::GROUP_COUNT> formations; ///< indexed by Formation::Group
    std::unique_ptr<CastleArchers> castleArchers;
    int32_t population = 0;
    int32_t militaryPopulation = 0;
    int32_t direction = 1;
    Team* enemyTeam = nullptr;
    int32_t gold = 0;
    Statue* statue = nullptr;
    float timeOfStanceChange = 0.0f;
    float lastProjectileLaunchTime = 0.0f;
    float lastTeamDamagedTime = 0.0f;
    std::vector<UnitBuildQueue> buildQueue;
    std::map<UnitType, int32_t> numberOfUnitsInBuildQueues;
    Stance stance = Stance::DEFEND;
    Level::TeamVariables teamVariables;
    Unit* mostForwardUnit = nullptr;
    std::array<Unit*, Formation::UNITS_PER_COLUMN> rowLeaders{};
    engine::Handle<engine::GameObject> dropOffGoldCanvas;
    float lastFormationUpdate = 0.0f;
    float nextFormationUpdateDelay = 1.0f;
    float lastAttackX = 0.0f;
    float averageMilitaryPositionX = 0.0f;
    int32_t unitsLost = 0;
    std::map<ShopData::Item, Spell*> spells;

    Formation& FormationOf(Formation::Group group) { return formations[static_cast<size_t>(group)]; }

    void SetEnemy(Team* team) { enemyTeam = team; }
    /// One physics step of the side.
    void Update();
    /// The build order: pays and queues, or refuses (feedback on the user's side).
    void QueueUnit(UnitType unitType);
    /// What an order of the kind costs this side before it is rounded down to pay:
    /// the side's cost of the template, times the difficulty's unit-cost factor on
    /// the computer's side. QueueUnit refuses an order whose price exceeds the gold.
    double PriceOf(const Unit& unitTemplate) const;
    /// Cancels the newest queued order of the kind and refunds what it paid.
    void DeQueueUnit(UnitType unitType);
    void UpdateBuildQueues();
    /// A unit of the kind for this side at once; null when the cache has none.
    Unit* BuildUnit(UnitType unitType, bool includePopulation);
    /// Takes a dead or removed unit out of the side; a unit the side does not hold
    /// changes nothing, and the population never drops below what was counted.
    void RemoveUnit(Unit* unit);
    bool Attack();
    bool Defend();
    bool Garrison();
    void UpdateFormation();
    float GetFormationPositionX() const;
    float GetDefendPositionX() const;
    void UpdateAverageMilitaryUnitPosition();
    float AverageMilitaryPositionX() const { return averageMilitaryPositionX; }
    int32_t NumberOfUnitsOfType(UnitType type) const;
    int32_t GetPopulation() const { return population; }
    Unit* UnitSelected() const;
    void SetUnitSelected(Unit* unit);
    void SetWallRenderOrders();
    Spell* GetSpell(ShopData::Item item) const;
    bool IsSpellActive(ShopData::Item item) const;
    bool IsUserTeam() const { return direction > 0; }

    // Formations (TeamFormation.cpp).
    void MoveInFormation(float goalX, bool garrison, bool isFollowTheLeader);
    float GetXOffsetFromY(float x, float y) const;
    static float GetYPositionFromRow(int32_t row, int32_t unitsInColumn);

    /// Expires when the side is destroyed, so objects that outlive it (powers at the
    /// scene's end) can tell before they touch it.
    std::weak_ptr<Team* const> LifeToken() const { return lifeToken; }

protected:
    /// The kind's template unit (the template cache's); a seam for tests.
    virtual Unit* UnitTemplate(UnitType unitType) const;
    /// A pooled, activated copy of the kind; a seam for tests.
    virtual engine::GameObject* MakeUnitObject(UnitType unitType);

private:
    Unit* BuildCounted(UnitType unitType, bool includePopulation, bool fromQueue, int32_t queuedPopulation);

    engine::Handle<Unit> unitSelected; ///< a handle: a selected copy may be destroyed, not pooled
    /// Population each built unit was counted with, so removal subtracts only that.
    CountedPopulation countedPopulation;
    /// The same for the military population.
    CountedPopulation countedMilitaryPopulation;
    std::shared_ptr<Team* const> lifeToken;
    std::vector<Unit*> stepUnits; ///< scratch copy of units for one physics step
    uint64_t removals = 0;        ///< units taken out so far: a step's copy is checked only after one
};

} // namespace game

namespace engine {
template <> struct EnumNames<game::Team::Stance> {
    using E = game::Team::Stance;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::GARRISON, "GARRISON"}, {E::DEFEND, "DEFEND"}, {E::ATTACK, "ATTACK"}};
};
} // namespace engine
