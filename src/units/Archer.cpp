/*
 * Runs a bowman's body, bow and arrows. FrameStep handles facing, the body animation on track 0,
 * depth bounds and drag; LateFrameStep then looks after the bow on track 1 and eases the aim.
 * Attack freezes an attack animation, Draw raises drawPower, and ReleaseAttack lets the animation
 * play on until Hit spawns the arrow with that power and the current aim. These steps share
 * hasReleased and hasShot, so a change to one must keep the pair in a state the others expect.
 * PoseBow runs from the skeleton's pose step, so UpdateAim only changes numbers and invalidates
 * the pose.
 */
#include "units/Archer.h"

#include <algorithm>
#include <cmath>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "interface/ArcherControls.h"
#include "interface/UserInterface.h"
#include "progress/CampaignData.h"
#include "progress/SkinData.h"
#include "progress/TournamentData.h"
#include "units/ArcherAi.h"
#include "units/Arrow.h"

namespace game {

namespace {

constexpr const char* ARROW_EFFECT = "Arrow";
constexpr float FACING_SPEED = 0.2f;
// Lies below WALK_START_SPEED and so leaves a gap: at a speed of 0.12 a running archer keeps
// running and a standing one keeps standing, and the animation does not flicker around a single
// threshold.
constexpr float STAND_SPEED = 0.1f;
constexpr float WALK_START_SPEED = 0.15f;
// Seconds after the last run command in which movement still counts as the archer's own. A body
// that moves later than that, after a push for example, neither turns the archer nor starts its
// run.
constexpr float RUN_COMMAND_MEMORY = 0.5f;
constexpr float RUNNING_DRAG_TIME = 0.1f;
constexpr float STOPPING_DRAG_TIME = 1.0f;
constexpr float SLOW_DRAW = 0.06f;
constexpr float FAST_DRAW = 0.2f;
constexpr float HALF_DRAW = 0.5f;
constexpr float AIM_EASE = 0.1f;
constexpr float AIM_EASE_AFTER_RELEASE = 0.05f;
constexpr float AIM_FREEZE_AFTER_RELEASE = 0.5f;
constexpr float SCATTER = 0.2f;
constexpr float USER_RELEASE_SPEED = 1.3f;

float Now() { return static_cast<float>(engine::Time::time()); }

float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

/// The look for an upgrade level; saved levels outside the array take its nearest end.
const std::string* LookAt(const std::vector<std::string>& looks, int32_t level) {
    // Null tells the caller to leave the slot as it is. With three looks, level 5 gives index 2
    // and level -1 gives index 0.
    if (looks.empty()) return nullptr;
    const int32_t last = static_cast<int32_t>(looks.size()) - 1;
    return &looks[static_cast<size_t>(std::clamp(level, 0, last))];
}

} // namespace

// --- Life cycle ---

void Archer::Init(Team* newTeam) {
    Unit::Init(newTeam);
    RenewAi<ArcherAi>();
    // Init makes a field archer. Code that wants a wall archer has to set the flag afterwards, as
    // range, damage and looks are chosen by it.
    isCastleArcher = false;
    // A pooled copy may have died mid-draw.
    hasReleased = true;
    hasShot = true;
    drawPower = 0.0f;
    currentAim = 0.0f;
    targetAim = 0.0f;
    drawAnimation = {};
    ClearBowTrack();
    // Init can run again on a reused copy, so the flag keeps a second listener from being added.
    // Without a skeleton animation it stays false and a later Init tries again.
    if (!posingHooked) {
        if (engine::SkeletonAnimation* animation = skeletonAnimation.Get()) {
            // Whenever the tracks pose the skeleton, the bow keeps its draw and aim,
            // so the hand the arrow leaves from is where the picture shows it.
            animation->onUpdateLocal.AddListener(this, [this](engine::SkeletonAnimation&) { PoseBow(); });
            posingHooked = true;
        }
    }
}

bool Archer::CanReceiveReflectDamage() { return !isCastleArcher; }

bool Archer::UpdatePlayerInterface() { return false; }

// --- The frame ---

void Archer::FrameStep() {
    if (!UserInterface::instance) return;
    if (EndOfGameAnimationUpdate()) {
        ClearBowTrack();
        return;
    }
    if (IsDead() || IsStunned()) ClearBowTrack();
    UpdateHealthBar();

    engine::GameObject& self = Owner();
    engine::Rigidbody2D* body = rigidbody2d.Get();
    const engine::Vec2 velocity = body ? body->Velocity() : engine::Vec2{0, 0};
    const float speed = std::hypot(velocity.x, velocity.y);
    const float sinceRun = Now() - lastRunCommand;
    const bool drawing = IsDrawingBowBack();

    // While drawn the archer keeps its facing and walks backward if need be.
    if (speed > FACING_SPEED && sinceRun < RUN_COMMAND_MEMORY && !drawing) directionFacing = intendedRunDirection;

    engine::Skeleton* skeleton = GetSkeleton();
    if (skeleton) skeleton->flipX = directionFacing == -1.0f;
    const float depthScale = Game::BattlefieldScale(self.GetTransform().Position().y);
    engine::SkeletonAnimation* animation = skeletonAnimation.Get();
    engine::GameObject* figure = nullptr;
    if (engine::Renderer* renderer = skeletonRenderer.Get()) figure = &renderer->Owner();
    else if (animation) figure = &animation->Owner();
    if (figure) {
        figure->GetTransform().SetLocalScale(
            {originalScale.x * depthScale, originalScale.y * depthScale, originalScale.z * depthScale});
        Game::SetRenderLayer(*figure, static_cast<const engine::GameObject*>(nullptr));
    }

    if (CanRun()) {
        // The sign of the velocity against the facing picks forward or backward walking: moving at
        // -2 with facing 1 gives WALK_BACK_ANIMATION. It matters while the bow is drawn, when the
        // facing does not follow the movement.
        const engine::AnimationName& walk = Sign(velocity.x) == directionFacing ? WALK_ANIMATION : WALK_BACK_ANIMATION;
        const float runSpeed = GetRunModifier();
        if (IsRunning()) {
            if (speed < STAND_SPEED) PlayAnimation(StandChoice(), true, 1.0f, 0, false);
            else if (drawing) PlayAnimation(walk, true, runSpeed, 0, false);
            else PlayAnimation(RUN_ANIMATION, true, runSpeed, 0, false);
        } else if (speed > WALK_START_SPEED && sinceRun < RUN_COMMAND_MEMORY) {
            if (drawing) {
                PlayAnimation(walk, true, runSpeed, 0, false);
            } else if (engine::TrackEntry* entry = PlayAnimation(RUN_ANIMATION, true, runSpeed, 0, false)) {
                // A random start point keeps archers that set off together from running in step.
                entry->SetTrackTime(engine::Random::Range(0.0f, 1.0f));
            }
        } else if (!IsInUnitSelectAnimation()) {
            PlayAnimation(StandChoice(), true, 1.0f, 0, false);
        }
    }
    if (animation && animation->State() && !animation->State()->GetCurrent(0) && !standAnimations.empty())
        PlayAnimation(StandChoice(), true, 1.0f, 0, false);

    // Depth bounds: x, z and the velocity stay as they are.
    engine::Vec3 position = self.GetTransform().Position();
    const float bounded = std::clamp(position.y, Game::BATTLEFIELD_BOTTOM, Game::BATTLEFIELD_TOP);
    if (bounded != position.y) {
        position.y = bounded;
        self.GetTransform().SetPosition(position);
        if (body) body->SetPosition({position.x, bounded});
    }

    // Units pass through each other: the collider is on only from Init to the first frame.
    if (engine::Collider* collider = collider2d.Get(); collider && collider->Enabled()) collider->SetEnabled(false);

    if (body) {
        // The time since the last command picks the drag: 0.05 s gives runningDrag, 0.5 s
        // stoppingDrag and 2 s staticDrag. Exactly 1.0 s still counts as stopping.
        const float drag = sinceRun < RUNNING_DRAG_TIME    ? runningDrag
                           : sinceRun <= STOPPING_DRAG_TIME ? stoppingDrag
                                                            : staticDrag;
        body->SetLinearDrag(drag);
    }
    ApplyLifeSteal();
}

void Archer::LateFrameStep() {
    // The order matters under a stun: the holding pose may be started here, and UpdateAim then
    // clears the track again.
    if (!IsAttacking(false)) PlayAnimation(HOLD_ANIMATION, true, 1.0f, 1, false);
    else if (!hasReleased) UpdateDrawBack();
    UpdateAim();
}

// --- Running ---

bool Archer::CanRun() { return !IsStunned(); }

void Archer::Run(float x, float y, bool shouldFaceDirection) {
    if (IsDrawingBowBack()) {
        // Each axis is limited by itself, so with walkPower 64 a force of (100, 30) becomes (64,
        // 30) and its direction changes.
        x = std::clamp(x, -walkPower, walkPower);
        y = std::clamp(y, -walkPower, walkPower);
    }
    Unit::Run(x, y, shouldFaceDirection);
}

// --- The bow ---

bool Archer::IsAttacking(bool /*checkIfCloseToFinishing*/) {
    // An attack counts until the end of its follow-through, because track 1 keeps it until the
    // queued holding pose takes over. The parameter has no effect here.
    if (!GetSkeleton()) return false;
    const engine::TrackEntry* entry = CurrentEntry(1);
    return entry && Contains(attackAnimations, entry->AnimationId());
}

bool Archer::IsReloading() { return hasReleased && IsAttacking(false); }

// Needs both tests: a stun clears track 1 without touching hasReleased, so the flag alone could
// still report a draw.
bool Archer::IsDrawingBowBack() { return !hasReleased && IsAttacking(false); }

bool Archer::IsAimed() const { return std::fabs(targetAim - currentAim) < AIMED_TOLERANCE; }

// Stores the angle relative to the facing, so Aim(-20) while facing -1 gives a targetAim of 20,
// upward. The facing at the time of the call decides; turning later does not convert the stored
// value.
void Archer::Aim(float angle) { targetAim = directionFacing == 1.0f ? angle : -angle; }

const engine::AnimationName& Archer::RandomAttack() const {
    // The list must not be empty. Attack checks that before it draws, and UnDrawBow gets this far
    // only while an attack from the list is playing.
    return attackAnimations[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(attackAnimations.size())))];
}

void Archer::ClearBowTrack() {
    engine::SkeletonAnimation* animation = skeletonAnimation.Get();
    if (animation && animation->State()) animation->State()->ClearTrack(1);
}

engine::TrackEntry* Archer::PlayBowFrom(const engine::AnimationName& animation, float time, float timeScale) {
    // Cleared first: no crossfade from the frozen first frame the draw track holds.
    ClearBowTrack();
    engine::TrackEntry* entry = PlayAnimation(animation, false, timeScale, 1, false);
    if (!entry) return nullptr;
    entry->SetTrackTime(time);
    // Queued behind the attack, so track 1 leaves the attack by itself and IsAttacking turns
    // false, which lets the next Attack begin.
    PlayAnimation(HOLD_ANIMATION, true, 1.0f, 1, true);
    return entry;
}

void Archer::Attack() {
    if (IsAttacking(false) || IsStunned() || IsDead() || attackAnimations.empty()) return;
    SoundManager::PlayRandomSound("DrawBow", Owner().GetTransform().Position(), 1.0f, true, 200,
                                  SoundManager::MIXER_GROUP::DUCK2);
    hasReleased = false;
    hasShot = false;
    // Picked once and stored, as PoseBow, ReleaseAttack and UnDrawBow use it too; a new pick in
    // each would make the bow jump between different attacks.
    drawAnimation = RandomAttack();
    drawPower = 0.0f;
    ClearBowTrack();
    // Frozen at its first frame: only the draw power moves the bow.
    if (engine::TrackEntry* entry = PlayAnimation(drawAnimation, false, 1.0f, 1, false)) entry->timeScale = 0.0f;
}

void Archer::ReleaseAttack() {
    if (hasReleased) return;
    if (drawPower < MIN_RELEASE_POWER) {
        UnDrawBow();
        return;
    }
    SoundManager::PlayRandomSound("ShootBow", Owner().GetTransform().Position(), 1.0f, true, 200,
                                  SoundManager::MIXER_GROUP::DUCK2);
    const bool quickRelease =
        UserInterface::Selected() == this && GetCurrentSkin().hasUserControlledSpeedAndAttackSpeed;
    const engine::AnimationName& release = drawAnimation.empty() ? RandomAttack() : drawAnimation;
    PlayBowFrom(release, RELEASE_TIME, quickRelease ? USER_RELEASE_SPEED : 1.0f);
    timeReleased = Now();
    // hasShot stays false here, so the Hit event of the playing animation can still launch the
    // arrow. drawPower is kept as well, since SpawnArrow passes it on.
    hasReleased = true;
    // Fixed at the release, so turning before Hit does not turn the arrow around.
    directionToShootArrow = directionFacing;
}

void Archer::UnDrawBow() {
    // A released arrow that has not left yet can still be called back. After a cancel or a shot
    // both flags are true, so calling this every step does not restart the animation.
    if (!IsAttacking(false) || (hasReleased && hasShot)) return;
    const engine::AnimationName& relax = drawAnimation.empty() ? RandomAttack() : drawAnimation;
    PlayBowFrom(relax, CANCEL_TIME, 1.0f);
    hasReleased = true;
    // Marks the shot as spent, so a Hit event during the relaxing makes no arrow.
    hasShot = true;
    drawPower = 0.0f;
}

void Archer::Draw(float power, float slowFactor, float fastFactor) {
    if (!IsAttacking(false)) {
        Attack();
        return;
    }
    if (hasReleased) return; // the follow-through
    // Closes a share of the gap per call, not per second. Toward 1 with factors 0.06 and 0.2 the
    // power goes 0.06, 0.116 and on, passes 0.5 on the 12th call and 0.99 on the 30th, not
    // counting the call that only starts the attack.
    drawPower = Lerp(drawPower, power, drawPower < HALF_DRAW ? slowFactor : fastFactor);
}

void Archer::DrawBowGradually(float power) { Draw(power, SLOW_DRAW, FAST_DRAW); }

void Archer::DrawBow(float power) { Draw(power, FAST_DRAW, FAST_DRAW); }

void Archer::UpdateDrawBack() {
    // The draw lies over the tracks' pose through the pose step's own listener
    // (PoseBow), built when something reads or draws the figure: posing it here
    // every frame was work the next change of aim threw away.
    if (engine::SkeletonAnimation* animation = skeletonAnimation.Get()) animation->InvalidatePose();
}

void Archer::UpdateAim() {
    if (IsStunned()) {
        ClearBowTrack();
        return;
    }
    const engine::TrackEntry* bow = CurrentEntry(1);
    // Early in a follow-through the aim stays where it was at the release.
    if (!hasReleased || (bow && bow->AnimationId() == HOLD_ANIMATION))
        currentAim = Lerp(currentAim, targetAim, AIM_EASE);
    // While drawing or holding, this easing comes on top of the one above: a gap of 20 degrees
    // shrinks to 18 and then to 17.1 in one call. In a follow-through it works alone, and a Hit
    // within the first 0.5 s finds the aim of the release.
    if (Now() - timeReleased > AIM_FREEZE_AFTER_RELEASE) currentAim = Lerp(currentAim, targetAim, AIM_EASE_AFTER_RELEASE);
    // The bow is posed by the skeleton's own pose step, only when someone reads or draws it.
    if (engine::SkeletonAnimation* animation = skeletonAnimation.Get()) animation->InvalidatePose();
}

void Archer::PoseBow() {
    engine::Skeleton* skeleton = GetSkeleton();
    if (!skeleton) return;
    if (IsDrawingBowBack() && !drawAnimation.empty()) {
        // The power selects the moment of the animation to show: 0.5 gives 0.5 * 0.46 = 0.23 s.
        if (const engine::Animation* draw = skeleton->FindAnimation(drawAnimation))
            draw->Apply(*skeleton, drawPower * FULL_DRAW_POSE_TIME, false, 1.0f);
    }
    // Set last, so that a rotation the draw animation gives this bone cannot replace the aim.
    if (engine::Bone* aim = skeleton->FindBone(AIM_BONE)) aim->rotation = currentAim;
}

// --- The arrow ---

void Archer::Hit() {
    // Accepts only the first event after a release; one that comes before the release or repeats
    // is dropped. The shot is spent even if SpawnArrow finds no effect.
    if (!hasReleased || hasShot) return;
    hasShot = true;
    SpawnArrow();
}

int32_t Archer::GetAttackDamage() {
    const bool userSide = team && Game::instance && Game::instance->friendlyTeam.get() == team;
    if (!userSide)
        return static_cast<int32_t>(std::floor(isCastleArcher ? static_cast<float>(castleArcherAttackDamage)
                                                              : attackDamage));
    const float base = isCastleArcher ? static_cast<float>(castleArcherAttackDamage) : attackDamage;
    const float percentage = isCastleArcher ? castleArcherUpgradePercentagePerLevel
                                            : archerDamageUpgradePercentagePerLevel;
    const std::string& upgrade = isCastleArcher ? CampaignData::U_CASTLE_ARCHER : CampaignData::U_VEVOZAVA_ARROW;
    const float level = static_cast<float>(ArmoryLevel(upgrade));
    // Rounded down before the avatar bonus and to the nearest whole number after it: base 10, 0.3
    // per level and level 2 give 16, and 16 * 1.4 = 22.4 becomes 22.
    float damage = std::floor(base + base * percentage * level);
    if (UserInterface::Selected() == this && CampaignData::IsInTournamentMode() &&
        TournamentData::GetAvatarType() == TournamentData::AvatarType::VEVOZAVA)
        damage *= TOURNAMENT_AVATAR_DAMAGE;
    return static_cast<int32_t>(std::lround(damage));
}

void Archer::SpawnArrow() {
    engine::GameObject* object = AssetCache::GetEffect(ARROW_EFFECT);
    if (!object) return; // the cache logged it
    Arrow* arrow = object->GetComponent<Arrow>();
    if (!arrow) {
        engine::Log::Warning("Archer: effect \"", ARROW_EFFECT, "\" has no Arrow");
        object->SetActive(false);
        return;
    }
    engine::GameObject& self = Owner();
    const engine::Vec3 at = self.GetTransform().Position();
    arrow->damage = static_cast<float>(GetAttackDamage());
    arrow->team = team;
    arrow->launchY = at.y;
    if (isCastleArcher) arrow->AttachFlame();

    engine::Vec2 hand{0, 0};
    float figureScale = 1.0f;
    if (engine::Skeleton* skeleton = GetSkeleton()) skeleton->BoneWorldPosition(HAND_BONE, hand);
    if (engine::SkeletonAnimation* animation = skeletonAnimation.Get())
        figureScale = animation->Owner().GetTransform().LocalScale().x;
    const float ownSign = Sign(self.GetTransform().LocalScale().x);
    const engine::Vec3 launch{at.x + hand.x * figureScale * ownSign, at.y + hand.y * figureScale, at.z};
    object->GetTransform().SetPosition(launch);
    if (engine::Rigidbody2D* body = object->GetComponent<engine::Rigidbody2D>()) body->SetPosition({launch.x, launch.y});

    constexpr float DEGREES_TO_RADIANS = 3.14159265f / 180.0f;
    // The scatter is a share of the aim, so a level shot has none. An aim of 30 degrees ends
    // between 27 and 33 as the random value goes from 0 to 1.
    const float angle = currentAim * (1.0f - SCATTER / 2.0f + SCATTER * engine::Random::Value()) * DEGREES_TO_RADIANS;
    // The cosine takes the sign of the facing at the release and the sine does not, because
    // currentAim is positive upward on both sides.
    arrow->Init({directionToShootArrow * std::cos(angle), std::sin(angle)}, drawPower, this);
    if (UserInterface::Selected() == this) ArcherControls::TrackProjectile(*object);
    if (team) team->lastProjectileLaunchTime = Now();
}

// --- Looks ---

void Archer::SetSlotsFromCampaignData(engine::SkeletonAnimation* s) {
    // Wall archers take their looks from their own upgrade and return early, so the worn skin does
    // not affect them.
    if (isCastleArcher) {
        const int32_t level = ArmoryLevel(CampaignData::U_CASTLE_ARCHER);
        if (const std::string* helmet = LookAt(castleArcherHelmentUpgrades, level)) SetSlot(s, SLOT_HELMET, *helmet);
        if (const std::string* quiver = LookAt(castleArcherQuiverUpgrades, level)) SetSlot(s, SLOT_QUIVER, *quiver);
        return;
    }
    const Skin& worn = SkinData::GetCurrentSkin(type);
    const int32_t level = ArmoryLevel(CampaignData::U_VEVOZAVA_ARROW);
    if (const auto quiver = SkinData::GetAttachment(Skin::SkinableUnit::ARCHER, worn.name, SLOT_QUIVER, level))
        SetSlot(s, SLOT_QUIVER, *quiver);
}

void Archer::SetSlotsForSkinSelect(engine::SkeletonGraphic* s, const Skin& skin, int32_t level) {
    if (const auto quiver = SkinData::GetAttachment(Skin::SkinableUnit::ARCHER, skin.name, SLOT_QUIVER, std::max(level, 0)))
        SetSlot(s, SLOT_QUIVER, *quiver);
}

void Archer::Register(engine::TypeRegistry& registry) {
    registry.Add<Archer>("Archer")
        .Base<Unit>()
        .Field("currentAim", &Archer::currentAim, "bow aim now, degrees upward")
        .Field("targetAim", &Archer::targetAim)
        .Field("hasReleased", &Archer::hasReleased)
        .Field("hasShot", &Archer::hasShot)
        .Field("drawPower", &Archer::drawPower)
        .Field("timeReleased", &Archer::timeReleased)
        .Field("walkPower", &Archer::walkPower, "largest run force per axis while drawn")
        .Field("isCastleArcher", &Archer::isCastleArcher)
        .Field("isCastleArcherActivated", &Archer::isCastleArcherActivated)
        .Field("castleArcherAttackDamage", &Archer::castleArcherAttackDamage, "base damage of a wall archer's arrow")
        .Field("castleArcherUpgradePercentagePerLevel", &Archer::castleArcherUpgradePercentagePerLevel,
               "wall archer damage added per \"castle_archer\" level, fraction")
        .Field("archerDamageUpgradePercentagePerLevel", &Archer::archerDamageUpgradePercentagePerLevel,
               "field archer damage added per \"vevozava_arrow\" level, fraction")
        .Field("range", &Archer::range, "field archer's shooting range")
        .Field("directionToShootArrow", &Archer::directionToShootArrow)
        .Field("castleArcherRange", &Archer::castleArcherRange, "wall archer's shooting range")
        .Field("castleArcherQuiverUpgrades", &Archer::castleArcherQuiverUpgrades, "quiver per \"castle_archer\" level")
        .Field("castleArcherHelmentUpgrades", &Archer::castleArcherHelmentUpgrades,
               "helmet per \"castle_archer\" level");
}

} // namespace game
