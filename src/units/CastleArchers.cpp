/*
 * Keeps a fixed row of archers for one side and decides at each step which of them man the wall.
 * The constructor takes them from the unit pool in row order, and an archer's index in that list
 * then fixes both its depth and its turn to step up. Update recounts the garrisoned units, runs
 * each archer's behaviour and hands it a waypoint; it sets no position itself. Remove takes the
 * archers off the field and empties the list, after which Update has nobody to move.
 */
#include "units/CastleArchers.h"

#include <cassert>
#include <string>

#include "core/Ai.h"
#include "core/Formation.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/Team.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "units/Archer.h"

namespace game {

// The added half picks the middle of the band: with four rows they lie at 0.125, 0.375, 0.625 and
// 0.875 of the way from bottom to top.
float CastleArchers::RowY(int32_t row) {
    return Game::BATTLEFIELD_BOTTOM + (Game::BATTLEFIELD_TOP - Game::BATTLEFIELD_BOTTOM) *
                                          (static_cast<float>(row) + 0.5f) / static_cast<float>(NUM_CASTLE_ARCHERS);
}

// Rounds up in whole numbers: 3 units give 5 / 3 = 1 archer, 4 give 6 / 3 = 2. The result may
// exceed the row count (13 units give 5); Update only compares indices with it.
int32_t CastleArchers::ArchersForGarrison(int32_t garrisoned) {
    if (garrisoned <= 0) return 0;
    return (garrisoned + UNITS_PER_ARCHER - 1) / UNITS_PER_ARCHER;
}

float CastleArchers::WallX() const {
    if (team && team->wall) return team->wall->GetTransform().Position().x;
    return 0.0f;
}

CastleArchers::CastleArchers(Team* sideTeam) : team(sideTeam) {
    assert(team && "castle archers belong to a side");
    // The side is told by the side itself: the match has not yet named its sides
    // while they are being made.
    const bool userSide = team->IsUserTeam();
    // Multiplying by d turns "behind the wall" into an x offset, so one formula serves both sides.
    const float d = static_cast<float>(team->direction);
    for (int32_t row = 0; row < NUM_CASTLE_ARCHERS; ++row) {
        engine::GameObject* object = Unit::CreateUnit(Unit::Type::ARCHER);
        Archer* archer = object ? object->GetComponent<Archer>() : nullptr;
        if (!archer) {
            if (object) {
                engine::Log::Warning("CastleArchers: the archer template has no Archer; the wall stays empty");
                object->SetActive(false);
            }
            return;
        }
        archer->Init(team);
        archers.emplace_back(archer);
        archer->Garrison();
        archer->isCastleArcher = true;
        if (archer->ai) {
            archer->ai->unitsInColumn = Formation::UNITS_PER_COLUMN;
            archer->ai->rowInFormation = row;
        }
        engine::SkeletonAnimation* animation = archer->skeletonAnimation.Get();
        if (engine::Skeleton* skeleton = animation ? animation->GetSkeleton() : nullptr) {
            // The enemy skin is worn only off the user's side and only if it is named; otherwise
            // the archer's own skin is used.
            const std::string& skinName = !userSide && !archer->enemySkin.empty() ? archer->enemySkin : archer->skin;
            std::string error;
            if (!skinName.empty() && !skeleton->SetSkin(skinName, &error))
                engine::Log::Warning("CastleArchers: no skin \"", skinName, "\": ", error);
        }
        archer->SetPosition({WallX() - WAIT_BEHIND_WALL * d, RowY(row), 0.0f});
        if (userSide) archer->SetSlotsFromCampaignData(animation);
    }
}

void CastleArchers::Update() {
    if (!team) return;
    // The wall's archers are garrisoned too, but as they are not in team->units they do not count
    // themselves.
    int32_t garrisoned = 0;
    for (const Unit* unit : team->units)
        if (unit && unit->IsGarrisoned()) ++garrisoned;
    const bool endlessNight = Level::instance && Level::instance->GetGameType() == Level::GAME_TYPE::ENDLESS_DEADS;
    const bool computerSide = team->direction < 0;
    const int32_t manned = endlessNight && computerSide ? 0 : ArchersForGarrison(garrisoned);

    const float d = static_cast<float>(team->direction);
    const float wallX = WallX();
    for (size_t i = 0; i < archers.size(); ++i) {
        Archer* archer = archers[i].Get();
        if (!archer) continue;
        const bool held = Level::instance && (Level::instance->ShouldUnitCheer(*archer) ||
                                              Level::instance->ShouldUnitStandStill(*archer));
        // A held archer skips its decisions but still gets its flag and post below, so they are up
        // to date when it is let go.
        if (!held && archer->ai) archer->ai->Update();
        const float y = RowY(static_cast<int32_t>(i));
        engine::Vec2 post;
        if (static_cast<int32_t>(i) < manned) {
            archer->isCastleArcherActivated = true;
            const float x = wallX - d;
            post = {x + team->GetXOffsetFromY(x, y), y};
        } else {
            archer->isCastleArcherActivated = false;
            const float behind = endlessNight && computerSide ? WAIT_OUT_OF_SIGHT : WAIT_BEHIND_WALL;
            post = {wallX - behind * d, y};
        }
        // Set after the behaviour's Update, so a changed post is first acted on in the next step.
        if (archer->ai) archer->ai->SetWaypoint(post);
    }
}

void CastleArchers::Remove() {
    for (engine::Handle<Archer>& handle : archers)
        if (Archer* archer = handle.Get()) archer->RemoveWithoutKilling();
    archers.clear();
}

} // namespace game
