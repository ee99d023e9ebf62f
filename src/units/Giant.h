#pragma once
// The giant: the slow, heavy unit (also the giant leader the summon brings, told
// apart by its template). Every blow strikes up to three enemies in front of it,
// then barricades, knocks them back and stuns them; giants and statues take more.
// A giant itself is never stunned, animates at 0.75 while slowed and keeps its health
// bar up for as long as it is hurt. On the user's side the armory's "giant_health"
// adds health (and grows the armory's display giant); with the tournament's giant
// avatar every third hit taken is shrugged off. It uses the base behaviour.
//
// Limits: the size from the upgrade lasts on a giant in a match only until its next
// depth-scale step, so giants in a match are drawn at their template size.
#include <cstdint>
#include <vector>

#include "core/Unit.h"

namespace engine { class TypeRegistry; }

namespace game {

class Giant : public Unit {
public:
    /// Damage factor of a blow on another GIANT (not the leader or the boss).
    static constexpr float GIANT_DAMAGE_FACTOR = 2.5f;
    /// Damage factor of a blow on a statue.
    static constexpr float STATUE_DAMAGE_FACTOR = 4.0f;
    /// Seconds a struck unit stays stunned.
    static constexpr float HIT_STUN_SECONDS = 2.0f;

    std::vector<Unit*> targetsToHit;     ///< working list of one blow, empty between blows
    float scaleIncreasePerLevel = 0.1f;  ///< share of the template size per "giant_health" level
    float healthIncreasePerLevel = 0.2f; ///< share of the template health per "giant_health" level
    float originalMaxHealth = 1.0f;      ///< the template's maximum health, captured at the first Init
    int32_t numberOfUnitsHitAtOnce = 3;
    /// Hits received, modulo 3; kept over a pooled copy's lives.
    int32_t hitNumber = 0;

    Giant();

    void Init(Team* team) override;
    /// The bar shows while the giant is hurt, however long ago the last change was.
    void UpdateHealthBar() override;
    /// Strikes the blow's targets; answers no unit.
    Unit* HitWithDamage(float damage) override;
    /// The dead take nothing; with the giant avatar every third hit on the user's
    /// giants is cancelled (blockable or not) and shows the block popup.
    void Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                DAMAGE_TYPE damageType) override;
    float GetSlowTimeScale() override { return 0.75f; }
    /// Committed from the first moment of a swing until 80 % of it.
    bool IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() override;
    /// Giants are never stunned.
    void Stun(float t, bool shouldFall) override;
    /// The size for the "giant_health" level, keeping the facing sign of the object's scale.
    void SetSlotsFromCampaignData(engine::SkeletonAnimation* s) override;

    /// Gathers the enemies (then barricades) in reach in front and strikes the first
    /// numberOfUnitsHitAtOnce of them.
    void FindTargetsToHit(float damage);
    /// Damage with the kind's factor, then a push and a 2 s stun for a target with a body.
    void HitTarget(Unit* targetHit, float damage);
    /// The "giant_health" level of the slot in use, within its bounds.
    static int32_t HealthLevel();

    static void Register(engine::TypeRegistry& registry);

protected:
    /// The block popup and shield sound of a cancelled hit.
    void ShowBlock();

private:
    bool originalMaxHealthCaptured = false;
    bool displayScaleCaptured = false; ///< the armory's display giant, which never runs Init

};

} // namespace game
