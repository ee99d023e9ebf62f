#pragma once
// The behaviour of every archer (field, elite and wall archers). Once per physics
// step it aims at its target with the flatter ballistic angle, leading a moving
// target, draws, and lets fly when the bow is full and aimed; it keeps at its range
// instead of closing in, never takes a spot behind its own wall, keeps wall archers
// on the wall line, and backs away from enemies when a skilled tournament opponent
// drives it. It never raises a guard on its own.
#include "core/Ai.h"

namespace game {

class Archer;

class ArcherAi : public Ai {
public:
    /// Launch speed of a full draw, world units per second (the arrow template's).
    static constexpr float FULL_DRAW_SPEED = 15.0f;
    /// Seconds an aim is kept after the last step that did not aim.
    static constexpr float AIM_MEMORY = 2.0f;

    explicit ArcherAi(Unit* unit);

    bool isAiming = false;
    float lastNotAimingTime = 0.0f;

    void Update() override;
    engine::Vec2 GetTargetAttackSpot(Unit* target, Unit* unit) override;
    /// Toward the point, turning the unit along its run; no delay on turning back.
    void RunToTarget(Unit* unit, engine::Vec2 target, bool adjustYEarly) override;
    bool InAgroRange(Unit* target, Unit* unit) override;
    bool CanAttack(Unit* target, Unit* unit) override;
    /// Length plus ten times the depth from the archer's formation row.
    float AiDistance(Unit* target, Unit* unit) override;

    bool ShouldAim(Unit* target, Unit* unit);
    /// Launch angle in degrees for a level shot over `distance` at speed `v` under
    /// the physics gravity: the flatter solution, zero or negative with gravity
    /// pulling down (its magnitude is the elevation). 0 with `isAbleToHitTarget`
    /// false when out of reach.
    static float AimAngle(float distance, bool& isAbleToHitTarget, float v);
    bool ShouldKite();
    /// The same run without turning the unit (wall archers face the field).
    void RunToTargetCastleArcher(Unit* unit, engine::Vec2 target, bool adjustYEarly);
    float GetRange() const;
    /// One unit behind the own wall, on the castle side.
    float WallPositionX() const;

private:
    Archer* Bowman() const;
    bool IsCastleArcher() const;
    void RunTo(Unit* unit, engine::Vec2 target, bool adjustYEarly, bool shouldFaceDirection);
};

} // namespace game
