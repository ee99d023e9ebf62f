// The unit's attack, blow and guard.
#include <cmath>
#include <string>
#include <vector>

#include "core/Ai.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "interface/UserInterface.h"
#include "units/Arrow.h"
#include "units/Barricade.h"

namespace game {

namespace {

/// An attack may be followed up from here on.
constexpr float ATTACK_FOLLOW_UP_SHARE = 0.85f;
/// The unit counts as attacking until here.
constexpr float ATTACK_END_SHARE = 0.95f;
/// Between these the unit is committed to its blow and cannot turn.
constexpr float COMMITTED_FROM_SHARE = 0.4f;
// The window is open at both ends: in a swing that ends at 1.0 s the unit cannot turn after 0.4 s
// and before 0.8 s.
constexpr float COMMITTED_TILL_SHARE = 0.8f;
// The block and transition animations on track 1 stop counting as playing after this share, a
// little before they really end.
constexpr float BLOCK_TRACK_END_SHARE = 0.9f;
// Turns attackPushPower into a force; the sign of the push is added in HitWithDamage.
constexpr float PUSH_SCALE = 10.0f;
/// A blow reaches this much farther than the attack range along x.
constexpr float REACH_SLACK = 1.5f;
// Barricades are struck from farther off than units: with a reach of 2 a unit must be nearer than
// 3 along x, a barricade nearer than 5.
constexpr float BARRICADE_REACH_SLACK = 2.5f;
// Largest distance along y to an enemy unit; barricades are not tested against it.
constexpr float DEPTH_REACH = 3.0f;
constexpr float SPLASH_BARRICADE_RANGE = 2.0f;
// Block turns the user's unit only while its body moves slower than this.
constexpr float GUARD_TURN_SPEED = 0.5f;
constexpr float BLOCK_SOUND_VOLUME = 0.3f;
constexpr int32_t BLOCK_SOUND_PRIORITY = 255;

float Now() { return static_cast<float>(engine::Time::time()); }

// Zero counts as positive, so a target at exactly the same x lies to the right. The result is 1 or
// -1, never 0, and can be compared directly with directionFacing.
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

bool PlaysAttack(const Unit& unit, const engine::TrackEntry& entry) {
    const engine::AnimationName& name = entry.AnimationId();
    return Contains(unit.attackAnimations, name) || Contains(unit.attackAnimationsSecondLine, name) ||
           Contains(unit.attackWhileBlockingAnimations, name);
}

bool IsUserControlled(const Unit& unit) { return UserInterface::Selected() == &unit; }

// A unit without a body reports 0 and so counts as standing still.
float BodySpeed(const Unit& unit) {
    const engine::Rigidbody2D* body = unit.rigidbody2d.Get();
    if (!body) return 0.0f;
    const engine::Vec2 v = body->Velocity();
    return std::hypot(v.x, v.y);
}

engine::Vec3 PositionOf(const Unit& unit) { return unit.Owner().GetTransform().Position(); }

} // namespace

bool Unit::CanAttack() {
    // Garrisoned sides hold their fire, except giants and units being reaped.
    if (!IsUserControlled(*this) && team && team->stance == Team::Stance::GARRISON &&
        formationGroup != Formation::Group::GIANTS && !isBeingReaped)
        return false;
    // Passing true frees the unit at 85% of the swing, so the next attack can be asked for before
    // the current one has run out.
    if (IsAttacking(true)) return false;
    return !IsStunned();
}

// Starts one swing: it arms Hit again, picks an animation for the unit's place and state, and
// turns an AI unit toward its target. No damage is done here; that comes when Hit is called during
// the swing.
void Unit::Attack() {
    if (!CanAttack()) return;
    // Hit does nothing while this is set, so without the reset only the first swing would ever
    // land.
    hasHit = false;
    RemoveAllArrows();
    const bool userControlled = IsUserControlled(*this);
    const float speed = userControlled && GetCurrentSkin().hasUserControlledSpeedAndAttackSpeed
                            ? USER_CONTROLLED_ATTACK_SPEED
                            : 1.0f;
    // Drawn once and kept, because the last branch may play and queue the same animation. An empty
    // name means there is nothing to play.
    const engine::AnimationName& drawn = RandomEntry(attackAnimations);
    // Units behind the front use their second-line swings if they have some. The user's own unit
    // skips this branch wherever it stands.
    if (ai && !ai->isAtFrontOfFormation && !attackAnimationsSecondLine.empty() && !userControlled) {
        PlayAnimation(RandomEntry(attackAnimationsSecondLine), false, speed, 0, false);
    } else if (IsBlocking() && !attackWhileBlockingAnimations.empty()) {
        // Track 1 holds the guard pose, so it is given the empty animation before the guarded
        // swing starts on track 0.
        PlayAnimation(engine::AnimationName(), false, 1.0f, 1, false);
        PlayAnimation(RandomEntry(attackWhileBlockingAnimations), false, speed, 0, false);
    } else if (!drawn.empty()) {
        PlayAnimation(drawn, false, speed, 0, false);
        // The same swing past its follow-up point is not restarted: one more is queued.
        if (IsAttacking(false) && !IsAttacking(true)) PlayAnimation(drawn, false, speed, 0, true);
    }
    // The user's unit keeps its own facing; any other unit turns to its target, since
    // FindTargetHit rejects whatever lies behind directionFacing.
    if (ai && ai->target && !userControlled)
        directionFacing = Sign(PositionOf(*ai->target).x - PositionOf(*this).x);
}

void Unit::ReleaseAttack() {}

// Damage asks this to decide whether a blow is weakened. It looks only at which animation track 1
// holds, not at how far it has played, so it can still hold after IsInBlockAnimation has turned
// false.
bool Unit::CanBlockAttack() {
    const engine::TrackEntry* entry = CurrentEntry(1);
    return entry && !blockAnimations.empty() && Contains(blockAnimations, entry->AnimationId());
}

// Lands the blow at most once per Attack. The flag is set even when nothing was in reach, so a
// swing that missed cannot connect on a later call.
void Unit::Hit() {
    if (hasHit) return;
    HitWithDamage(attackDamage);
    hasHit = true;
}

// Returns the unit struck, or null when none was in reach. The target's body and position are
// still read after Damage, so a killing blow must leave the object in place until this method
// ends.
Unit* Unit::HitWithDamage(float damage) {
    Unit* target = FindTargetHit();
    if (!target) return nullptr;
    target->Damage(damage, directionFacing, this, false, true, DAMAGE_TYPE::NORMAL);
    // The push leads away from the striker, whichever way it faces, and acts along x only.
    if (engine::Rigidbody2D* body = target->rigidbody2d.Get(); body && target->CanBePushed())
        body->AddForce({attackPushPower * PUSH_SCALE * Sign(PositionOf(*target).x - PositionOf(*this).x), 0.0f});
    if (GetCurrentSkin().hasUserControlledSplash && IsUserControlled(*this))
        SplashDamage(PositionOf(*target), damage * USER_CONTROLLED_SPLASH_MODIFIER, target);
    return target;
}

// Looks for a victim in front of the unit. The AI's chosen target wins as soon as it is in reach,
// even if something else is nearer; otherwise the nearest along x is taken, and the first found
// wins a tie.
Unit* Unit::FindTargetHit() {
    // Units in formation column 1 use the second-line range; all others, and units without an AI,
    // use the normal one.
    const float reach =
        ((ai && ai->colInFormation == 1) ? attackRangeSecondLine : attackRange) * attackRangeMultiplier;
    const engine::Vec3 at = PositionOf(*this);
    Unit* const aiTarget = ai ? ai->target : nullptr;
    Unit* best = nullptr;
    float bestDistance = 0.0f;
    if (team && team->enemyTeam) {
        for (Unit* candidate : team->enemyTeam->units) {
            if (!candidate) continue;
            const engine::Vec3 p = PositionOf(*candidate);
            const float dx = std::fabs(p.x - at.x);
            if (dx >= reach * REACH_SLACK || Sign(p.x - at.x) != directionFacing ||
                std::fabs(p.y - at.y) >= DEPTH_REACH)
                continue;
            if (candidate == aiTarget) return candidate;
            if (!best || dx < bestDistance) {
                best = candidate;
                bestDistance = dx;
            }
        }
    }
    // The best unit so far carries over, so a barricade replaces it only when strictly nearer:
    // with a unit at 2.0, one at 1.5 wins and one at 2.0 does not.
    if (Game::instance) {
        for (Barricade* barricade : Game::instance->barricades) {
            if (!barricade) continue;
            const engine::Vec3 p = PositionOf(*barricade);
            const float dx = std::fabs(p.x - at.x);
            if (dx >= reach * BARRICADE_REACH_SLACK || Sign(p.x - at.x) != directionFacing) continue;
            if (barricade == aiTarget) return barricade;
            if (!best || dx < bestDistance) {
                best = barricade;
                bestDistance = dx;
            }
        }
    }
    return best;
}

// Collects enemy units around the struck spot, then barricades near the striker, and damages them
// up to the hit limit. targetHit is left out of the units because it has already taken the full
// blow.
void Unit::SplashDamage(engine::Vec3 position, float amount, Unit* targetHit) {
    if (team && team->enemyTeam) {
        for (Unit* candidate : team->enemyTeam->units) {
            if (!candidate || candidate == targetHit) continue;
            const engine::Vec3 p = PositionOf(*candidate);
            if (std::hypot(p.x - position.x, p.y - position.y) < USER_CONTROLLED_SPLASH_RANGE)
                targetsToHitWithSplash.push_back(candidate);
        }
    }
    // Barricades are measured from the striker, so the one just struck may be struck again.
    if (Game::instance) {
        const float x = PositionOf(*this).x;
        for (Barricade* barricade : Game::instance->barricades)
            if (barricade && std::fabs(PositionOf(*barricade).x - x) < SPLASH_BARRICADE_RANGE)
                targetsToHitWithSplash.push_back(barricade);
    }
    const float direction = team ? static_cast<float>(team->direction) : directionFacing;
    // A blow may kill and so change the enemy's list, or splash again: work on a copy.
    const std::vector<Unit*> struck = targetsToHitWithSplash;
    // Emptied before any damage is done, so a splash set off inside the loop starts with its own
    // empty list.
    targetsToHitWithSplash.clear();
    // Units were collected first, so they use up the limit before any barricade gets a share.
    for (size_t i = 0; i < struck.size() && i < static_cast<size_t>(USER_CONTROLLED_SPLASH_HIT_LIMIT); ++i)
        struck[i]->Damage(amount, direction, this, false, true, DAMAGE_TYPE::NORMAL);
}

// Asked by HitWithDamage after the damage is done; false would cancel only the push.
bool Unit::CanBePushed() { return true; }

// Asked by Damage about the striker before any damage is thrown back at it.
bool Unit::CanReceiveReflectDamage() { return true; }

bool Unit::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() {
    const engine::TrackEntry* entry = CurrentEntry(0);
    if (!entry || !PlaysAttack(*this, *entry)) return false;
    const float time = entry->AnimationTime();
    const float end = entry->animationEnd;
    return time > COMMITTED_FROM_SHARE * end && time < COMMITTED_TILL_SHARE * end;
}

// With true the swing counts until 85% of its length, with false until 95%. At 0.9 s of a 1.0 s
// swing IsAttacking(true) is false and IsAttacking(false) is true: a new attack may start, yet the
// unit cannot guard.
bool Unit::IsAttacking(bool checkIfCloseToFinishing) {
    const engine::TrackEntry* entry = CurrentEntry(0);
    if (!entry || !PlaysAttack(*this, *entry)) return false;
    const float share = checkIfCloseToFinishing ? ATTACK_FOLLOW_UP_SHARE : ATTACK_END_SHARE;
    return entry->AnimationTime() < share * entry->animationEnd;
}

// Unlike IsAttacking this counts the guarded swing right to its end.
bool Unit::IsAttackingWhileBlocking() {
    const engine::TrackEntry* entry = CurrentEntry(0);
    return entry && Contains(attackWhileBlockingAnimations, entry->AnimationId()) &&
           entry->AnimationTime() < entry->animationEnd;
}

// Raises the guard or keeps it up. Each call that passes the first check renews blockTime, and
// IsBlocking holds until BLOCK_COOLDOWN has passed since the last renewal, so holding a guard
// means calling this again and again.
void Unit::Block() {
    if (IsStunned() || isBeingReaped || blockAnimations.empty()) return;
    // Animations start only when neither a block nor a swing is playing; otherwise repeated calls
    // would restart them. The timer below is renewed either way.
    if (!IsInBlockAnimation() && !IsAttacking(false)) {
        RemoveAllArrows();
        engine::SkeletonAnimation* animation = skeletonAnimation.Get();
        engine::AnimationState* state = animation && animation->GetSkeleton() ? animation->State() : nullptr;
        const engine::TrackEntry* legs = state ? state->GetCurrent(0) : nullptr;
        // An occupied track 1 is left alone, so the arms are copied only when they have no
        // animation of their own.
        if (state && legs && !state->GetCurrent(1)) {
            if (legs->AnimationName().find("Stand") != std::string::npos)
                SoundManager::PlayRandomSound(blockSound, PositionOf(*this), BLOCK_SOUND_VOLUME, true,
                                              BLOCK_SOUND_PRIORITY, SoundManager::MIXER_GROUP::DUCK3);
            // The arms take over the legs' pose where it stands, so they do not jump.
            const float legsTime = legs->AnimationTime();
            engine::TrackEntry* arms = IsRunning() && basicRunWithOnlyArms
                                           ? state->SetAnimation(1, basicRunWithOnlyArms, false)
                                           : state->SetAnimation(1, legs->AnimationName(), false);
            if (arms) {
                arms->SetTrackTime(legsTime);
                // Applied at once, so the new track's pose is in place before the calls below
                // change the legs.
                state->Apply();
            }
        }
        const bool running = IsRunning();
        if (running && !runWhileBlockingAnimations.empty())
            PlayAnimation(RandomEntry(runWhileBlockingAnimations), true, GetRunModifier(), 0, false);
        else if (!standWhileBlockingAnimations.empty())
            PlayAnimation(RandomEntry(standWhileBlockingAnimations), false, 1.0f, 0, false);
    }
    blockTime = Now();
    // Only the user's unit, when almost at rest, is turned: toward its AI's target if there is
    // one, else the way its team faces, else not at all.
    if (BodySpeed(*this) < GUARD_TURN_SPEED && IsUserControlled(*this)) {
        const float direction = (ai && ai->target) ? Sign(PositionOf(*ai->target).x - PositionOf(*this).x)
                                : team            ? static_cast<float>(team->direction)
                                                  : directionFacing;
        if (!IsAtEndOfAttackAnimationAndSoCanNotChangeDirections()) {
            directionFacing = direction;
            intendedRunDirection = direction;
        }
    }
}

// Sets the same time stamp that Damage sets for a blocked blow.
void Unit::BlockAttack() { lastBlockTime = Now(); }

// The guard's timer first: it is the cheap half, and most units asked are not guarding.
bool Unit::IsBlocking() { return Now() - blockTime < BLOCK_COOLDOWN && !IsAttacking(false); }

bool Unit::IsInBlockAnimation() const {
    const engine::TrackEntry* entry = CurrentEntry(1);
    return entry && Contains(blockAnimations, entry->AnimationId()) &&
           entry->AnimationTime() < BLOCK_TRACK_END_SHARE * entry->animationEnd;
}

bool Unit::IsInBlockTransition() const {
    const engine::TrackEntry* entry = CurrentEntry(1);
    return entry && !neutralAnimationAfterBlocking.empty() && entry->AnimationId() == neutralAnimationAfterBlocking &&
           entry->AnimationTime() < BLOCK_TRACK_END_SHARE * entry->animationEnd;
}

void Unit::RemoveAllArrows() {
    // Collected first: going back to the pool takes a projectile out of this tree.
    // The list is kept between calls (every swing starts here).
    static std::vector<engine::Handle<Arrow>> stuck;
    // One list serves all units, so it must be empty before each search.
    stuck.clear();
    Owner().VisitTree(false, [](const engine::GameObject& object) {
        for (const auto& component : object.Components())
            if (auto* arrow = dynamic_cast<Arrow*>(component.get())) stuck.emplace_back(arrow);
        return true;
    });
    // Each handle is looked up again just before use, so an arrow that has gone in the meantime is
    // skipped.
    for (const engine::Handle<Arrow>& handle : stuck)
        if (Arrow* arrow = handle.Get()) arrow->SetInActive();
    stuck.clear();
}

} // namespace game
