#pragma once
// One gem icon of a gem reward effect (GemRewardEffect): a copy of the effect's icon
// template under the effect's icon container. It bursts out around the container (or
// around the effect's origin) and flies into the effect's landing pad, where it tells
// its effect, plays "GemDestroy" and goes.
#include "engine/object/FieldCodec.h"
#include "interface/RewardIcon.h"

namespace engine { class TypeRegistry; }

namespace game {

class GemRewardEffect;

class GemRewardEffectGem : public RewardIcon {
public:
    /// The effect this icon belongs to (its copies get it from the effect).
    engine::ObjectRef<GemRewardEffect> gemRewardEffect;
    /// Set to none by the effect; kept for the burst around a given origin.
    engine::Handle<engine::GameObject> origin;

    /// Starts the icon: hidden for 0.4 s, then the burst and the pull. With an
    /// origin (its own or the effect's) the burst is smaller and starts there.
    void Init(engine::GameObject* originObject);

    static void Register(engine::TypeRegistry& registry);

protected:
    engine::Vec3 LandingPad() const override;
    void Landed() override;
    engine::Image* Picture() const override;
};

} // namespace game
