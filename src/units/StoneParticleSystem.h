#pragma once
// The match's one stone-chip emitter: the barricade's breaking and blows on stone
// (statues, the barricade) move it to a point and ask it for a few chips. It lives
// on its own object with a particle system simulated in world space, so chips stay
// where they were thrown while the emitter moves on.
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine { class ParticleSystem; class TypeRegistry; }

namespace game {

class StoneParticleSystem : public engine::Component {
public:
    /// The pooled effect that carries the emitter.
    static constexpr const char* EFFECT = "StoneChips";

    /// The live emitter, or null.
    static inline StoneParticleSystem* instance = nullptr;

    engine::Handle<engine::ParticleSystem> particleSystem; ///< the emitter on this object

    /// Makes the emitter live when the match has none yet (a pooled "StoneChips"
    /// effect); answers it, or null when the cache holds no such effect.
    static StoneParticleSystem* Ensure();
    /// Moves the emitter there and emits `count` chips.
    void EmitAt(engine::Vec3 position, int count);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);

private:
    void TakeEmitter();
};

} // namespace game
