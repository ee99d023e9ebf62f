// The unit's animation and movement: tracks, running by forces, drag, facing, depth
// scale and draw order, the field bounds and the clamps at walls and barricades,
// regeneration, garrison healing, the poison tick and the animation events.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "interface/UserInterface.h"
#include "units/Barricade.h"

namespace game {

namespace {

float Now() { return static_cast<float>(engine::Time::time()); }

// Zero counts as positive, so the result is 1 or -1 and can serve as a factor.
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

/// The entry of `names` that plays now, else a random one; empty for an empty list.
const engine::AnimationName& Choose(const Unit::Names& names, const engine::TrackEntry* current) {
    // Static, because the function returns a reference that must outlive the call.
    static const engine::AnimationName none;
    if (names.empty()) return none;
    // Keeping the variant that already plays makes the choice stable; a fresh random pick on each
    // frame would keep switching animations.
    if (current && Contains(names, current->AnimationId())) return current->AnimationId();
    return names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

float Speed(const engine::Rigidbody2D* body) {
    if (!body) return 0.0f;
    const engine::Vec2 v = body->Velocity();
    return std::hypot(v.x, v.y);
}

/// Moves the object (and its body) to a new x, keeping y and z, and stops the body.
void ClampX(engine::GameObject& object, engine::Rigidbody2D* body, float x) {
    engine::Vec3 p = object.GetTransform().Position();
    p.x = x;
    object.GetTransform().SetPosition(p);
    // The body has its own position, so it moves with the transform; clearing the velocity keeps
    // it from pressing on past the limit.
    if (body) {
        body->SetPosition({x, p.y});
        body->SetVelocity({0, 0});
    }
}

// Together with STAND_SPEED this leaves a gap: a standing unit starts to run above 0.3, a running
// one stands below 0.1, and at 0.2 it keeps what it does, without flicker.
constexpr float RUN_START_SPEED = 0.3f;
constexpr float FACING_SPEED = 0.2f;
constexpr float STAND_SPEED = 0.1f;
// Seconds after the last accepted BaseRun in which movement still counts as the unit's own. Later
// sliding neither turns the unit nor starts a run animation.
constexpr float RUN_COMMAND_MEMORY = 0.5f;
constexpr float OWN_WALL_MARGIN = 0.6f;
constexpr float ENEMY_WALL_MARGIN = 1.2f;
constexpr float BARRICADE_HALF_WIDTH = 1.5f;
constexpr float Y_FORCE_DIVISOR = 1.5f;

// The empty name, which PlayAnimation takes as a request to clear the track when playAfter is
// false.
const engine::AnimationName NO_ANIMATION;
const engine::AnimationName CHEERING("Cheering");

} // namespace

void Unit::Mine() {}

bool Unit::MustRunAtFullTimeScale() { return health <= 0.0f || IsFalling(); }

float Unit::GetRunModifier() { return runModifier; }

// --- Tracks ---

engine::TrackEntry* Unit::PlayAnimation(const engine::AnimationName& animation, bool loop, float timeScale,
                                        int32_t track, bool playAfter) {
    // Returns an entry only when this call started or queued an animation; null also means that it
    // already plays. Callers rely on this to set a random start time once and not on each frame.
    engine::SkeletonAnimation* skeleton = skeletonAnimation.Get();
    engine::AnimationState* state = skeleton ? skeleton->State() : nullptr;
    if (!state || !skeleton->GetSkeleton()) return nullptr;
    if (animation.empty() && !playAfter) {
        // Asked of an empty track on most frames (the guard's arms): nothing to clear.
        if (state->GetCurrent(track)) state->ClearTrack(track);
        return nullptr;
    }
    // Most calls ask for what already plays: answered before the name is looked up.
    const engine::TrackEntry* current = state->GetCurrent(track);
    if (playAfter) {
        if (current && current->Next() && current->Next()->AnimationId() == animation) return nullptr;
    } else {
        // The time scale is part of the match: asking for the current animation at 1.2 instead of
        // 1.0 sets it anew. The loop flag is not compared.
        if (current && current->AnimationId() == animation && current->timeScale == timeScale) return nullptr;
    }
    // Names the figure lacks are skipped quietly: asked for every frame, they would flood the log.
    if (!skeleton->GetSkeleton()->FindAnimation(animation)) return nullptr;
    engine::TrackEntry* entry =
        playAfter ? state->AddAnimation(track, animation, loop, 0.0f) : state->SetAnimation(track, animation, loop);
    if (entry) entry->timeScale = timeScale;
    return entry;
}

bool Unit::IsInStandAnimation() const {
    const engine::TrackEntry* entry = CurrentEntry(0);
    return entry && Contains(standAnimations, entry->AnimationId());
}

// Judged by the animation on track 0, not by speed, so FrameStep can notice a unit that has
// stopped but still shows a run.
bool Unit::IsRunning() const {
    const engine::TrackEntry* entry = CurrentEntry(0);
    if (!entry) return false;
    const engine::AnimationName& name = entry->AnimationId();
    return Contains(runAnimations, name) || Contains(runWhileBlockingAnimations, name);
}

// Counts as over at nine tenths: an animation ending at 2.0 holds off FrameStep's stand animation
// until 1.8.
bool Unit::IsInUnitSelectAnimation() const {
    const engine::TrackEntry* entry = CurrentEntry(0);
    return entry && entry->AnimationId() == unitSelectedAnimation &&
           entry->AnimationTime() < 0.9f * entry->animationEnd;
}

// A looping idle has no end here; a single one counts until 95 percent, after which FrameStep may
// go on to a stand.
bool Unit::IsInIdle() const {
    const engine::TrackEntry* entry = CurrentEntry(0);
    return entry && Contains(idleAnimations, entry->AnimationId()) &&
           (entry->loop || entry->AnimationTime() < 0.95f * entry->animationEnd);
}

bool Unit::IsFalling() const {
    const engine::TrackEntry* entry = CurrentEntry(0);
    return entry && Contains(fallAnimations, entry->AnimationId()) &&
           entry->AnimationTime() < 0.9f * entry->animationEnd;
}

bool Unit::IsStunned() const { return Now() < timeStunnedTill; }

// A unit without blocking variants stands as usual while it blocks. The result is an empty name
// when the chosen list is empty.
const engine::AnimationName& Unit::StandChoice() {
    const engine::TrackEntry* current = CurrentEntry(0);
    if (!standWhileBlockingAnimations.empty() && IsBlocking()) return Choose(standWhileBlockingAnimations, current);
    return Choose(standAnimations, current);
}

const engine::AnimationName& Unit::RunChoice() {
    const engine::TrackEntry* current = CurrentEntry(0);
    if (!runWhileBlockingAnimations.empty() && IsBlocking()) return Choose(runWhileBlockingAnimations, current);
    return Choose(runAnimations, current);
}

void Unit::CreateRunWithArmsAnimation() {
    engine::SkeletonAnimation* animation = skeletonAnimation.Get();
    // The field may still be unset at this point, so the children are searched instead.
    if (!animation) animation = Owner().GetComponentInChildren<engine::SkeletonAnimation>(true);
    engine::Skeleton* skeleton = animation ? animation->GetSkeleton() : nullptr;
    if (!skeleton || runAnimations.empty()) return;
    const engine::Animation* run = skeleton->FindAnimation(runAnimations.front());
    if (!run) return;
    // The match is case-sensitive and on any part of the name: "forearm" is kept, "Arm" is not.
    auto arms = engine::Animation::FromBoneTimelines(
        *run, "RunWithOnlyArms", skeleton->Data(),
        [](const engine::BoneData& bone) { return bone.name.find("arm") != std::string::npos; });
    // This has to come before the move below, which leaves the local pointer empty.
    skeleton->AddAnimation(arms);
    basicRunWithOnlyArms = std::move(arms);
}

void Unit::Start() { CreateRunWithArmsAnimation(); }

// --- Running ---

bool Unit::CanRun() {
    if (IsStunned() || hasBeenFrozen || health <= 0.0f) return false;
    if (!GetSkeleton() || !CurrentEntry(0)) return true;
    return !IsAttacking(false);
}

// Holds back ordinary commands while the unit is reaped. PhysicsStep calls BaseRun directly for
// the pull, so other orders cannot work against it.
void Unit::Run(float x, float y, bool shouldFaceDirection) {
    if (!isBeingReaped) BaseRun(x, y, shouldFaceDirection);
}

// Turns a wish to move into a force; the speed follows from that force against the drag UpdateDrag
// picks. A refused command leaves lastRunCommand as it was, so the unit passes on to the stopping
// drag.
void Unit::BaseRun(float x, float y, bool shouldFaceDirection) {
    if (!CanRun() || (x == 0.0f && y == 0.0f)) return;
    // std::clamp needs a lower bound that is not above the upper one. A negative runPower would
    // swap them, so it counts as zero.
    float power = std::max(runPower, 0.0f);
    if (UserInterface::Selected() == this) {
        const Skin& worn = GetCurrentSkin();
        if (worn.hasUserControlledExtraSpeed || worn.hasUserControlledSpeedAndAttackSpeed)
            power *= USER_CONTROLLED_EXTRA_SPEED;
    }
    // Each axis is capped on its own, so callers may pass huge values for full power: with power
    // 30, (1000, -60) becomes (30, -30) and the force is (30, -20).
    x = std::clamp(x, -power, power);
    y = std::clamp(y, -power, power);
    // Only the intention is stored; FrameStep turns the figure once it moves fast enough and is
    // not attacking.
    if (shouldFaceDirection) intendedRunDirection = Sign(x);
    if (engine::Rigidbody2D* body = rigidbody2d.Get()) body->AddForce({x, y / Y_FORCE_DIVISOR});
    lastRunCommand = Now();
}

// Both values are set, since FrameStep would otherwise turn a moving unit back to its old
// intention. The request is dropped at the end of an attack.
void Unit::FaceDirection(int32_t direction) {
    if (IsAtEndOfAttackAnimationAndSoCanNotChangeDirections()) return;
    directionFacing = static_cast<float>(direction);
    intendedRunDirection = static_cast<float>(direction);
}

// The first matching state decides: falling, stunned, commanded less than 0.1 seconds ago, then
// stopping for up to a second after the command, and static after that.
void Unit::UpdateDrag() {
    engine::Rigidbody2D* body = rigidbody2d.Get();
    engine::SkeletonAnimation* animation = skeletonAnimation.Get();
    const float sinceRun = Now() - lastRunCommand;
    float drag = 0.0f;
    if (IsFalling()) {
        // Reset before the time scale is read below, so a slow does not raise the drag of a fall.
        if (animation) animation->timeScale = 1.0f;
        const engine::TrackEntry* fall = CurrentEntry(0);
        // The body slides freely through the first part of the fall, then lands.
        drag = fall && fall->AnimationTime() < 0.8f ? 0.0f : 4.0f;
    } else if (IsStunned()) {
        drag = runningDrag;
    } else if (sinceRun < 0.1f) {
        drag = IsBlocking() && blockingDrag != 0.0f ? blockingDrag : runningDrag;
    } else {
        drag = sinceRun > 1.0f ? staticDrag : stoppingDrag;
    }
    // A slowed or frozen unit stops harder.
    const float speed = animation ? std::clamp(animation->timeScale, 0.00001f, 1.0f) : 1.0f;
    // At time scale 0.5 a drag of 4 becomes 8. The lower bound avoids a division by zero when the
    // animation is halted; the upper one keeps a faster animation from lowering the drag.
    if (body) body->SetLinearDrag(drag / speed);
}

void Unit::PhysicsDragAndBounds() {
    if (engine::Rigidbody2D* body = rigidbody2d.Get()) {
        const engine::Vec2 position = body->Position();
        const float y = Owner().GetTransform().Position().y;
        float line = 0.0f;
        bool outside = false;
        if (position.y > Game::BATTLEFIELD_TOP) {
            line = Game::BATTLEFIELD_TOP;
            outside = true;
        } else if (y < Game::BATTLEFIELD_BOTTOM) {
            line = Game::BATTLEFIELD_BOTTOM;
            outside = true;
        }
        if (outside) {
            // The body keeps its speed, now all along the line.
            const engine::Vec2 v = body->Velocity();
            // A velocity of (3, 4) becomes (5, 0), and (-3, 4) becomes (-5, 0).
            body->SetVelocity({std::hypot(v.x, v.y) * Sign(v.x), 0.0f});
            body->SetPosition({position.x, line});
            const float z = Owner().GetTransform().Position().z;
            Owner().GetTransform().SetPosition({position.x, line, z});
        }
    }
    // Units pass through each other: the collider is on only from Init to the first frame.
    if (engine::Collider* collider = collider2d.Get(); collider && collider->Enabled()) collider->SetEnabled(false);
    UpdateDrag();
}

// Returns true when the level directs the unit, and FrameStep then skips its own work. Running
// home goes before cheering, and cheering before standing still.
bool Unit::EndOfGameAnimationUpdate() {
    // Tested before the level is asked: a stunned unit gets drag and bounds here, and false lets
    // FrameStep carry on.
    if (IsStunned()) {
        PhysicsDragAndBounds();
        return false;
    }
    const Level* level = Level::instance;
    if (!level) return false;
    if (level->ShouldRunHome(*this)) {
        engine::Rigidbody2D* body = rigidbody2d.Get();
        engine::Skeleton* skeleton = GetSkeleton();
        const float d = team ? static_cast<float>(team->direction) : 1.0f;
        if (body) {
            body->SetLinearDrag(runningDrag);
            // Added straight to the body, past CanRun and the command time. Home lies against the
            // team's direction: with direction 1 and runPower 30 the force is -30.
            body->AddForce({-runPower * d, 0.0f});
        }
        if (skeleton) {
            skeleton->flipX = d > 0.0f;
            const engine::TrackEntry* current = CurrentEntry(0);
            // The test keeps track 1 from being cleared, and the run from being asked for, once it
            // already plays.
            if (!runAnimations.empty() && !(current && current->AnimationId() == runAnimations.front())) {
                PlayAnimation(NO_ANIMATION, false, 1.0f, 1, false);
                // Random start times keep a crowd from running in step.
                if (engine::TrackEntry* entry = PlayAnimation(runAnimations.front(), true, 1.0f, 0, false))
                    entry->SetTrackTime(engine::Random::Range(0.0f, 1.0f));
            }
        }
        return true;
    }
    if (level->ShouldUnitCheer(*this)) {
        const engine::TrackEntry* current = CurrentEntry(0);
        if (GetSkeleton() && !(current && current->AnimationId() == CHEERING)) {
            if (engine::TrackEntry* entry = PlayAnimation(CHEERING, true, 1.0f, 0, false))
                entry->SetTrackTime(engine::Random::Range(0.0f, 1.0f));
        }
        if (engine::Rigidbody2D* body = rigidbody2d.Get()) body->SetLinearDrag(staticDrag);
        return true;
    }
    if (level->ShouldUnitStandStill(*this)) {
        if (!standAnimations.empty()) PlayAnimation(standAnimations.front(), true, 1.0f, 0, false);
        if (engine::Rigidbody2D* body = rigidbody2d.Get()) body->SetLinearDrag(staticDrag);
        return true;
    }
    return false;
}

// --- The frame ---

void Unit::FrameStep() {
    // The order matters: EndOfGameAnimationUpdate runs before the health test, so the level is
    // asked about units without health too.
    if (!UserInterface::instance || EndOfGameAnimationUpdate() || health <= 0.0f) return;
    if (engine::Time::TimeScale() == 0.0f) {
        PhysicsDragAndBounds();
        return;
    }
    UpdateHealthBar();
    // A frozen unit has its health bar updated, but its facing, scale, animations and drag are
    // left alone by the rest of this step.
    if (hasBeenFrozen) return;

    engine::SkeletonAnimation* animation = skeletonAnimation.Get();
    engine::AnimationState* state = animation ? animation->State() : nullptr;

    // The arms overlay of the guard on track 1.
    if (state) {
        const engine::TrackEntry* arms = state->GetCurrent(1);
        // An empty animation means the arms are already blending out; without this test the fade
        // would restart on every frame of an attack.
        const bool fading = arms && arms->IsEmptyAnimation();
        if (!IsBlocking() || IsStunned()) {
            // Lowering the guard takes several frames: the neutral animation replaces the block,
            // and after more than 0.98 seconds of it the arms fade out. Without a neutral
            // animation the track is cleared at once.
            if (neutralAnimationAfterBlocking.empty()) {
                PlayAnimation(NO_ANIMATION, false, 1.0f, 1, false);
            } else if (IsInBlockAnimation() && !IsAttacking(false)) {
                PlayAnimation(neutralAnimationAfterBlocking, false, 1.0f, 1, false);
            } else if (arms && arms->TrackTime() > 0.98f && arms->AnimationName() == neutralAnimationAfterBlocking) {
                state->SetEmptyAnimation(1, 0.2f);
            } else if (IsAttacking(false)) {
                PlayAnimation(NO_ANIMATION, false, 1.0f, 1, false);
            }
        } else if (IsAttacking(false)) {
            if (arms && !fading) state->SetEmptyAnimation(1, 0.4f);
        } else if (blockAnimations.empty()) {
            PlayAnimation(neutralAnimationAfterBlocking, false, 1.0f, 1, false);
        } else {
            const int32_t last = static_cast<int32_t>(blockAnimations.size()) - 1;
            const int32_t column = ai ? ai->colInFormation : 0;
            // The selected unit uses the first entry. For others, with three animations, column 5
            // gives index 2 and column -1 gives 0.
            const int32_t index = UserInterface::Selected() == this ? 0 : std::clamp(column, 0, last);
            // An empty track gets the neutral animation first; a later frame that finds the track
            // taken goes on to the block.
            if (arms) PlayAnimation(blockAnimations[static_cast<size_t>(index)], true, 1.0f, 1, false);
            else PlayAnimation(neutralAnimationAfterBlocking, false, 1.0f, 1, false);
        }
    }

    engine::Rigidbody2D* body = rigidbody2d.Get();
    const float speed = Speed(body);
    const float sinceRun = Now() - lastRunCommand;
    // Speed and a recent command are both needed, so a unit that is merely pushed keeps its
    // facing.
    if (!IsAttacking(false) && speed > FACING_SPEED && sinceRun < RUN_COMMAND_MEMORY)
        directionFacing = intendedRunDirection;
    engine::Skeleton* skeleton = GetSkeleton();
    if (skeleton) skeleton->flipX = directionFacing == -1.0f;

    const float depthScale = Game::BattlefieldScale(Owner().GetTransform().Position().y);
    engine::GameObject* figure = nullptr;
    if (engine::Renderer* renderer = skeletonRenderer.Get()) figure = &renderer->Owner();
    else if (animation) figure = &animation->Owner();
    // The scale is worked out from originalScale each time, so the depth factor does not build up
    // over frames.
    if (figure)
        figure->GetTransform().SetLocalScale(
            {originalScale.x * depthScale, originalScale.y * depthScale, originalScale.z * depthScale});
    if (engine::Renderer* renderer = skeletonRenderer.Get())
        Game::SetRenderLayer(renderer->Owner(), static_cast<const engine::GameObject*>(nullptr));

    if (CanRun()) {
        if (IsRunning()) {
            // Low speed alone ends a run, however recent the last command is.
            if (speed < STAND_SPEED) PlayAnimation(StandChoice(), true, 1.0f, 0, false);
            else PlayAnimation(RunChoice(), true, GetRunModifier(), 0, false);
        } else if (speed > RUN_START_SPEED && sinceRun < RUN_COMMAND_MEMORY) {
            const engine::AnimationName& run = RunChoice();
            if (!run.empty()) {
                if (engine::TrackEntry* entry = PlayAnimation(run, true, GetRunModifier(), 0, false))
                    entry->SetTrackTime(engine::Random::Range(0.0f, 1.0f));
            }
        } else if (!IsInUnitSelectAnimation()) {
            // An idle needs an enemy front unit more than 12 away in x, an elapsed gap and a lucky
            // roll, which is repeated each frame until it succeeds.
            const Unit* front = team && team->enemyTeam ? team->enemyTeam->mostForwardUnit : nullptr;
            if (!idleAnimations.empty() && front && Now() - lastIdleAnimationPlayTime > idleAnimationGapTime &&
                engine::Random::Value() < idleAnimationChance &&
                std::fabs(front->Owner().GetTransform().Position().x - Owner().GetTransform().Position().x) > 12.0f) {
                const int count = static_cast<int>(idleAnimations.size());
                const engine::AnimationName& idle = idleAnimations[static_cast<size_t>(engine::Random::Range(0, count))];
                // A gap of zero makes the idle loop; otherwise it plays once and a stand follows.
                PlayAnimation(idle, idleAnimationGapTime == 0.0f, 1.0f, 0, false);
                lastIdleAnimationPlayTime = Now();
            }
            if (!IsInIdle() || IsBlocking()) {
                const engine::TrackEntry* current = CurrentEntry(0);
                // An entry queued behind the current one is left to take its turn. An empty track
                // is handled further down.
                if (current && !current->Next()) {
                    const engine::AnimationName& stand = StandChoice();
                    if (!stand.empty()) PlayAnimation(stand, true, 1.0f, 0, false);
                }
            }
        }
    }
    // Outside the CanRun test, so a stunned unit with an empty track also gets a stand animation.
    if (state && !state->GetCurrent(0)) {
        const engine::AnimationName& stand = StandChoice();
        if (!stand.empty()) PlayAnimation(stand, true, 1.0f, 0, false);
    }

    PhysicsDragAndBounds();
    ApplyLifeSteal();
}

// --- The physics step ---

void Unit::PhysicsStep() {
    if (!team) return;
    UpdateBurn();
    UpdateSlow();
    UpdateFreeze();
    engine::SkeletonAnimation* animation = skeletonAnimation.Get();
    // Placed after the effect updates, so a death or a fall plays at normal pace whatever they did
    // to the time scale.
    if (MustRunAtFullTimeScale() && animation) animation->timeScale = 1.0f;
    if (hasBeenFrozen) return;

    // Multiplying both sides of a comparison by d lets one test serve both teams: with d = -1, x =
    // -12 and a limit of -10, 12 > 10 means past it.
    const float d = static_cast<float>(team->direction);
    // Drawn toward the enemy's end of the field, where the reaping dead stand.
    if (isBeingReaped && Game::instance && !Game::instance->winningTeam) BaseRun(1000.0f * d, 0.0f, true);
    if (!UserInterface::instance) return;

    engine::GameObject& self = Owner();
    engine::Rigidbody2D* body = rigidbody2d.Get();
    const bool controlled = UserInterface::Selected() == this;
    // This copy is updated at each clamp, so every barricade is tested against where the unit now
    // stands.
    float x = self.GetTransform().Position().x;

    // Out of its own castle, unless it shelters there.
    if ((!isGarrisoned || controlled) && team->wall &&
        x * d < (team->wall->GetTransform().Position().x + OWN_WALL_MARGIN) * d) {
        // An uncontrolled unit already moving its team's way is left to its own speed; a
        // controlled one gets the force regardless.
        const float vx = body ? body->Velocity().x : 0.0f;
        if (Sign(vx) != d || controlled) Run(runPower * d, 0.0f, true);
    }

    // Never past the enemy's wall.
    if (team->enemyTeam && team->enemyTeam->wall) {
        // With the wall at 20 and an enemy direction of -1 the limit is 18.8, on the side the unit
        // comes from.
        const float limit = team->enemyTeam->wall->GetTransform().Position().x +
                            ENEMY_WALL_MARGIN * static_cast<float>(team->enemyTeam->direction);
        if (x * d > limit * d) {
            ClampX(self, body, limit);
            x = limit;
        }
    }

    // Barricades stop both sides alike.
    if (Game::instance) {
        for (Barricade* barricade : Game::instance->barricades) {
            // A barricade must not be pushed out of its own band.
            if (!barricade || barricade == this) continue;
            const float bx = barricade->Owner().GetTransform().Position().x;
            if (x > bx - BARRICADE_HALF_WIDTH && x < bx + BARRICADE_HALF_WIDTH) {
                // For a barricade at 5 the band is 3.5 to 6.5: x = 4 goes to 3.5, x = 5 or 6 to
                // 6.5. The edges lie outside the band, so a unit placed there is not clamped
                // again.
                x = x < bx ? bx - BARRICADE_HALF_WIDTH : bx + BARRICADE_HALF_WIDTH;
                ClampX(self, body, x);
            }
        }
    }

    const float now = Now();
    // The timer restarts only on a heal, so a unit wounded after a long time at full health can be
    // healed on the next step.
    if (health < maxHealth && team->UnitSelected() == this && now - lastHealthRegenTime > healthRegenTimePeriod) {
        // The cast drops the fraction: 3 per second over 0.5 seconds is 1.5 and heals 1.
        Heal(static_cast<int32_t>(healthRegenPerSecondWhenUserControlled * healthRegenTimePeriod), false, false);
        lastHealthRegenTime = now;
        lastHealthChange = now;
    }

    // Sheltering heals, and cures poison, on the user's side only.
    if (team->IsUserTeam() && health < maxHealth && IsGarrisoned() &&
        now - lastGarrisonHealthTime > garrisonTimePeriod) {
        Heal(static_cast<int32_t>(garrisonTimePeriod * garrisonHealRatePerSecond), true, false);
        lastGarrisonHealthTime = now;
    }

    // Poison ticks on its own timer, after both heals, and names no unit as the source of the
    // damage.
    if (poisonPerPeriod >= 1 && now - lastPoisonTime > poisonTimePeriod) {
        Damage(static_cast<float>(poisonPerPeriod), 0.0f, nullptr, false, false, DAMAGE_TYPE::POISON);
        lastPoisonTime = now;
    }
}

// --- Animation events ---

void Unit::OnAnimationEvent(engine::TrackEntry& /*entry*/, const engine::AnimationEvent& event) {
    const engine::Vec3 position = Owner().GetTransform().Position();
    if (event.name == "Hit" || event.name == "hit") {
        if (type == Type::GIANT || type == Type::GIANT_BOSS || type == Type::GIANT_LEADER) {
            const float s = type == Type::GIANT ? 1.0f : type == Type::GIANT_BOSS ? 1.9f : 1.7f;
            SoundManager::PlayRandomSound("GiantThump", position, 0.6f, false, 100, SoundManager::MIXER_GROUP::DUCK1);
            if (engine::GameObject* slam = AssetCache::GetEffect("GroundSlam")) {
                const engine::TrackEntry* current = CurrentEntry(0);
                const std::string attack = current ? current->AnimationName() : std::string();
                float offset = 0.0f;
                // For a GIANT_BOSS, "Giant-Attack" lands 1.9 * 1.8 = 3.42 ahead. The stomp's
                // distance does not grow with the size, and other attacks slam at the unit's own
                // position.
                if (attack == "Giant-Attack") offset = s * 1.8f;
                else if (attack == "Giant-Attack2") offset = s * 2.2f;
                else if (attack == "Giant-Stomp") offset = 0.7f;
                slam->GetTransform().SetPosition({position.x + directionFacing * offset, position.y, position.y});
            }
        }
        // Reached for every unit type, whether or not the slam effect was found.
        Hit();
        return;
    }
    if (event.name == "Mine") {
        Mine();
        return;
    }
    if (event.name != "Sound" || event.stringValue.empty()) return;
    // A volume of zero in the event counts as not given and means full volume.
    const float volume = event.floatValue == 0.0f ? 1.0f : event.floatValue;
    std::string sound(event.stringValue);
    // A trailing line break would keep "Step\n" from matching the test below.
    std::erase_if(sound, [](char c) { return c == '\n' || c == '\r'; });
    // Giants play their own footstep and then the grass one as well; other units play only the
    // grass.
    if (sound == "Step") {
        if (type == Type::GIANT)
            SoundManager::PlayRandomSound("FootstepGiant", position, volume, false, 255,
                                          SoundManager::MIXER_GROUP::DUCK3);
        else if (type == Type::GIANT_BOSS || type == Type::GIANT_LEADER)
            SoundManager::PlayRandomSound("FootstepBossGiant", position, volume, false, 255,
                                          SoundManager::MIXER_GROUP::DUCK1);
        sound = "FootstepGrass";
    }
    SoundManager::PlayRandomSound(sound, position, volume, false, 200, SoundManager::MIXER_GROUP::DUCK2);
}

} // namespace game
