#pragma once
// The behaviour object of one unit (unit.ai): a plain class that turns the side's
// formation place into the unit's commands. Every Unit::Init gives the unit a fresh
// one; a kind with decisions of its own replaces it with a subclass.
//
// The base picks one enemy target, strikes it when in reach, charges it from the
// front of the formation, and otherwise keeps the formation place, runs home when
// too far out in the defend stance, and guards while under threat.
#include <cstdint>

#include "core/Mine.h"
#include "engine/object/Math.h"

namespace game {

class Unit;

class Ai {
public:
    explicit Ai(Unit* unit);
    virtual ~Ai() = default;

    Unit* unit = nullptr;
    Unit* target = nullptr;
    engine::Vec2 waypoint{0, 0};
    bool reachedWaypoint = true;
    static constexpr float AGRO_RANGE = 5.0f;
    Unit* unitToFollowInFormation = nullptr;
    int32_t rowInFormation = 0;
    int32_t colInFormation = 0;
    int32_t unitsInColumn = 0;
    Unit* unitToStayBehind = nullptr;
    float formationY = 0.0f;
    bool isAtFrontOfFormation = false;
    float safetyOffset = 0.0f;
    bool hasMadeItToFormationAfterSpawn = false;
    bool neededToRunAway = false;
    float lastDirectionChangeTime = 0.0f;
    float lastFollowUpdate = 0.0f;
    static constexpr float DIRECTION_CHANGE_FREQUENCY = 1.0f;
    float personalityControlledY = 0.0f;
    float personalityNextYControlShift = 0.0f;

    /// The behaviour as a mine's worker, or null (a mine asks this of every listed
    /// miner on each space check; a virtual call costs far less than a cast).
    virtual const Mine::Worker* AsMineWorker() const { return nullptr; }

    // Virtual operations, in slot order; the kinds' behaviours replace them.
    /// One decision step, run by the side on every physics step.
    virtual void Update();
    virtual void UpdateBlock();
    virtual bool NeedsToRunAway();
    virtual void UpdateTarget();
    virtual engine::Vec2 GetTargetAttackSpot(Unit* target, Unit* unit);
    virtual void RunToTarget(Unit* unit, engine::Vec2 target, bool adjustYEarly);
    virtual bool InAgroRange(Unit* target, Unit* unit);
    virtual bool CanAttack(Unit* target, Unit* unit);
    virtual float AiDistance(Unit* target, Unit* unit);

    void SetWaypoint(engine::Vec2 point);
    /// Turns the unit, at most once per DIRECTION_CHANGE_FREQUENCY seconds.
    void FaceDirection(int32_t direction);
    /// Within 0.1 of the point.
    static bool AtWaypoint(const Unit* unit, engine::Vec2 waypoint);
    /// The one unit of its side that a skilled tournament opponent drives.
    bool IsBeingUserControlledByPro() const;
    bool IsUnderThreat() const;
    bool IsInTheFormation() const { return hasMadeItToFormationAfterSpawn; }
};

} // namespace game
