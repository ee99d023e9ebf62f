#pragma once
// The reaping channel of a dead that reaps: a pooled effect that flies from the
// reaper toward its target and, once it has passed the target point, sits on the
// target's head for up to `convertTimeLimit` seconds while the target is marked as
// being reaped (driven toward the dead, deaf to run commands, unable to guard). The
// channel does no damage and changes no unit's side. It ends when its time is up,
// when the target dies or disappears, or when the reaper dies; it always lifts the
// mark it set, so no unit keeps it into a later life.
#include <limits>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine { class SpriteRenderer; class TypeRegistry; }

namespace game {

class Unit;

class ConversionChannel : public engine::Component {
public:
    engine::Handle<Unit> caster;
    engine::Handle<Unit> target;
    bool hasStartedReaping = false;
    float repeatMoveRate = 1.0f;   ///< flight speed, world units per second of game time
    float convertTimeLimit = 5.0f; ///< seconds of reaping before the channel ends
    engine::Vec3 startChannelPosition{0, 0, 0};
    float timeConverted = 0.0f;
    float t = 0.0f;
    float lastDistanceToTarget = std::numeric_limits<float>::max();

    /// Called on a freshly taken pooled channel: starts the flight at the caster.
    void ChannelStart(Unit* caster, Unit* target);
    /// Lifts the target's mark and returns the channel to its pool.
    void ChannelFinish();
    /// The channel's object is active.
    bool IsChanneling() const;
    /// The target's collider centre in x; its box's centre in y while flying, its top while reaping.
    engine::Vec3 TargetPosition() const;

    void FrameStep() override;

    static void Register(engine::TypeRegistry& registry);

private:
    engine::SpriteRenderer* Sprite() const;
};

} // namespace game
