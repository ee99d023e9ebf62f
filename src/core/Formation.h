#pragma once
// One formation group of one side: an ordered list of units that stays close to
// their real places on the field through small incremental steps (an insert by
// rank with a one-column ripple, a removal that pulls its row forward, and one swap
// pass per row each physics step) rather than a sort. List index i stands in row
// i % UNITS_PER_COLUMN of column i / UNITS_PER_COLUMN, column 0 at the front.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/object/FieldCodec.h"

namespace game {

class Unit;

class Formation {
public:
    enum class Group : int32_t { GIANTS = 0, MEELEE = 1, CASTERS = 2, ARCHERS = 3, MINERS = 4, GENERALS = 5 };
    static constexpr int GROUP_COUNT = 6;

    static constexpr int32_t UNITS_PER_COLUMN = 4;
    static constexpr float ROW_GAP = 0.9f;
    static constexpr float BOTTOM_X_OFFSET = 1.0f;
    /// The order in which the groups are placed, front to back.
    static const std::array<Group, GROUP_COUNT>& formationOrder();

    std::vector<Unit*> units;

    /// Appends `unit`, then moves it to its rank's place (rank: index of its kind in
    /// Unit::formationOrder, -1 when absent), rippling that row back one column.
    void Add(Unit* unit);
    /// A unit not in the list changes nothing.
    void Remove(Unit* unit);
    /// One ordering pass per row.
    void Update();
    /// ceil(count / UNITS_PER_COLUMN).
    int32_t FormationCols() const;
};

} // namespace game

namespace engine {
template <> struct EnumNames<game::Formation::Group> {
    using E = game::Formation::Group;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::GIANTS, "GIANTS"}, {E::MEELEE, "MEELEE"}, {E::CASTERS, "CASTERS"},
        {E::ARCHERS, "ARCHERS"}, {E::MINERS, "MINERS"}, {E::GENERALS, "GENERALS"},
    };
};
} // namespace engine
