#pragma once
// One shot of the statue turret (pooled effect "LazerBeam"): two lines from the
// turret sweep through the target over lazerLifeTime seconds, following it as it
// runs, with smoke where they meet the ground. The target takes a tick of
// damagePerSecond x damageFrequency every damageFrequency seconds from the shot
// until the effect deactivates itself at twice lazerLifeTime; ticks stop once the
// target is dead or gone. Reused from its pool through Init.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine {
class AudioSource;
class LineRenderer;
class ParticleSystem;
class TypeRegistry;
} // namespace engine

namespace game {

class Team;
class Unit;

class LazerBeam : public engine::Component {
public:
    float lazerLifeTime = 1.5f;   ///< seconds the beam is drawn
    float damageFrequency = 0.1f; ///< seconds between damage ticks
    float lastDamageTime = 0.0f;
    engine::Handle<Unit> target;
    float damagePerSecond = 0.0f;
    engine::Vec3 lazerOrigin{0, 0, 0};
    engine::Vec3 lazerOrigin2{0, 0, 0};
    engine::Vec3 lazerEndpointA{0, 0, 0};
    engine::Vec3 lazerEndpointB{0, 0, 0};
    engine::ObjectRef<engine::LineRenderer> lazerRenderer;
    engine::ObjectRef<engine::LineRenderer> lazerRenderer2;
    engine::ObjectRef<engine::LineRenderer> lazerGlow; ///< optional halo drawn along the first line
    float t = 0.0f; ///< seconds since the shot
    bool endSoundPlayed = false;
    engine::ObjectRef<engine::GameObject> groundSmoke; ///< moved to where the beam meets the ground
    Team* team = nullptr;

    /// A shot from the casting side's turret (its statue's turret object, else the
    /// top of its statue) at `unit`.
    void Init(Unit* unit, float damagePerSecond, Team* team);
    /// The same from a known turret position.
    void Init(Unit* unit, float damagePerSecond, Team* team, engine::Vec3 turretPosition);
    /// The point the beam meets now.
    engine::Vec3 SweepPoint() const;

    /// Puts both lines on the sorting layer "Stage" and finds the sound sources.
    void Start() override;
    void FrameStep() override;
    void PhysicsStep() override;

    static void Register(engine::TypeRegistry& registry);

private:
    void SetLinesEnabled(bool enabled);
    void DrawLines(engine::Vec3 sweep);
    void SetEmitting(bool on);
    engine::AudioSource* Source(size_t index) const;
    std::vector<engine::Handle<engine::AudioSource>> sources; ///< under the beam object, found once
    std::vector<engine::Handle<engine::ParticleSystem>> emitters; ///< its sparks and smoke, stopped with the lines
    bool emitting = false;
    bool sourcesFound = false;
    float direction = 1.0f; ///< the casting side's direction, kept for the ticks
};

} // namespace game
