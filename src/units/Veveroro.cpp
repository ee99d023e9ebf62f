/*
 * Drives the mage's two casts, its minion list and its movement drag. A cast only starts an
 * animation and its cooldown; the effect comes later, when Hit sees which animation is on track 0
 * and calls StunOpponents or SpawnMinion. IsAttacking reads the same track, which keeps one cast
 * from starting over the other until most of it has played. Init restores the template values
 * before each new life, and FrameStep prunes the minion list that the summon cap is measured
 * against.
 */
#include "units/Veveroro.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "interface/UserInterface.h"
#include "progress/CampaignData.h"
#include "progress/SkinData.h"
#include "progress/TournamentData.h"
#include "units/Barricade.h"
#include "units/ExplosionScorch.h"
#include "units/Minion.h"
#include "units/VeveroroAi.h"

namespace game {

namespace {

constexpr float ATTACK_END_SHARE = 0.8f;
constexpr float CAST_END_SHARE = 0.9f;
constexpr float FALL_SLIDE_SECONDS = 0.8f;
constexpr float FALL_LANDING_DRAG = 4.0f;
constexpr float RUN_COMMAND_WINDOW = 0.1f;
constexpr float STOPPING_WINDOW = 1.0f;
// The blast's push: attackPushPower x 2 x (2 + 2.5 r).
constexpr float PUSH_FACTOR = 2.0f;
constexpr float PUSH_BASE = 2.0f;
constexpr float PUSH_RANDOM = 2.5f;
constexpr float STUN_SOUND_VOLUME = 1.0f;
constexpr float SUMMON_SOUND_VOLUME = 0.6f;
constexpr float SPAWN_SOUND_VOLUME = 0.5f;
constexpr int32_t CAST_SOUND_PRIORITY = 200;
constexpr int32_t HARD = 1;

float Now() { return static_cast<float>(engine::Time::time()); }
// Zero counts as positive, so the result is always a usable direction.
float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

engine::Vec3 PositionOf(const Unit& unit) { return unit.Owner().GetTransform().Position(); }

// Share is a fraction of the animation's end time: with an end of 1.5 and a share of 0.8 this
// holds until 1.2.
bool Before(const engine::TrackEntry& entry, float share) { return entry.AnimationTime() < share * entry.animationEnd; }

bool IsUserSide(const Team* team) { return team && Game::instance && Game::instance->friendlyTeam.get() == team; }

// Asks the mage's own team for its selection, whereas Attack asks the user interface.
bool IsSideSelected(const Unit& unit) { return unit.team && unit.team->UnitSelected() == &unit; }

} // namespace

Veveroro::Veveroro() {
    type = prefabType = Type::VEVERORO;
    unitsToDamage.reserve(8);
    minions.reserve(8);
}

bool Veveroro::HasVeveroroAvatar() const {
    return IsUserSide(team) && CampaignData::IsInTournamentMode() &&
           TournamentData::GetAvatarType() == TournamentData::AvatarType::VEVERORO;
}

void Veveroro::Init(Team* newTeam) {
    // The first Init saves the template values and later ones put them back. Without this the
    // avatar's doubling would pile up over pooled lives: 100 would become 200, then 400.
    if (!hasInited) {
        originalStunDuration = stunDuration;
        originalMaxHealth = maxHealth;
    } else {
        stunDuration = originalStunDuration;
        maxHealth = originalMaxHealth;
    }
    // A new life counts only the minions it summons itself.
    minions.clear();

    Unit::Init(newTeam);

    if (HasVeveroroAvatar()) {
        // Done after the base Init, and health is set as well, because raising the maximum alone
        // would leave the mage partly hurt.
        maxHealth *= 2.0f;
        health = maxHealth;
    }
    RenewAi<VeveroroAi>();

    // With the defaults, summon level 2 gives the user 2 + 1 x 2 = 4. The computer gets 4 from
    // HARD upward and 3 below it.
    if (IsUserSide(newTeam))
        maxMinions = MIN_SPAWNED_MINIONS + extraMinionPerUpgradeLevel * ArmoryLevel(CampaignData::U_VEVERORO_SUMMON);
    else
        maxMinions = CampaignData::difficulty >= HARD ? MAX_SPAWNED_MINIONS : MAX_SPAWNED_MINIONS - 1;
}

void Veveroro::FrameStep() {
    Unit::FrameStep();
    UpdateMinions();
}

void Veveroro::UpdateMinions() {
    // A minion object may come to serve another summoner while this list still holds its handle,
    // so the summoner is compared too. A live unit that is not a Minion stays in the list.
    std::erase_if(minions, [this](const engine::Handle<Unit>& handle) {
        const Unit* minion = handle.Get();
        if (!minion || minion->IsDead()) return true;
        const auto* own = dynamic_cast<const Minion*>(minion);
        return own && own->summoner.Get() != this;
    });
}

// Repeats the tests of UpdateMinions instead of returning the list's size, so a minion that died
// since the last frame no longer takes up a place under the cap.
int32_t Veveroro::LiveMinionCount() const {
    int32_t count = 0;
    for (const engine::Handle<Unit>& handle : minions) {
        const Unit* minion = handle.Get();
        if (!minion || minion->IsDead()) continue;
        const auto* own = dynamic_cast<const Minion*>(minion);
        if (own && own->summoner.Get() != this) continue;
        ++count;
    }
    return count;
}

void Veveroro::UpdateDrag() {
    engine::Rigidbody2D* body = rigidbody2d.Get();
    if (!body) return;
    const float sinceRun = Now() - lastRunCommand;
    float drag;
    // The order sets the priority: falling beats stunned, which beats standing, blocking and
    // running. A falling mage slides freely for the first 0.8 seconds of the animation, then
    // brakes with drag 4; with no track entry it brakes at once.
    if (IsFalling()) {
        const engine::TrackEntry* fall = CurrentEntry(0);
        drag = fall && fall->AnimationTime() < FALL_SLIDE_SECONDS ? 0.0f : FALL_LANDING_DRAG;
    } else if (IsStunned()) {
        drag = runningDrag;
    } else if (sinceRun >= RUN_COMMAND_WINDOW) {
        // Counted from the last run command: under 0.1 seconds the mage is still running, up to 1
        // second it is stopping, and after that the static drag holds it. At 0.5 seconds
        // stoppingDrag applies, at 1.2 staticDrag.
        drag = sinceRun > STOPPING_WINDOW ? staticDrag : stoppingDrag;
    } else if (IsBlocking() && blockingDrag != 0.0f) {
        // A blocking drag of zero means none is set, and the running drag below is used instead.
        drag = blockingDrag;
    } else {
        drag = runningDrag * (IsSideSelected(*this) ? userControlledDragMultiplier : 1.0f);
    }
    body->SetLinearDrag(drag);
}

bool Veveroro::CanAttack() { return !IsDead() && !IsAttacking(false) && !IsStunned() && !IsBeingReaped(); }

void Veveroro::Attack() {
    // The same tests as in CastStun, made here first so that a refused attack does not turn the
    // mage around.
    if (!CanAttack() || Now() - lastStunCast <= static_cast<float>(STUN_COOLDOWN)) return;
    CastStun();
    // A mage selected by the user keeps its facing, so the AI's target does not override the
    // user's choice of direction.
    if (ai && ai->target && UserInterface::Selected() != this)
        directionFacing = Sign(PositionOf(*ai->target).x - PositionOf(*this).x);
}

void Veveroro::CastStun() {
    // Tested before PlayAnimation, since once the stun plays IsAttacking makes CanAttack false.
    // More than 6 seconds must have passed; the cooldown runs from the cast, not from the blast.
    if (Now() - lastStunCast <= static_cast<float>(STUN_COOLDOWN) || !CanAttack()) return;
    PlayAnimation(stunAnimation, false, 1.0f, 0, false);
    lastStunCast = Now();
}

void Veveroro::Hit() {
    const engine::TrackEntry* entry = CurrentEntry(0);
    if (!entry) return;
    const engine::AnimationName& playing = entry->AnimationId();
    // An unset animation name is ruled out first, so that it cannot match by being empty. If track
    // 0 holds neither cast, Hit does nothing.
    if (!stunAnimation.empty() && playing == stunAnimation) {
        StunOpponents();
    } else if (!summonAnimation.empty() && playing == summonAnimation) {
        SpawnMinion();
        // The second minion is built without another look at the cap, which was only tested when
        // the cast began.
        if (HasVeveroroAvatar()) SpawnMinion();
    }
}

float Veveroro::StunDamageAmount() {
    const auto level = static_cast<float>(ArmoryLevel(CampaignData::U_VEVERORO_STUN));
    // Linear in the level, not compounded: with the defaults level 3 gives 10 + 10 x 0.2 x 3 = 16.
    return stunDamage + stunDamage * stunUpgradePercentagePerLevel * level;
}

// Works in two passes: targets are gathered, pushed and stunned first, and damaged afterwards, so
// Damage never runs while the enemy's unit list or the barricade list is being walked.
void Veveroro::StunOpponents() {
    unitsToDamage.clear();
    const engine::Vec3 at = PositionOf(*this);
    SoundManager::PlayRandomSound("Stun", at, STUN_SOUND_VOLUME, false, CAST_SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::DUCK2);

    const float midY = (Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2.0f;
    // This point places only the visual effects, at mid-height of the battlefield. Who is hit is
    // measured from the mage itself.
    const engine::Vec3 blast{at.x + BLAST_DISTANCE * directionFacing, midY, midY};
    if (engine::GameObject* effect = AssetCache::GetEffect(STUN_EFFECT)) effect->GetTransform().SetPosition(blast);
    if (engine::GameObject* effect = AssetCache::GetEffect(SCORCH_EFFECT)) {
        if (ExplosionScorch* scorch = effect->GetComponentInChildren<ExplosionScorch>(true))
            scorch->Owner().GetTransform().SetPosition(blast);
        else
            effect->SetActive(false); // a scorch without its mark is of no use: back to the pool
    }

    const auto inReachAhead = [&](const Unit& other) {
        const engine::Vec3 p = PositionOf(other);
        const float dx = p.x - at.x, dy = p.y - at.y, dz = p.z - at.z;
        // Reach is the full three-dimensional distance, strictly below attackRange, and the target
        // must lie on the side the mage faces. A target at the same x counts as being on the
        // positive side.
        return std::sqrt(dx * dx + dy * dy + dz * dz) < attackRange && Sign(dx) == directionFacing;
    };

    if (team && team->enemyTeam) {
        int32_t taken = 0;
        for (Unit* enemy : team->enemyTeam->units) {
            // The limit takes the first three in list order, not the nearest three; units out of
            // reach do not use up a place.
            if (taken >= STUN_TARGET_LIMIT) break;
            if (!enemy || !inReachAhead(*enemy)) continue;
            // A falling enemy is spared the push but is still stunned, damaged and counted.
            if (!enemy->IsFalling())
                if (engine::Rigidbody2D* body = enemy->rigidbody2d.Get()) {
                    const float r = engine::Random::Value();
                    // The sign pushes the enemy away from the mage. With r = 0 the force is 4
                    // times attackPushPower, with r = 0.4 it is 2 x (2 + 1) = 6 times.
                    const float push = attackPushPower * PUSH_FACTOR * (PUSH_BASE + PUSH_RANDOM * r) *
                                       Sign(PositionOf(*enemy).x - at.x);
                    body->AddForce({push, 0.0f});
                }
            enemy->Stun(stunDuration, true);
            unitsToDamage.push_back(enemy);
            ++taken;
        }
    }
    // Barricades are added after the limited loop, so they never displace an enemy; they get
    // damage but no push or stun.
    if (Game::instance)
        for (Barricade* barricade : Game::instance->barricades)
            if (barricade && inReachAhead(*barricade)) unitsToDamage.push_back(barricade);

    const float amount = StunDamageAmount();
    // The damage step multiplies the blow of a side's selected unit by its factor, but
    // not a blow on a barricade: the factor is given here only where it would be missed.
    const float barricadeFactor = IsSideSelected(*this) ? userControlledDamageMultiplier : 1.0f;
    const float ownDirection = team ? Sign(static_cast<float>(team->direction)) : 1.0f;
    for (Unit* target : unitsToDamage) {
        float direction = ownDirection;
        // The blow points away from the mage when the target has a body. Without one the target's
        // team direction is used, and without a team the mage's own side's direction.
        if (const engine::Rigidbody2D* body = target->rigidbody2d.Get()) direction = Sign(body->Position().x - at.x);
        else if (target->team) direction = Sign(static_cast<float>(target->team->direction));
        const float dealt = target->type == Type::BARRICADE ? amount * barricadeFactor : amount;
        target->Damage(dealt, direction, this, false, true, DAMAGE_TYPE::NORMAL);
    }
    // These are raw pointers, so none is kept past the blast, when the units may go away.
    unitsToDamage.clear();
}

bool Veveroro::CanSummon() { return LiveMinionCount() < maxMinions && !IsAttacking(false); }

float Veveroro::SummonCooldownSeconds() const {
    // Worked out at each call, so selecting the mage shortens a wait already running: 5 x 0.8 = 4
    // seconds. At 4.5 seconds after a cast a selected mage is ready and an unselected one is not.
    return static_cast<float>(SUMMON_COOLDOWN) * (IsSideSelected(*this) ? userControlledCooldownMultiplier : 1.0f);
}

void Veveroro::CastSummon() {
    // CanSummon counts the minions now; SpawnMinion does not check again when the animation
    // reaches its hit.
    if (Now() - lastSummonCast <= SummonCooldownSeconds() || !CanSummon()) return;
    SoundManager::PlayRandomSound("SummonMinion", PositionOf(*this), SUMMON_SOUND_VOLUME, true, CAST_SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::DUCK2);
    PlayAnimation(summonAnimation, false, 1.0f, 0, false);
    lastSummonCast = Now();
}

void Veveroro::SpawnMinion() {
    if (!team) return;
    engine::GameObject* effect = AssetCache::GetEffect(SPAWN_EFFECT);
    Unit* minion = team->BuildUnit(Type::MINION, true);
    if (!minion) {
        // The effect was fetched before the unit was built, so it must be switched off when no
        // minion comes.
        if (effect) effect->SetActive(false);
        return;
    }
    const engine::Vec3 at = PositionOf(*this);
    // The step ahead follows the team's direction, not the way the mage happens to face.
    minion->SetPosition({at.x + static_cast<float>(team->direction), at.y, at.z});
    if (effect) {
        // Read after the minion was moved, so the effect lands on its new place; the collider's
        // centre is preferred over the object's origin.
        engine::Vec3 place = PositionOf(*minion);
        if (const engine::Collider* collider = minion->collider2d.Get()) {
            const engine::Bounds bounds = collider->GetBounds();
            place.x = bounds.center.x;
            place.y = bounds.center.y;
        }
        const engine::Renderer* renderer = skeletonRenderer.Get();
        // Depth comes from the mage's skeleton renderer, or the mage itself without one, less 1.
        place.z = (renderer ? renderer->Owner().GetTransform().Position().z : at.z) - 1.0f;
        effect->GetTransform().SetPosition(place);
    }
    // Needed for the count: a Minion whose summoner is not this mage is left out of
    // LiveMinionCount and dropped by the next UpdateMinions.
    if (auto* own = dynamic_cast<Minion*>(minion)) own->summoner = this;
    minions.emplace_back(minion);
    SoundManager::PlayRandomSound("SpawnMinion", at, SPAWN_SOUND_VOLUME, true, CAST_SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::DUCK2);
}

float Veveroro::StunCooldown() const {
    // Three seconds after a cast this is 0.5; past six it stays at 1.
    return std::clamp((Now() - lastStunCast) / static_cast<float>(STUN_COOLDOWN), 0.0f, 1.0f);
}

float Veveroro::SummonCooldown() const {
    // Uses the same length as CastSummon, so the share jumps when the selection changes: 2 seconds
    // after a cast it is 0.4 unselected and 0.5 selected.
    return std::clamp((Now() - lastSummonCast) / SummonCooldownSeconds(), 0.0f, 1.0f);
}

bool Veveroro::IsAttacking(bool /*checkIfCloseToFinishing*/) {
    const engine::TrackEntry* entry = CurrentEntry(0);
    if (!entry) return false;
    const engine::AnimationName& playing = entry->AnimationId();
    // The tail of an animation no longer counts as attacking: a blow frees the mage at 80 percent,
    // either cast at 90, so a new action can start before the old animation has ended. The
    // argument makes no difference here.
    if (Contains(attackAnimations, playing) && Before(*entry, ATTACK_END_SHARE)) return true;
    if (!stunAnimation.empty() && playing == stunAnimation && Before(*entry, CAST_END_SHARE)) return true;
    return !summonAnimation.empty() && playing == summonAnimation && Before(*entry, CAST_END_SHARE);
}

void Veveroro::SetSlotsFromCampaignData(engine::SkeletonAnimation* s) {
    const Skin& skin = GetCurrentSkin();
    SetSkinSlotByUpgrade(s, Skin::SkinableUnit::VEVERORO, skin, SLOT_HELMET, CampaignData::U_VEVERORO_SUMMON);
    SetSkinSlotByUpgrade(s, Skin::SkinableUnit::VEVERORO, skin, SLOT_WEAPON, CampaignData::U_VEVERORO_STUN);
}

void Veveroro::SetSlotsForSkinSelect(engine::SkeletonGraphic* s, const Skin& skin, int32_t level) {
    // Skin and level come from the caller, not from the current skin and armory levels, and one
    // level serves both slots.
    SetSkinSlotsAtLevel(s, Skin::SkinableUnit::VEVERORO, skin, level, {&SLOT_HELMET, &SLOT_WEAPON});
}

void Veveroro::Register(engine::TypeRegistry& registry) {
    registry.Add<Veveroro>("Veveroro")
        .Base<Unit>()
        .Field("stunAnimation", &Veveroro::stunAnimation, "the stun blast; its \"Hit\" event sets it off")
        .Field("summonAnimation", &Veveroro::summonAnimation, "the summoning; its \"Hit\" event brings the minion")
        .Field("stunDuration", &Veveroro::stunDuration, "seconds an enemy stays stunned")
        .Field("stunDamage", &Veveroro::stunDamage, "base damage of the blast")
        .Field("lastStunCast", &Veveroro::lastStunCast)
        .Field("lastSummonCast", &Veveroro::lastSummonCast)
        .Field("stunUpgradePercentagePerLevel", &Veveroro::stunUpgradePercentagePerLevel,
               "share of the stun damage added per level of the stun upgrade")
        .Field("extraMinionPerUpgradeLevel", &Veveroro::extraMinionPerUpgradeLevel,
               "minions added to the cap per level of the summon upgrade")
        .Field("maxMinions", &Veveroro::maxMinions)
        .Field("userControlledDragMultiplier", &Veveroro::userControlledDragMultiplier,
               "factor on the running drag of the side's selected mage")
        .Field("userControlledCooldownMultiplier", &Veveroro::userControlledCooldownMultiplier,
               "factor on the summon cooldown of the side's selected mage");
}

} // namespace game
