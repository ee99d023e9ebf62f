#pragma once
// A side's statue: a unit that stands still, pays its side an income and falls when
// its health is gone. It is in its side's units but in no formation.
#include <cstdint>
#include <string>

#include "core/Ai.h"
#include "core/Unit.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Animator; class Renderer; class TypeRegistry; }

namespace game {

class Statue : public Unit {
public:
    Statue();

    engine::ObjectRef<engine::Renderer> renderer; ///< the statue's picture
    float passiveIncomePerSecond = 1.0f;
    float passiveIncomeUpgradePerLevel = 1.0f; ///< per level of the statue-income upgrade
    int32_t passiveIncomeAwardPeriod = 5;       ///< seconds between payments
    /// The statue-income upgrade, read again only when the campaign record changes.
    int32_t incomeUpgradeLevel = 0;
    uint64_t incomeUpgradeRevision = UINT64_MAX;
    float lastPassiveIncomeTime = 0.0f;
    float statueHealthUpgradePercentagePerLevel = 1.0f; ///< fraction of health per statue-health level
    bool isPassiveIncomeEnabled = true;
    engine::ObjectRef<engine::Animator> towerPowerAnimator;

    /// Prepares the statue for a side (it does not call the unit base's Init).
    void Init(Team* team) override;
    /// Health and maximum health.
    void SetHealth(int32_t health);
    void CreateHealthBar() override;
    void Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) override;
    void FrameStep() override;
    void PhysicsStep() override;
    // Stone is not poisoned, burnt, slowed or frozen.
    void Poison(int32_t amount) override;
    void Burn() override;
    void Slow() override;
    void Freeze() override;

    static void Register(engine::TypeRegistry& registry);

protected:
    /// On the user's side, shows a pooled income effect (its first text set to
    /// `label`) on the screen canvas at the top centre of the statue's collider,
    /// moved by `offset`.
    void ShowIncomeEffect(const char* effect, const std::string& label, engine::Vec2 offset);
};

/// A statue decides nothing.
class StatueAi : public Ai {
public:
    using Ai::Ai;
    void Update() override {}
};

/// The statue-fall effect ("Effects/StatueDeath"): the fallen statue hangs under
/// statueParent while the effect's animation topples it.
class StatueDeath : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> statueParent;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
