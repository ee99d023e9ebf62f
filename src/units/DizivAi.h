#pragma once
// The healer's behaviour: the base decisions with its own target choice and reach
// test. Each step samples one random unit of its own side and takes it as the target
// when it is in reach and relatively more hurt than the current one; over a few steps
// this finds the most hurt unit nearby without a scan of the whole side. A target in
// aggro range is kept unless a candidate's health ratio is below its ratio / 1.2.
#include "core/Ai.h"

namespace game {

class DizivAi : public Ai {
public:
    /// A current target in aggro range keeps its place against a candidate unless the
    /// candidate's ratio times this is still lower.
    static constexpr float KEEP_TARGET_FACTOR = 1.2f;

    explicit DizivAi(Unit* unit);

    void Update() override;
    void UpdateTarget() override;
    /// A hurt unit of its own side within attackRange along x.
    bool CanAttack(Unit* target, Unit* unit) override;
};

} // namespace game
