// The placing of a side's army: Team's formation operations.
#include <cstddef>

#include "core/Ai.h"
#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"

namespace game {

void Team::MoveInFormation(float goalX, bool garrison, bool /*isFollowTheLeader*/) {
    constexpr float T = Game::BATTLEFIELD_TOP;
    constexpr float B = Game::BATTLEFIELD_BOTTOM;
    const float d = static_cast<float>(direction);
    const float castleX = castle ? castle->GetTransform().Position().x : 0.0f;

    // Only marks rows as taken during the walk: each placed unit overwrites its row's entry, so
    // afterwards the array holds the rearmost unit of each row.
    rowLeaders.fill(nullptr);
    float goal = goalX;
    int32_t colOffset = 0;
    Unit* stayBehind = nullptr;
    bool generalPlaced = false;

    for (Formation::Group group : Formation::formationOrder()) {
        const Formation& formation = FormationOf(group);
        const auto n = static_cast<int32_t>(formation.units.size());
        const int32_t cols = formation.FormationCols();
        Unit* lastInPlace = nullptr;
        for (int32_t j = 0; j < n; ++j) {
            Unit* u = formation.units[static_cast<size_t>(j)];
            if (garrison && group != Formation::Group::GIANTS) u->Garrison();
            else u->UnGarrison();

            const int32_t row = j % Formation::UNITS_PER_COLUMN;
            const int32_t col = j / Formation::UNITS_PER_COLUMN;
            // Ends as the group's last unit already in formation; the next group is told to stay
            // behind it.
            if (u->ai && u->ai->IsInTheFormation()) lastInPlace = u;

            int32_t k = Formation::UNITS_PER_COLUMN;
            // A part-filled last column spreads its few units over the full height. If a column
            // held 4, 6 units would give k = 4, then 2.
            if (col == cols - 1 && n % Formation::UNITS_PER_COLUMN != 0) k = n % Formation::UNITS_PER_COLUMN;
            const float y = GetYPositionFromRow(row, k);
            // 0 on the bottom edge and 1 on the top, so the full slant applies at the top.
            const float s = (y - B) / (T - B);
            const float slant = s * Formation::BOTTOM_X_OFFSET * d;
            const auto colF = static_cast<float>(col);
            float x = goal - colF * d + slant;
            // Giants do not shelter: they hold the ordinary defend line.
            if (garrison && group == Formation::Group::GIANTS) x = castleX + 15.0f * d - colF * d + slant;
            // The flag is raised after the first general's own place is set, so he keeps his x and
            // those placed after him stand 2 further back.
            if (generalPlaced) x -= 2.0f * d;

            if (Ai* ai = u->ai.get()) {
                // The unit one column ahead in the same row; the front column of each group
                // follows nobody.
                ai->unitToFollowInFormation =
                    col > 0 ? formation.units[static_cast<size_t>(j - Formation::UNITS_PER_COLUMN)] : nullptr;
                ai->rowInFormation = row;
                // Counted across groups, while col starts again at 0 in each.
                ai->colInFormation = col + colOffset;
                ai->unitsInColumn = k;
                ai->formationY = y;
                ai->isAtFrontOfFormation = rowLeaders[static_cast<size_t>(row)] == nullptr;
                ai->SetWaypoint({x, y});
                ai->unitToStayBehind = stayBehind;
            }
            rowLeaders[static_cast<size_t>(row)] = u;
            if (group == Formation::Group::GENERALS) generalPlaced = true;
        }
        stayBehind = lastInPlace;
        // Moves the next group's front behind this group's columns, against the side's direction.
        goal -= Formation::ROW_GAP * static_cast<float>(cols) * d;
        colOffset += cols;
    }
}

float Team::GetXOffsetFromY(float /*x*/, float y) const {
    constexpr float T = Game::BATTLEFIELD_TOP;
    constexpr float B = Game::BATTLEFIELD_BOTTOM;
    // The same slant MoveInFormation adds, for an arbitrary y.
    return Formation::BOTTOM_X_OFFSET * static_cast<float>(direction) * (y - B) / (T - B);
}

float Team::GetYPositionFromRow(int32_t row, int32_t unitsInColumn) {
    constexpr float T = Game::BATTLEFIELD_TOP;
    constexpr float B = Game::BATTLEFIELD_BOTTOM;
    if (unitsInColumn <= 0) return (T + B) / 2.0f;
    // The middle of the row's equal band: row 0 of 4 lies an eighth of the way from top to bottom,
    // and a lone unit lies halfway.
    return T + (B - T) * (static_cast<float>(row) + 0.5f) / static_cast<float>(unitsInColumn);
}

} // namespace game
