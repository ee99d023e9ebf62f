/*
 * Spawns, moves and draws short-lived particles kept in one vector. FrameStep hands the frame's
 * time to Simulate, which first ages and moves the live particles and then emits new ones by rate,
 * while Play resets the clocks and fires the burst. New particles come from Spawn, which is
 * reached only through Emit and its maxParticles limit. Positions and velocities are stored in the
 * simulation space, so GetBounds and Draw put them through the object's transform in LOCAL space
 * and use them as they are in WORLD space.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/DrawContext.h"
#include "engine/render/VectorShape.h"

namespace engine {

namespace {

constexpr float GRAVITY = 9.81f;
// Sums of float steps fall a hair short of whole counts.
constexpr double EMIT_SLACK = 1e-4;

// Leaves out the translation, because velocities and directions must turn and scale with the
// object but not shift with its position.
Vec2 Linear(const Affine2& m, Vec2 v) { return {m.a * v.x + m.c * v.y, m.b * v.x + m.d * v.y}; }

// The inverse of the map's linear part applied to v (zero for a degenerate map).
Vec2 InverseLinear(const Affine2& m, Vec2 v) {
    const float det = m.a * m.d - m.b * m.c;
    // An object scaled to nothing on one axis has no inverse, and dividing by such a determinant
    // would give infinite or huge values.
    if (std::fabs(det) < 1e-12f) return {};
    return {(m.d * v.x - m.c * v.y) / det, (-m.b * v.x + m.a * v.y) / det};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

void ParticleSystem::OnCreate() {
    // Drawn from the game's generator once, so effects never shift its sequence later.
    random = Xoshiro128(seed != 0 ? seed : static_cast<uint64_t>(Random::Range(1, 0x7FFFFFFF)));
    // Play and Emit test this and call OnCreate themselves if it has not run, so no particle is
    // spawned from the unseeded generator.
    seeded = true;
}

void ParticleSystem::OnRendererEnable() {
    if (playOnAwake) Play();
}

float ParticleSystem::Uniform(Vec2 range) {
    // Keeps the top 24 bits, as many as a float holds exactly, so unit stays below 1 and is never
    // rounded up to it. A range of [1, 3] with unit 0.25 gives 1.5.
    const float unit = static_cast<float>(random.Next() >> 8) / static_cast<float>(1u << 24);
    return range.x + (range.y - range.x) * unit;
}

// Particles of an earlier run stay alive and count towards maxParticles, so the burst can come out
// smaller than asked.
void ParticleSystem::Play() {
    if (!seeded) OnCreate();
    playing = true;
    playTime = 0;
    emitClock = 0;
    emittedByRate = 0;
    if (burst > 0) Emit(burst);
}

// Without clear, Simulate goes on moving the live particles, since that half of it does not look
// at playing.
void ParticleSystem::Stop(bool clear) {
    playing = false;
    if (clear) particles.clear();
}

void ParticleSystem::Emit(int count) {
    if (!seeded) OnCreate();
    // What goes over the limit is dropped, not queued: with 190 alive and a limit of 200, Emit(30)
    // adds 10. A count of zero or less adds none.
    for (int i = 0; i < count && static_cast<int>(particles.size()) < maxParticles; ++i) Spawn();
}

// The Uniform calls draw from one sequence in a fixed order, so adding, removing or moving one
// changes what a given seed produces.
void ParticleSystem::Spawn() {
    Particle p;
    // A direction of 90 with a spread of 30 gives angles from 75 to 105 degrees.
    const float angle = (direction + Uniform({-0.5f * spread, 0.5f * spread})) * math::DEG_TO_RAD;
    Vec2 heading{std::cos(angle), std::sin(angle)};
    Vec2 offset{};
    if (emitRadius > 0) {
        // Uniform over the disc: the radius goes with the square root.
        const float r = emitRadius * std::sqrt(Uniform({0, 1}));
        const float a = Uniform({0, 2 * math::PI});
        offset = {r * std::cos(a), r * std::sin(a)};
    }
    const float speed = Uniform(startSpeed);
    if (simulationSpace == Space::WORLD) {
        const Affine2 toWorld = LocalToWorld();
        p.position = toWorld.Apply(offset);
        // Normalized again so that the object's scale does not change the speed, which is in world
        // units here.
        heading = Linear(toWorld, heading).Normalized();
    } else {
        p.position = offset;
    }
    p.velocity = heading * speed;
    // The floor keeps Draw from dividing by a zero lifetime.
    p.lifetime = std::max(1e-3f, Uniform(startLifetime));
    p.size = std::max(0.0f, Uniform(startSize));
    p.rotation = Uniform(startRotation);
    p.spin = Uniform(spinSpeed);
    particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Most systems of a battle wait in their pooled effects with nothing alive; the
    // gravity in their own frame (a world matrix) is worked out only for particles.
    if (!particles.empty()) {
        Vec2 gravity{0, -GRAVITY * gravityModifier};
        // Gravity points down in the world, but LOCAL velocities are later mapped through the
        // object's transform. The inverse cancels that: with the object scaled by 2, local gravity
        // is halved and the particle still falls at the full rate.
        if (simulationSpace == Space::LOCAL && gravityModifier != 0) gravity = InverseLinear(LocalToWorld(), gravity);
        size_t kept = 0;
        for (Particle& p : particles) {
            p.age += dt;
            // Dropping a particle once its age reaches its lifetime keeps the age fraction in Draw
            // below 1.
            if (p.age >= p.lifetime) continue;
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
            p.rotation += p.spin * dt;
            // Packs the survivors towards the front in their old order. The write index never
            // passes the one being read, so nothing unread is overwritten.
            particles[kept++] = p;
        }
        particles.resize(kept);
    }

    // Emission follows the movement, so particles born in this step keep age 0 and their starting
    // place until the next one.
    if (!playing) return;
    double emitTime = dt;
    // Only the part of the step inside the duration emits: with duration 5, playTime 4.9 and dt
    // 0.25 that is 0.1 seconds, and later steps give 0. It needs playTime as it was before this
    // step.
    if (!looping) emitTime = std::clamp(static_cast<double>(duration) - playTime, 0.0, static_cast<double>(dt));
    playTime += dt;
    // With the old clock kept, going from 10 to 100 a second after 2 seconds would make 200 - 20 =
    // 180 particles due at once.
    if (rateOverTime != clockRate) {
        // A new rate counts from here.
        clockRate = rateOverTime;
        emitClock = 0;
        emittedByRate = 0;
    }
    if (emitting && rateOverTime > 0 && emitTime > 0) {
        // The clock stands still while emitting is off, so switching it back on brings no backlog.
        emitClock += emitTime;
        // Counts the total due since the clock started, not this step's share, so fractions carry
        // over: at 10 a second, 0.09 seconds owe none and 0.11 owe one.
        const auto due = static_cast<int64_t>(std::floor(static_cast<double>(rateOverTime) * emitClock + EMIT_SLACK));
        Emit(static_cast<int>(due - emittedByRate));
        // Set to the full total even if Emit stopped at maxParticles, so particles that found no
        // room are not made up later.
        emittedByRate = due;
    }
    // A finished run counts as playing until its last particle is gone. The slack lets a playTime
    // summed just short of the duration pass.
    if (!looping && playTime >= static_cast<double>(duration) - EMIT_SLACK && particles.empty()) playing = false;
}

void ParticleSystem::FrameStep() { Simulate(Time::DeltaTime()); }

Bounds ParticleSystem::GetBounds() const {
    const Vec3 origin = GetTransform().Position();
    if (particles.empty()) return {origin, {}};
    const bool local = simulationSpace == Space::LOCAL;
    const Affine2 toWorld = local ? LocalToWorld() : Affine2{};
    const float scale = local ? toWorld.Scale() : 1.0f;
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Particle& p : particles) {
        const Vec2 at = toWorld.Apply(p.position);
        // Uses the larger of the start and end size, so the box holds the particle at any age.
        float reach = 0.5f * p.size * std::max(1.0f, endSizeScale) * scale;
        // A turned square reaches out to its corner, half the side times the square root of 2,
        // here rounded up.
        if (shape == Shape::SQUARE) reach *= 1.4143f;
        // The tail trails behind the particle; adding its length on all sides covers any heading.
        if (shape == Shape::STREAK) reach += Linear(toWorld, p.velocity).Length() * streakSeconds;
        lo = {std::min(lo.x, at.x - reach), std::min(lo.y, at.y - reach)};
        hi = {std::max(hi.x, at.x + reach), std::max(hi.y, at.y + reach)};
    }
    return Bounds::FromMinMax({lo.x, lo.y, origin.z}, {hi.x, hi.y, origin.z});
}

void ParticleSystem::Draw(DrawContext& context) {
    if (particles.empty()) return;
    const bool local = simulationSpace == Space::LOCAL;
    const Affine2 toWorld = local ? LocalToWorld() : Affine2{};
    const float scale = local ? toWorld.Scale() : 1.0f;
    for (const Particle& p : particles) {
        const float t = p.age / p.lifetime;
        const Color color = Mix(startColor, endColor, t);
        if (color.a <= 0) continue;
        // A size of 0.2 with endSizeScale 3 is 0.2 * (1 + 2 * 0.5) = 0.4 at half its life.
        const float size = p.size * (1 + (endSizeScale - 1) * t) * scale;
        if (size <= 0) continue;
        const Vec2 at = toWorld.Apply(p.position);
        switch (shape) {
        case Shape::CIRCLE: context.FillCircle(at, 0.5f * size, color); break;
        case Shape::SQUARE: {
            const float angle = p.rotation * math::DEG_TO_RAD;
            // Only the direction is taken from the object's map, and the length from size. With v
            // at a right angle to u, the shape stays square even under an uneven scale.
            const Vec2 u = Linear(toWorld, {std::cos(angle), std::sin(angle)}).Normalized() * (0.5f * size);
            const Vec2 v{-u.y, u.x};
            const Vec2 corners[4] = {at - u - v, at + u - v, at + u + v, at - u + v};
            context.FillPolygon(corners, color);
            break;
        }
        case Shape::STREAK:
            // Runs from where the particle would have been streakSeconds ago at its present
            // velocity, at 0.3 of the width, to full width at its position.
            context.Line(at - Linear(toWorld, p.velocity) * streakSeconds, at, 0.3f * size, size, color);
            break;
        }
    }
}

void ParticleSystem::Register(TypeRegistry& registry) {
    registry.Add<ParticleSystem>("ParticleSystem")
        .Base<Renderer>()
        .Field("playOnAwake", &ParticleSystem::playOnAwake, "plays each time it is enabled")
        .Field("looping", &ParticleSystem::looping, "emits until stopped (else for duration seconds)")
        .Field("duration", &ParticleSystem::duration, "seconds a non-looping run emits")
        .Field("emitting", &ParticleSystem::emitting, "emission over time on or off")
        .Field("rateOverTime", &ParticleSystem::rateOverTime, "particles per second while playing")
        .Field("burst", &ParticleSystem::burst, "particles emitted at once by Play")
        .Field("startLifetime", &ParticleSystem::startLifetime, "[min, max] seconds")
        .Field("startSpeed", &ParticleSystem::startSpeed, "[min, max] world units per second")
        .Field("direction", &ParticleSystem::direction, "degrees counter-clockwise from +x")
        .Field("spread", &ParticleSystem::spread, "cone around direction, degrees (full width)")
        .Field("emitRadius", &ParticleSystem::emitRadius, "particles start within this radius")
        .Field("gravityModifier", &ParticleSystem::gravityModifier, "times 9.81 downwards")
        .Field("startSize", &ParticleSystem::startSize, "[min, max] diameter, world units")
        .Field("endSizeScale", &ParticleSystem::endSizeScale, "size at the end of life over the start size")
        .Field("startColor", &ParticleSystem::startColor, "colour at birth")
        .Field("endColor", &ParticleSystem::endColor, "colour at death")
        .Field("startRotation", &ParticleSystem::startRotation, "[min, max] degrees (squares)")
        .Field("spinSpeed", &ParticleSystem::spinSpeed, "[min, max] degrees per second (squares)")
        .Field("simulationSpace", &ParticleSystem::simulationSpace, "LOCAL (moves with the object) or WORLD")
        .Field("shape", &ParticleSystem::shape, "CIRCLE, SQUARE or STREAK")
        .Field("streakSeconds", &ParticleSystem::streakSeconds, "streak length as seconds of velocity")
        .Field("maxParticles", &ParticleSystem::maxParticles, "live particles at most")
        .Field("seed", &ParticleSystem::seed, "random seed; 0: drawn from the game's generator");
}

} // namespace engine
