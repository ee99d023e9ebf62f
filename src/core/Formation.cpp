/*
 * Keeps a formation's flat list in order by treating it as interleaved rows, so a step of
 * UNITS_PER_COLUMN stays in one row. Add places a unit by rank, while Update later reorders by
 * position on the field alone. Remove closes the gap within the row, so the other rows mostly keep
 * their places.
 */
#include "core/Formation.h"

#include <algorithm>

#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"

namespace game {

namespace {

int32_t RankOf(const Unit* unit) {
    const auto& order = Unit::formationOrder();
    auto it = std::find(order.begin(), order.end(), unit->type);
    return it == order.end() ? -1 : static_cast<int32_t>(it - order.begin());
}

// A larger value means further forward for either side: at x 5, direction -1 gives -5, which is
// ahead of -8 for x 8.
float FacingX(const Unit* unit, int32_t direction) {
    return unit->Owner().GetTransform().Position().x * static_cast<float>(direction);
}

} // namespace

const std::array<Formation::Group, Formation::GROUP_COUNT>& Formation::formationOrder() {
    static const std::array<Group, GROUP_COUNT> order{Group::GENERALS, Group::GIANTS, Group::MEELEE,
                                                      Group::CASTERS,  Group::ARCHERS, Group::MINERS};
    return order;
}

void Formation::Add(Unit* unit) {
    if (!unit) return;
    units.push_back(unit);
    const size_t last = units.size() - 1;
    const int32_t rank = RankOf(unit);
    size_t p = last;
    for (size_t i = 0; i < last; ++i) {
        if (RankOf(units[i]) > rank) {
            p = i;
            break;
        }
    }
    if (p == last) return;
    // Ripple along the row: the new unit takes its rank's place and each unit behind
    // it in that row steps back one column; the last one displaced goes to the end.
    Unit* carried = unit;
    // With six units and p = 1, the new unit takes index 1, the old 1 moves to 5, and the old 5
    // goes to the end at 6.
    for (size_t i = p; i < last; i += UNITS_PER_COLUMN) std::swap(carried, units[i]);
    units[last] = carried;
}

void Formation::Remove(Unit* unit) {
    auto it = std::find(units.begin(), units.end(), unit);
    if (it == units.end()) return;
    size_t i = static_cast<size_t>(it - units.begin());
    // Removing index 1 of seven copies 5 into 1, then erases 5, so the old 6 slides to 5.
    while (i + UNITS_PER_COLUMN < units.size()) {
        units[i] = units[i + UNITS_PER_COLUMN];
        i += UNITS_PER_COLUMN;
    }
    units.erase(units.begin() + static_cast<std::ptrdiff_t>(i));
}

void Formation::Update() {
    const size_t count = units.size();
    if (count <= static_cast<size_t>(UNITS_PER_COLUMN)) return;
    for (size_t row = 0; row < static_cast<size_t>(UNITS_PER_COLUMN); ++row) {
        for (size_t i = row; i + UNITS_PER_COLUMN < count; i += UNITS_PER_COLUMN) {
            Unit* front = units[i];
            Unit* behind = units[i + UNITS_PER_COLUMN];
            const int32_t d = front->team ? front->team->direction : 1;
            // Equal positions do not swap. In one pass a row at 1, 2, 3 becomes 2, 3, 1: a unit
            // can fall back several columns but advance only one.
            if (FacingX(front, d) < FacingX(behind, d)) std::swap(units[i], units[i + UNITS_PER_COLUMN]);
        }
    }
}

int32_t Formation::FormationCols() const {
    const auto n = static_cast<int32_t>(units.size());
    return (n + UNITS_PER_COLUMN - 1) / UNITS_PER_COLUMN;
}

} // namespace game
