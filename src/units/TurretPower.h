#pragma once
// The statue turret power: when cast it heals the caster's statue (up to its maximum)
// and, for as long as it is in effect, shows the statue's turret, which fires a laser
// (pooled "LazerBeam") at the enemy's most forward unit whenever that unit is within
// attackRange of the statue and turretAttackSpeed seconds have passed since the last
// shot. The computer's turret deals 0.6 of the user's damage. A statue without its
// own turret object borrows the pooled "StatueTurret" effect, placed on its top.
#include <cstdint>

#include "core/Spell.h"
#include "engine/object/Handle.h"

namespace engine { class GameObject; class TypeRegistry; }

namespace game {

class Statue;

class TurretPower : public Spell {
public:
    /// Share of the damage the computer's turret deals.
    static constexpr float COMPUTER_DAMAGE_FACTOR = 0.6f;

    float turretAttackSpeed = 2.0f;    ///< least seconds between two shots
    float turretAttackDamage = 100.0f; ///< damage per second of a shot's beam
    float attackRange = 8.0f;          ///< greatest statue-to-target distance for a shot
    float healthIncrease = 1000.0f;    ///< health given to the statue when cast
    float lastShootTime = 0.0f;        ///< game time of the last shot

    TurretPower();

    /// Records the cast, plays "StatueTurret" at the camera and heals the statue.
    void Start() override;
    /// Keeps the turret shown and fires when a target is due and in range.
    void FrameStep() override;
    /// Hides the turret while the match and the statue still exist.
    void OnDestroy() override;
    /// The enemy attacks and its army's average x is within 10 of this side's statue.
    bool AiShouldCast(Team* team) override;

    /// Damage per second of this side's beams: the whole of turretAttackDamage for the
    /// user's side, COMPUTER_DAMAGE_FACTOR of it for the computer's (whole numbers).
    float BeamDamagePerSecond() const;
    /// The turret object shown while the power lasts, or null.
    engine::GameObject* Turret() const { return turret.Get(); }

    static void Register(engine::TypeRegistry& registry);

private:
    void FindTurret();
    engine::Handle<Statue> statue;
    engine::Handle<engine::GameObject> turret;
};

} // namespace game
