/*
 * Draws and times one turret shot and deals its damage. Init aims it by choosing two end points on
 * opposite sides of the target and rewinding the clock t; the frame step then advances t, redraws
 * the lines and switches sound, lines and emitters off as t passes its marks. Damage runs apart
 * from this in the physics step, on the engine's clock through lastDamageTime. Both steps reach
 * the target through a handle, so the shot plays on when the target is gone.
 */
#include "units/LazerBeam.h"

#include <algorithm>
#include <cmath>

#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace game {

namespace {

/// The second line starts this far along x from the first.
constexpr float SECOND_ORIGIN_OFFSET = 0.14f;
constexpr float ORIGIN_RAISE = 0.01f;
/// The end sound starts this long before the beam stops drawing.
constexpr float END_SOUND_LEAD = 0.26f;
/// A statue without a turret object fires from this far above its position.
constexpr float BARE_STATUE_TURRET_HEIGHT = 3.0f;
// Indexes into the sources in the order the child lookup returns them, so reordering the audio
// sources under the beam changes which one is stopped or played.
constexpr size_t HUM_SOURCE = 0;
constexpr size_t END_SOURCE = 2;

float Now() { return static_cast<float>(engine::Time::time()); }

engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

/// A uniform point inside the unit circle.
engine::Vec2 InsideUnitCircle() {
    // Points are drawn in a square and kept if they fall in the circle, which about 79 % do. The
    // bounded loop cannot hang; after 16 misses the centre is returned.
    for (int tries = 0; tries < 16; ++tries) {
        const float x = engine::Random::Range(-1.0f, 1.0f);
        const float y = engine::Random::Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return {x, y};
    }
    return {0.0f, 0.0f};
}

// Without a team or a statue the beam starts at the world origin.
engine::Vec3 TurretPositionOf(const Team* team) {
    const Statue* statue = team ? team->statue : nullptr;
    if (!statue) return {0, 0, 0};
    if (const engine::Animator* turret = statue->towerPowerAnimator.Get())
        return turret->Owner().GetTransform().Position();
    const engine::Vec3 at = statue->Owner().GetTransform().Position();
    return {at.x, at.y + BARE_STATUE_TURRET_HEIGHT, at.z};
}

} // namespace

void LazerBeam::Init(Unit* unit, float newDamagePerSecond, Team* newTeam) {
    Init(unit, newDamagePerSecond, newTeam, TurretPositionOf(newTeam));
}

void LazerBeam::Init(Unit* unit, float newDamagePerSecond, Team* newTeam, engine::Vec3 turretPosition) {
    damagePerSecond = newDamagePerSecond;
    target = unit;
    team = newTeam;
    direction = newTeam ? static_cast<float>(newTeam->direction) : 1.0f;

    lazerOrigin = {turretPosition.x, turretPosition.y + ORIGIN_RAISE, turretPosition.z};
    lazerOrigin2 = {turretPosition.x + SECOND_ORIGIN_OFFSET, turretPosition.y + ORIGIN_RAISE, turretPosition.z};

    // The end points mirror each other around the target, so the sweep crosses it halfway. With
    // the target at (10, 2) and o = (0.5, -0.3), it runs from (10.5, 1.7) to (9.5, 2.3).
    const engine::Vec2 o = InsideUnitCircle();
    const engine::Vec3 at = unit ? unit->Owner().GetTransform().Position() : turretPosition;
    lazerEndpointA = {at.x + o.x, at.y + o.y, at.z};
    lazerEndpointB = {at.x - o.x, at.y - o.y, at.z};

    // Drawn just in front of the target it sweeps through.
    Owner().GetTransform().SetPosition({lazerOrigin.x, lazerOrigin.y, at.y - 1.0f});

    // Counting from now makes the first tick wait a full damageFrequency instead of landing with
    // the shot.
    lastDamageTime = Now();
    SetLinesEnabled(true);
    SetEmitting(true);
    endSoundPlayed = false;
    t = 0.0f;
    // The first frame draws the start of the sweep, not last shot's lines.
    DrawLines(SweepPoint());
}

void LazerBeam::DrawLines(engine::Vec3 sweep) {
    if (engine::GameObject* smoke = groundSmoke.Get()) smoke->GetTransform().SetPosition(sweep);
    for (engine::LineRenderer* line : {lazerRenderer.Get(), lazerGlow.Get()})
        if (line) {
            line->SetPosition(0, lazerOrigin);
            line->SetPosition(1, sweep);
        }
    if (engine::LineRenderer* line = lazerRenderer2.Get()) {
        line->SetPosition(0, lazerOrigin2);
        line->SetPosition(1, sweep);
    }
}

engine::Vec3 LazerBeam::SweepPoint() const {
    // Past the lifetime the clamp holds the beam at end point B; a lifetime of zero or less puts
    // it there at once and avoids the division.
    const float share = lazerLifeTime > 0.0f ? std::clamp(t / lazerLifeTime, 0.0f, 1.0f) : 1.0f;
    return Lerp(lazerEndpointA, lazerEndpointB, share);
}

void LazerBeam::Start() {
    for (engine::LineRenderer* line : {lazerRenderer.Get(), lazerRenderer2.Get(), lazerGlow.Get()})
        if (line) line->sortingLayer = "Stage";
    if (!sourcesFound) {
        for (engine::AudioSource* source : Owner().GetComponentsInChildren<engine::AudioSource>(true))
            sources.emplace_back(source);
        for (engine::ParticleSystem* emitter : Owner().GetComponentsInChildren<engine::ParticleSystem>(true))
            emitters.emplace_back(emitter);
        sourcesFound = true;
    }
}

engine::AudioSource* LazerBeam::Source(size_t index) const {
    return index < sources.size() ? sources[index].Get() : nullptr;
}

void LazerBeam::SetLinesEnabled(bool enabled) {
    for (engine::LineRenderer* line : {lazerRenderer.Get(), lazerRenderer2.Get(), lazerGlow.Get()})
        if (line && line->Enabled() != enabled) line->SetEnabled(enabled);
}

void LazerBeam::SetEmitting(bool on) {
    // The frame step asks for "off" on each frame after the lifetime, so only a change may reach
    // the emitters.
    if (emitting == on) return;
    emitting = on;
    for (const engine::Handle<engine::ParticleSystem>& handle : emitters) {
        engine::ParticleSystem* emitter = handle.Get();
        if (!emitter) continue;
        if (on) emitter->Play();
        else emitter->Stop(false);
    }
}

void LazerBeam::FrameStep() {
    const float dt = engine::Time::DeltaTime();
    t += dt;
    DrawLines(SweepPoint());

    if (const Unit* victim = target.Get())
        if (const engine::Rigidbody2D* body = victim->rigidbody2d.Get()) {
            // Only end point B moves with the target, so the beam shifts by the swept share of
            // that movement: halfway through the sweep, a B moved by 2 units shifts the beam by 1.
            // The change shows from the next frame, as the lines are already drawn.
            const engine::Vec2 velocity = body->Velocity();
            lazerEndpointB.x += velocity.x * dt;
            lazerEndpointB.y += velocity.y * dt;
        }

    // With the default lifetime of 1.5 s the end sound plays once t passes 1.24, the lines go out
    // after 1.5 and the object deactivates after 3.0.
    if (t > lazerLifeTime - END_SOUND_LEAD && !endSoundPlayed) {
        if (engine::AudioSource* source = Source(END_SOURCE)) source->Play();
        endSoundPlayed = true;
    }
    if (t > lazerLifeTime) {
        SetLinesEnabled(false);
        SetEmitting(false);
        if (engine::AudioSource* source = Source(HUM_SOURCE); source && source->IsPlaying()) source->Stop();
    }
    if (t > 2.0f * lazerLifeTime) Owner().SetActive(false);
}

void LazerBeam::PhysicsStep() {
    const float now = Now();
    // The tick falls on the first physics step past the interval, and the next interval counts
    // from that step.
    if (now - lastDamageTime <= damageFrequency) return;
    Unit* victim = target.Get();
    // A dead target is left alone: the ticks end with it.
    if (!victim || victim->IsDead()) return;
    // Each tick has a fixed size, however late it falls: 50 damage per second at 0.1 s gives 5. No
    // inflictor is passed, so the target's Damage has to accept null.
    victim->Damage(damagePerSecond * damageFrequency, direction, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
    lastDamageTime = now;
}

void LazerBeam::Register(engine::TypeRegistry& registry) {
    registry.Add<LazerBeam>("LazerBeam")
        .Field("lazerLifeTime", &LazerBeam::lazerLifeTime, "seconds the beam is drawn; the effect ends at twice this")
        .Field("damageFrequency", &LazerBeam::damageFrequency, "seconds between damage ticks")
        .Field("lazerRenderer", &LazerBeam::lazerRenderer, "the first beam line")
        .Field("lazerRenderer2", &LazerBeam::lazerRenderer2, "the second beam line")
        .Field("lazerGlow", &LazerBeam::lazerGlow, "optional halo along the first line")
        .Field("groundSmoke", &LazerBeam::groundSmoke, "smoke moved to where the beam meets the ground");
}

} // namespace game
