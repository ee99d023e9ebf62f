#pragma once
// The archers on a side's wall. Four archers wait behind the wall, one per band of
// the field's depth, and step up to it as the side garrisons units: one archer for
// every three garrisoned units or part of three, from the near band outward. They
// are not members of the side's units, so no enemy picks them as a target, and as
// they stand behind their own wall no projectile strikes them.
#include <cstdint>
#include <vector>

#include "engine/object/Handle.h"

namespace game {

class Archer;
class Team;

class CastleArchers {
public:
    static constexpr int32_t NUM_CASTLE_ARCHERS = 4;
    /// Garrisoned units per manned row.
    static constexpr int32_t UNITS_PER_ARCHER = 3;
    /// How far behind the wall the archers wait.
    static constexpr float WAIT_BEHIND_WALL = 3.0f;
    /// In the endless night the computer's archers wait out of sight.
    static constexpr float WAIT_OUT_OF_SIGHT = 20.0f;

    /// Takes the side's archers from the unit pool; a side with no archer template has none.
    explicit CastleArchers(Team* team);
    virtual ~CastleArchers() = default;
    CastleArchers(const CastleArchers&) = delete;
    CastleArchers& operator=(const CastleArchers&) = delete;

    /// One physics step of the wall's archers.
    virtual void Update();
    /// Takes every archer off the field without a death.
    void Remove();

    /// The depth of row `row`: the middle of its band, row 0 nearest the viewer.
    static float RowY(int32_t row);
    /// Archers manning the wall for that many garrisoned units.
    static int32_t ArchersForGarrison(int32_t garrisoned);

    std::vector<engine::Handle<Archer>> archers; ///< in row order
    Team* team = nullptr;

private:
    float WallX() const;
};

} // namespace game
