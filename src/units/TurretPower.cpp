/*
 * Runs the statue turret from cast to end. Start heals the statue and calls FindTurret, which
 * picks the statue's own turret or a borrowed effect. FrameStep then keeps that object visible and
 * hands a laser beam its target, damage and origin whenever the shot interval and range allow.
 * OnDestroy hides the turret again. The statue and turret are held as handles and looked up anew
 * at each use, so each use has to cope with null.
 */
#include "units/TurretPower.h"

#include <cmath>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/anim/Animator.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "units/LazerBeam.h"

namespace game {

namespace {

constexpr const char* LAZER_BEAM = "LazerBeam";
constexpr const char* BORROWED_TURRET = "StatueTurret";
constexpr const char* FIRE_TRIGGER = "Fire";
constexpr int32_t SOUND_PRIORITY = 1;
/// The computer casts when the enemy's army is this close to its statue.
constexpr float AI_CAST_DISTANCE = 10.0f;

float Now() { return static_cast<float>(engine::Time::time()); }

float Distance(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

TurretPower::TurretPower() { item = ShopData::Item::STATUE_TURRET; }

void TurretPower::Start() {
    Spell::Start();
    SoundManager::PlayRandomSound("StatueTurret", SoundManager::CameraPosition(), 1.0f, false, SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::UI);
    if (!team || !team->statue) return;
    statue = team->statue;
    Statue& stone = *team->statue;
    // Capped at the maximum: with the default increase, a statue at 4500 of 5000 ends at 5000, not
    // 5500.
    stone.health = std::fmin(stone.health + healthIncrease, stone.maxHealth);
    stone.lastHealthChange = Now();
    FindTurret();
}

void TurretPower::FindTurret() {
    Statue* stone = statue.Get();
    if (!stone) return;
    // The statue's own turret wins; the pooled one is fetched only when there is no tower
    // animator.
    if (engine::Animator* own = stone->towerPowerAnimator.Get()) {
        turret = &own->Owner();
        return;
    }
    engine::GameObject* borrowed = AssetCache::DidInit() ? AssetCache::GetEffect(BORROWED_TURRET) : nullptr;
    if (!borrowed) return;
    engine::Vec3 top = stone->Owner().GetTransform().Position();
    // The first renderer that exists decides the top and the loop stops there. With neither, the
    // turret stays at the statue's own position.
    for (const engine::Renderer* renderer : {stone->renderer.Get(), stone->skeletonRenderer.Get()})
        if (renderer) {
            const engine::Bounds bounds = renderer->GetBounds();
            // Half the height above the centre is the upper edge: centre y 2 and height 6 give 5.
            // The statue's z is kept.
            top = {bounds.center.x, bounds.center.y + bounds.size.y * 0.5f, top.z};
            break;
        }
    borrowed->GetTransform().SetPosition(top);
    // The layer comes from the statue's y, not the turret's raised one, less 0.01 so that the two
    // values differ.
    Game::SetRenderLayer(*borrowed, stone->Owner().GetTransform().Position().y - 0.01f);
    turret = borrowed;
}

float TurretPower::BeamDamagePerSecond() const {
    const bool computer = Game::instance && team && Game::instance->enemyTeam.get() == team;
    // With the defaults the user's beam deals 100 and the computer's 100 x 0.6 = 60; any fraction
    // is cut off, not rounded.
    return std::trunc(computer ? turretAttackDamage * COMPUTER_DAMAGE_FACTOR : turretAttackDamage);
}

void TurretPower::FrameStep() {
    Spell::FrameStep();
    if (!Game::instance || !team) return;
    engine::GameObject* shown = turret.Get();
    // Checked each frame, so a turret that was switched off elsewhere comes back while the power
    // lasts.
    if (shown && !shown->ActiveSelf()) shown->SetActive(true);

    const float now = Now();
    // The wait must be exceeded, not just reached. lastShootTime starts at 0, so a power cast
    // later than that interval into game time can fire on its first frame.
    if (now - lastShootTime <= turretAttackSpeed) return;
    const Team* enemy = team->enemyTeam;
    Unit* front = enemy ? enemy->mostForwardUnit : nullptr;
    const Statue* stone = statue.Get();
    if (!front || !stone) return;
    // A target at exactly attackRange is out of reach. Returning here leaves lastShootTime alone,
    // so the shot stays due and goes off as soon as a target comes close enough.
    if (Distance(front->Owner().GetTransform().Position(), stone->Owner().GetTransform().Position()) >= attackRange)
        return;

    engine::Animator* animator = shown ? shown->GetComponentInChildren<engine::Animator>(true) : nullptr;
    if (animator) animator->SetTrigger(FIRE_TRIGGER);
    if (engine::GameObject* effect = AssetCache::DidInit() ? AssetCache::GetEffect(LAZER_BEAM) : nullptr) {
        if (LazerBeam* beam = effect->GetComponent<LazerBeam>()) {
            // The beam starts at the turret when there is one; without it, Init is called with no
            // origin and the shot is still fired.
            if (shown) beam->Init(front, BeamDamagePerSecond(), team, shown->GetTransform().Position());
            else beam->Init(front, BeamDamagePerSecond(), team);
        } else {
            engine::Log::Warning("The effect \"", LAZER_BEAM, "\" has no LazerBeam");
            effect->SetActive(false);
        }
    }
    // The interval restarts even if no beam could be fetched, so a missing effect is asked for
    // once per interval rather than every frame.
    lastShootTime = now;
}

void TurretPower::OnDestroy() {
    Spell::OnDestroy();
    // The turret is left alone once the match or statue is gone.
    if (!Game::instance || !statue) return;
    if (engine::GameObject* shown = turret.Get()) shown->SetActive(false);
}

bool TurretPower::AiShouldCast(Team* side) {
    if (!side || !side->enemyTeam || !side->statue) return false;
    const Team& enemy = *side->enemyTeam;
    if (enemy.stance != Team::Stance::ATTACK) return false;
    const float statueX = side->statue->Owner().GetTransform().Position().x;
    // Only the x distance counts, on either side of the statue: an army averaging x 31 against a
    // statue at x 40 is 9 away and triggers the cast, while exactly 10 does not.
    return std::fabs(enemy.AverageMilitaryPositionX() - statueX) < AI_CAST_DISTANCE;
}

void TurretPower::Register(engine::TypeRegistry& registry) {
    registry.Add<TurretPower>("TurretPower")
        .Base<Spell>()
        .Field("turretAttackSpeed", &TurretPower::turretAttackSpeed, "least seconds between two shots")
        .Field("turretAttackDamage", &TurretPower::turretAttackDamage, "damage per second of a shot's beam")
        .Field("attackRange", &TurretPower::attackRange, "greatest statue-to-target distance for a shot")
        .Field("healthIncrease", &TurretPower::healthIncrease, "health given to the statue when cast");
}

} // namespace game
