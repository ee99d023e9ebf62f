#pragma once
// A simple particle emitter. While playing it emits `rateOverTime` particles a second
// (when `emitting`) and `burst` at once when it starts; Emit(n) adds n at any time.
// Each particle starts at the emitter (within `emitRadius`), moving at a speed from
// `startSpeed` in a direction within `spread` degrees around `direction` (degrees,
// counter-clockwise from +x, turned with the object), falls with
// gravityModifier × 9.81, and lives a time from `startLifetime`; its size goes from a
// start size (from `startSize`) to that × `endSizeScale`, its colour from startColor
// to endColor. Ranges are [min, max]. In LOCAL space particles move with the object;
// in WORLD space they stay where they were emitted.
//
// It runs on game time in its frame hook (Simulate can be called directly) and draws
// circles, squares or streaks along the velocity. Random numbers come from its own
// generator, seeded from engine::Random when it is created (or from `seed`), so a
// seeded run is repeatable and effects do not shift the game's own random sequence.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/loop/Random.h"
#include "engine/object/FieldCodec.h"
#include "engine/render/Renderer.h"

namespace engine {

class TypeRegistry;

class ParticleSystem : public Renderer {
public:
    enum class Space { LOCAL, WORLD };
    enum class Shape { CIRCLE, SQUARE, STREAK };

    struct Particle {
        Vec2 position; ///< in the simulation space
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;
        float rotation = 0; ///< degrees
        float spin = 0;     ///< degrees per second
    };

    bool playOnAwake = true;
    bool looping = true;
    /// Seconds a non-looping system emits before it stops.
    float duration = 5;
    bool emitting = true;
    float rateOverTime = 10;
    int burst = 0;
    Vec2 startLifetime{1, 1};
    Vec2 startSpeed{1, 2};
    float direction = 90;
    float spread = 30;
    float emitRadius = 0;
    float gravityModifier = 0;
    Vec2 startSize{0.1f, 0.1f};
    float endSizeScale = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();
    Vec2 startRotation{0, 0};
    Vec2 spinSpeed{0, 0};
    Space simulationSpace = Space::LOCAL;
    Shape shape = Shape::CIRCLE;
    /// STREAK: the streak's length is the velocity times this many seconds.
    float streakSeconds = 0.05f;
    int maxParticles = 200;
    /// 0: seeded from engine::Random when created.
    uint32_t seed = 0;

    /// Starts (or restarts the clock of) emission and fires the burst.
    void Play();
    /// Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles.clear(); }
    /// Emits `count` particles now (up to maxParticles), playing or not.
    void Emit(int count);
    /// Playing: emitting or, for a finished non-looping run, still showing particles.
    bool IsPlaying() const { return playing; }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    /// Advances the simulation by `dt` seconds.
    void Simulate(float dt);

    void OnCreate() override;
    void FrameStep() override;
    Bounds GetBounds() const override;
    void Draw(DrawContext& context) override;
    static void Register(TypeRegistry& registry);

protected:
    void OnRendererEnable() override;

private:
    float Uniform(Vec2 range);
    void Spawn();

    std::vector<Particle> particles;
    bool playing = false;
    bool seeded = false;
    // Emission counts from time summed in doubles, so a rate gives whole counts
    // over whole seconds without float drift.
    double playTime = 0;
    double emitClock = 0;
    int64_t emittedByRate = 0;
    float clockRate = 0;
    Xoshiro128 random{0};
};

} // namespace engine

template <> struct engine::EnumNames<engine::ParticleSystem::Space> {
    static constexpr std::pair<engine::ParticleSystem::Space, const char*> VALUES[] = {
        {engine::ParticleSystem::Space::LOCAL, "LOCAL"}, {engine::ParticleSystem::Space::WORLD, "WORLD"}};
};

template <> struct engine::EnumNames<engine::ParticleSystem::Shape> {
    static constexpr std::pair<engine::ParticleSystem::Shape, const char*> VALUES[] = {
        {engine::ParticleSystem::Shape::CIRCLE, "CIRCLE"},
        {engine::ParticleSystem::Shape::SQUARE, "SQUARE"},
        {engine::ParticleSystem::Shape::STREAK, "STREAK"}};
};
