/*
 * Carries a pooled projectile from launch to return, and spins thrown guts. Init undoes what the
 * previous flight left behind and sets the speed. FrameStep then turns the arrow along its path
 * until it drops below launchY, while OnTriggerEnter decides whether a touched unit is really hit.
 * Both ends of a flight go through StopProjectile, which freezes the arrow, lets go of its flame
 * and either schedules SetInActive or calls it directly. The flag hasStopped keeps a finished
 * flight from landing or striking again. A launcher has to fill in launchY, damage and team before
 * calling Init.
 */
#include "units/Arrow.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "interface/SetInActiveAfterTime.h"

namespace game {

namespace {

// Greatest gap in ground depth between a unit and the launch line that still counts as a hit. The
// launcher's current target gets the wider one: at a gap of 0.7 it is struck, while any other unit
// but a barricade is passed over.
constexpr float TARGET_DEPTH_TOLERANCE = 1.0f;
constexpr float DEPTH_TOLERANCE = 0.4f;
/// The upper share of a collider that counts as the head.
constexpr float HEAD_SHARE = 0.45f;
constexpr double STUCK_IN_GROUND_OR_STATUE = 6.0;
constexpr double STUCK_IN_UNIT = 0.3;
/// A stuck projectile sits just behind the picture it struck.
constexpr float BEHIND_PICTURE = 0.1f;
/// The burst of a flaming arrow appears at its point, not its middle.
constexpr float IMPACT_AHEAD = 0.3f;
constexpr int32_t GROUND_SOUND_PRIORITY = 200;

float Degrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

// Switches the effect's own particle system and that of its first child together; either may be
// absent.
void SetEmission(engine::GameObject& effect, bool on) {
    engine::ParticleSystem* systems[2] = {effect.GetComponent<engine::ParticleSystem>(), nullptr};
    if (engine::GameObject* first = effect.GetTransform().Child(0))
        systems[1] = first->GetComponent<engine::ParticleSystem>();
    for (engine::ParticleSystem* system : systems) {
        if (!system) continue;
        system->emitting = on;
        if (on) system->Play();
        else system->Stop(false);
    }
}

engine::Collider* ArrowCollider(const engine::GameObject& object) {
    return object.GetComponentInChildren<engine::Collider>(true);
}

} // namespace

// Init makes the same lookup, so a launch works whether or not Start has run first.
void Arrow::Start() {
    if (!rigidbody2d) rigidbody2d = Owner().GetComponent<engine::Rigidbody2D>();
}

// Speed is the normalised direction times drawPower times projectileSpeed: a vector of (3, 4) at
// half draw and speed 15 gives (4.5, 6). The body type, rotation lock, collider and enabled state
// are set again here because StopProjectile changed them at the end of the last flight.
void Arrow::Init(engine::Vec2 arrowVector, float drawPower, Unit* newInflictor) {
    hasStopped = false;
    if (!rigidbody2d) rigidbody2d = Owner().GetComponent<engine::Rigidbody2D>();
    engine::Transform& transform = Owner().GetTransform();
    // Without a parent, the local scale set further down is not multiplied by anyone else's.
    transform.SetParent(nullptr, true);

    const float length = std::hypot(arrowVector.x, arrowVector.y);
    assert(length > 0.0f && "a projectile needs a direction");
    // Where the assert is compiled out, a zero vector flies to the right instead of dividing by
    // zero.
    const engine::Vec2 direction = length > 0.0f ? engine::Vec2{arrowVector.x / length, arrowVector.y / length}
                                                 : engine::Vec2{1.0f, 0.0f};
    if (engine::Rigidbody2D* body = rigidbody2d.Get()) {
        body->SetBodyType(engine::Rigidbody2D::BodyType::DYNAMIC);
        body->SetFixedRotation(false);
        body->SetAngularVelocity(0.0f);
        body->SetVelocity({direction.x * drawPower * projectileSpeed, direction.y * drawPower * projectileSpeed});
    }
    if (engine::Collider* collider = ArrowCollider(Owner())) collider->SetEnabled(true);

    inflictor = newInflictor;
    SetEnabled(true);

    // The template scale is captured on the first launch only, with all zeros meaning not captured
    // yet. Scaling from the current size would compound over reuses: a factor of 0.9 would become
    // 0.81 on the second launch.
    if (originalScale.x == 0.0f && originalScale.y == 0.0f && originalScale.z == 0.0f)
        originalScale = transform.LocalScale();
    const float scale = Game::BattlefieldScale(launchY);
    transform.SetLocalScale({originalScale.x * scale, originalScale.y * scale, originalScale.z * scale});

    // The arrow rain launches without an inflictor, so its arrows are layered by their launch
    // line.
    const Unit* launcher = inflictor.Get();
    Game::SetRenderLayer(Owner(), launcher ? launcher->Owner().GetTransform().Position().y : launchY);
    UpdateRotation();
}

// Points the picture along the flight: a velocity of (-1, 1) gives 135 degrees. With no velocity
// there is no direction to read, so the last angle stays.
void Arrow::UpdateRotation() {
    if (hasStopped) return;
    engine::Rigidbody2D* body = rigidbody2d.Get();
    if (!body) return;
    const engine::Vec2 velocity = body->Velocity();
    if (velocity.x == 0.0f && velocity.y == 0.0f) return;
    body->SetRotation(Degrees(std::atan2(velocity.y, velocity.x)));
}

void Arrow::FrameStep() {
    if (hasStopped) return;
    if (Owner().GetTransform().Position().y < launchY) {
        StopProjectile(nullptr, nullptr, true);
        return;
    }
    UpdateRotation();
}

// Each early return lets the arrow fly on through whatever it touched. Barricades skip the team,
// depth and wall tests, so either side's arrows strike them on any depth line.
void Arrow::OnTriggerEnter(engine::Collider& other) {
    if (hasStopped) return;
    Unit* unit = other.Owner().GetComponentInParent<Unit>();
    if (!unit) return;

    const Unit* launcher = inflictor.Get();
    // Compared at the moment of contact, so a launcher that has since changed its target also
    // changes who gets the wider tolerance.
    const bool isChosenTarget = launcher && launcher->ai && launcher->ai->target == unit;
    const float tolerance = isChosenTarget ? TARGET_DEPTH_TOLERANCE : DEPTH_TOLERANCE;

    if (unit->IsDead()) return;
    const bool isBarricade = unit->type == Unit::Type::BARRICADE;
    // Past this line every unit but a barricade has a team, which the wall test below relies on.
    if (!isBarricade && (!unit->team || unit->team == team)) return;

    const engine::Vec3 at = Owner().GetTransform().Position();
    const float unitY = unit->Owner().GetTransform().Position().y;
    bool isHeadShot = false;
    // Measures ground depth, not the arrow's height: the unit's y is compared with the line the
    // arrow was launched from.
    if (std::abs(unitY - launchY) < tolerance) {
        if (!isBarricade) {
            // Garrisoned units and the wall's own archers stand behind their wall.
            const Team& side = *unit->team;
            const float d = static_cast<float>(side.direction);
            // Multiplying by the direction mirrors the test for the side facing left: with
            // direction -1, a wall at 40 and a unit at 42, -42 <= -40 holds and the arrow passes.
            if (side.wall && unit->Owner().GetTransform().Position().x * d <= side.wall->GetTransform().Position().x * d)
                return;
            if (unit->type != Unit::Type::STATUE) {
                const engine::Bounds bounds = other.GetBounds();
                const float height = bounds.size.y;
                // Measured down from the top of the collider: with a height of 2, a top at 3 and
                // the arrow at 2.2, the share is 0.4 and counts as a head shot.
                isHeadShot = height > 0.0f && (bounds.Top() - at.y) / height < HEAD_SHARE;
            }
        }
    } else if (!isBarricade) {
        return;
    }

    Unit* striker = inflictor.Get();
    float amount = damage;
    // The damage step gives a side's driven unit its factor on every blow but one on a
    // barricade; a factor the launch already carries is taken out where the step will
    // give it again, so each target gets it once.
    const bool stepGivesFactor =
        !isBarricade && striker && striker->team && striker->team->UnitSelected() == striker;
    // A damage of 30 that already carries a factor of 1.5 is passed on as 20. The zero check
    // guards the division.
    if (stepGivesFactor && launcherControlFactor != 0.0f) amount /= launcherControlFactor;
    if (hasReducedDamageToStatue && unit->type == Unit::Type::STATUE) amount *= DAMAGE_REDUCTION_TO_STATUE;
    // Added last, so the bonus is not divided by the control factor. Arrows without an inflictor
    // get no bonus, though their hit can still be reported as a head shot.
    if (isHeadShot && striker) amount += striker->headShotBonusDamage;

    const engine::Rigidbody2D* body = rigidbody2d.Get();
    // Has to be read before StopProjectile clears the velocity.
    const float direction = body && body->Velocity().x < 0.0f ? -1.0f : 1.0f;
    unit->Damage(amount, direction, striker, isHeadShot && causesHeadShotAnimation, true, Unit::DAMAGE_TYPE::NORMAL);
    if (poisonAmount >= 1) unit->Poison(poisonAmount);

    // The blow has already landed, so IsDead reflects it: an arrow that kills by a head shot
    // leaves at once instead of sticking in the body.
    StopProjectile(&unit->Owner(), unit, !(isHeadShot && unit->IsDead()));
}

// The flag goes up before anything else, so a second contact or a landing in the same step finds
// the flight over.
void Arrow::StopProjectile(engine::GameObject* stuckInto, Unit* unit, bool shouldStick) {
    if (hasStopped) return;
    hasStopped = true;
    if (engine::Rigidbody2D* body = rigidbody2d.Get()) {
        body->SetBodyType(engine::Rigidbody2D::BodyType::KINEMATIC);
        body->SetVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
        body->SetFixedRotation(true);
    }
    if (engine::Collider* collider = ArrowCollider(Owner())) collider->SetEnabled(false);

    engine::Transform& transform = Owner().GetTransform();
    if (stuckInto) {
        // Looked up before the projectile joins the object, so it never finds itself.
        const engine::Renderer* picture = unit ? unit->skeletonRenderer.Get() : nullptr;
        if (!picture) picture = stuckInto->GetComponentInChildren<engine::Renderer>();
        transform.SetParent(stuckInto, true);
        if (picture) {
            engine::Vec3 p = transform.Position();
            p.z = picture->Owner().GetTransform().Position().z + BEHIND_PICTURE;
            transform.SetPosition(p);
        }
    } else {
        SoundManager::PlayRandomSound("ArrowImpact", transform.Position(), 1.0f, true, GROUND_SOUND_PRIORITY,
                                      SoundManager::MIXER_GROUP::DUCK2);
    }

    engine::GameObject* flame = ArrowEffect.Get();
    if (hasEffect && flame && flame->ActiveSelf()) {
        if (engine::GameObject* impact = AssetCache::GetEffect("ArrowImpact")) {
            const float radians = transform.Rotation() * std::numbers::pi_v<float> / 180.0f;
            engine::Vec3 p = transform.Position();
            // The offset follows the arrow's angle: at -45 degrees the burst appears about 0.21 to
            // the right and 0.21 below the middle.
            p.x += IMPACT_AHEAD * std::cos(radians);
            p.y += IMPACT_AHEAD * std::sin(radians);
            impact->GetTransform().SetPosition(p);
        }
        SetEmission(*flame, false);
        // The flame is detached before the arrow can be switched off, so it does not vanish
        // together with it.
        flame->GetTransform().SetParent(nullptr, true);
        if (auto* timer = flame->GetComponent<SetInActiveAfterTimeOnDemand>()) timer->StartTimer();
    }
    // Forgetting the flame here keeps SetInActive from switching off the one just released.
    hasEffect = false;
    ArrowEffect = nullptr;

    if (shouldStick && doesStickIn) {
        // A barricade counts with ordinary units here and holds the arrow only for the short time.
        const bool longStay = !stuckInto || (unit && unit->type == Unit::Type::STATUE);
        Invoke("SetInActive", longStay ? STUCK_IN_GROUND_OR_STATUE : STUCK_IN_UNIT);
    } else {
        SetInActive();
    }
    SetEnabled(false);
}

// Serves the delayed call after sticking, the direct one from StopProjectile and a removal in
// mid-flight.
void Arrow::SetInActive() {
    // A flame still riding a projectile taken off mid-flight goes with it, not into the next launch.
    if (engine::GameObject* flame = ArrowEffect.Get(); hasEffect && flame) {
        flame->GetTransform().SetParent(nullptr, true);
        flame->SetActive(false);
    }
    hasEffect = false;
    ArrowEffect = nullptr;
    launcherControlFactor = 1.0f;
    Owner().SetActive(false);
    Owner().GetTransform().SetParent(nullptr, true);
    // A delayed call still pending would otherwise retire the arrow in the middle of its next
    // launch.
    CancelInvoke();
}

// When the pool has no flame to give, the arrow simply flies without one.
void Arrow::AttachFlame() {
    engine::GameObject* flame = AssetCache::GetEffect("ArrowFlame");
    if (!flame) return;
    SetEmission(*flame, true);
    engine::Transform& transform = flame->GetTransform();
    transform.SetParent(&Owner(), false);
    // A pooled flame keeps the placement of its last use, so position, scale and rotation are all
    // reset relative to the new arrow.
    transform.SetLocalPosition({0.0f, 0.0f, 0.0f});
    transform.SetLocalScale({1.0f, 1.0f, 1.0f});
    transform.SetLocalRotation(0.0f); // the flame stands upright along the shaft
    hasEffect = true;
    ArrowEffect = flame;
}

void Arrow::Register(engine::TypeRegistry& registry) {
    registry.Add<Arrow>("Arrow")
        .Field("launchY", &Arrow::launchY, "world y of the launcher's ground line")
        .Field("damage", &Arrow::damage, "damage of a hit (set by the launcher)")
        .Field("projectileSpeed", &Arrow::projectileSpeed, "launch speed at full draw, units per second")
        .Field("doesStickIn", &Arrow::doesStickIn, "stays where it struck for a while")
        .Field("causesHeadShotAnimation", &Arrow::causesHeadShotAnimation, "head shots are reported as such")
        .Field("poisonAmount", &Arrow::poisonAmount, "poison given to a struck unit when 1 or more")
        .Field("hasReducedDamageToStatue", &Arrow::hasReducedDamageToStatue, "statues take the reduced hit")
        .Field("DAMAGE_REDUCTION_TO_STATUE", &Arrow::DAMAGE_REDUCTION_TO_STATUE, "factor of the reduced hit")
        .Method("SetInActive", &Arrow::SetInActive);
}

// The spin is about the vertical axis; seen side on, that shows as the picture
// narrowing and widening.
void GutSpinner::Start() {
    // A random start of up to 10 degrees keeps lumps thrown together from turning in step.
    yaw = engine::Random::Value() * 10.0f;
    baseScaleX = GetTransform().LocalScale().x;
    Apply();
}

void GutSpinner::FrameStep() {
    // Wrapping keeps the angle small however long the lump spins: 359 plus 2 becomes 1.
    yaw = std::fmod(yaw + engine::Time::DeltaTime() * turnSpeed, 360.0f);
    Apply();
}

void GutSpinner::Apply() {
    constexpr float THINNEST = 0.3f; // a lump is never flat edge-on
    const float c = std::cos(yaw * std::numbers::pi_v<float> / 180.0f);
    // The sign of the cosine survives the lower limit, so the picture mirrors on the far half of
    // the turn: 80 degrees gives 0.3, 100 gives -0.3 and 180 gives -1.
    const float width = std::copysign(std::max(std::abs(c), THINNEST), c);
    engine::Transform& transform = GetTransform();
    engine::Vec3 scale = transform.LocalScale();
    scale.x = baseScaleX * width;
    transform.SetLocalScale(scale);
}

void GutSpinner::Register(engine::TypeRegistry& registry) {
    registry.Add<GutSpinner>("GutSpinner").Field("turnSpeed", &GutSpinner::turnSpeed, "degrees per second");
}

void ArrowEffect::Register(engine::TypeRegistry& registry) { registry.Add<ArrowEffect>("ArrowEffect"); }

} // namespace game
