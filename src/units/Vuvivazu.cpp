/*
 * Runs a spearman whose shield, single spear and backup sword change how the base unit fights.
 * ThrowSpear only starts an animation; Hit then launches the projectile through SpawnSpear, which
 * empties the hand, shortens the reach and schedules PullOutSword. PhysicsStep later gives the
 * spear back through ReArm, behind the own wall or, for some units, anywhere after a wait. Init
 * has to open each life, because it restores the template values, applies the user's upgrades and
 * clears the throw state. The side's madness spell is looked up at each use and not stored in the
 * unit.
 */
#include "units/Vuvivazu.h"

#include <algorithm>
#include <cmath>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/Slot.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "interface/ArcherControls.h"
#include "interface/UserInterface.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/SkinData.h"
#include "progress/TournamentData.h"
#include "units/Arrow.h"
#include "units/SpearUpgradePicker.h"
#include "units/VuvivazuAi.h"
#include "units/VuvivazuMadness.h"

namespace game {

namespace {

constexpr const char* BLOCK_TEXT = "Block";
constexpr const char* SHIELD_SOUND = "ImpactShield";
constexpr float SHIELD_SOUND_VOLUME = 0.4f;
constexpr int32_t SHIELD_SOUND_PRIORITY = 253;
/// The "Block" popup starts this share of the figure's height above its centre.
/// Index of the model the thrown spear shows, whatever the thrower's level.
constexpr int32_t THROWN_SPEAR_MODEL = 1;
constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

// Keys for ArmoryLevel. Init reads them for the numbers and SetSlotsFromCampaignData for the
// looks, so both follow the same levels.
constexpr const char* U_SPEAR = "vuvivazu_spear";
constexpr const char* U_SHIELD = "vuvivazu_shield";
constexpr const char* U_HELMET = "vuvivazu_helmet";

float Now() { return static_cast<float>(engine::Time::time()); }

// Zero counts as positive, so the result can be used as a mirror factor without ever wiping out a
// coordinate.
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

} // namespace

// --- Life cycle ---

void Vuvivazu::Init(Team* newTeam) {
    // The upgrades below overwrite the fields that hold the template. The raw values are therefore
    // saved once and put back before Unit::Init runs, so the base set-up does not see the upgrades
    // of an earlier life.
    if (!hasCapturedTemplate) {
        originalAttackDamage = attackDamage;
        originalMaxHealth = maxHealth;
        originalVuvivazuBlockChance = vuvivazuBlockChance;
        hasCapturedTemplate = true;
    } else {
        attackDamage = originalAttackDamage;
        maxHealth = originalMaxHealth;
        vuvivazuBlockChance = originalVuvivazuBlockChance;
    }

    Unit::Init(newTeam);

    if (newTeam && Game::instance && Game::instance->friendlyTeam.get() == newTeam) {
        const float spear = static_cast<float>(ArmoryLevel(U_SPEAR));
        const float shield = static_cast<float>(ArmoryLevel(U_SHIELD));
        const float helmet = static_cast<float>(ArmoryLevel(U_HELMET));
        // With a template damage of 24, 0.2 per level and spear level 3 this is floor(24 * 1.6) =
        // floor(38.4) = 38.
        attackDamage = std::floor(originalAttackDamage * (1.0f + spearDamageUpgradePercentagePerLevel * spear));
        // Both shares are taken from the template health and added, not multiplied together: 100
        // health, 0.2 per level, shield 2 and helmet 1 give 100 + 40 + 20 = 160.
        maxHealth = originalMaxHealth + originalMaxHealth * shieldUpgradePercentagePerLevel * shield +
                    originalMaxHealth * helmetUpgradePercentagePerLevel * helmet;
        vuvivazuBlockChance += blockChanceUpgradePercentargePerLevel * shield;
    }

    // Has to follow the upgrades, or the unit would start its life below its raised maximum.
    health = maxHealth;
    // Cleared first, so that a missing skeleton or an empty sword name leaves no attachment from
    // an earlier life.
    swordToAttach = nullptr;
    if (engine::Skeleton* skeleton = GetSkeleton(); skeleton && !sword.empty()) {
        swordToAttach = skeleton->GetAttachment(SLOT_WEAPON, sword);
        if (!swordToAttach)
            engine::Log::Warning("Vuvivazu ", Owner().Name(), ": no attachment \"", sword, "\" in slot \"",
                                 SLOT_WEAPON, "\"; the hand stays empty after a throw");
    }
    hasThrownSpear = false;
    spearToReattach = nullptr;
    attackRangeMultiplier = 1.0f;
    CancelInvoke("PullOutSword"); // a draw left over from the copy's previous life
    RenewAi<VuvivazuAi>(this);
    if (engine::GameObject* glow = madnessEffect.Get()) glow->SetActive(false);
}

void Vuvivazu::Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) {
    Unit::Kill(isHeadShot, dir, isSpearHeadShot);
    // The spell belongs to the side and may outlast this unit, so the glow is put out here without
    // waiting for the spell to end.
    if (engine::GameObject* glow = madnessEffect.Get()) glow->SetActive(false);
}

// --- The physics step ---

void Vuvivazu::PhysicsStep() {
    UpdateMadnessEffect();
    if (IsBehindOwnWall()) {
        if (!hasThrownSpear) {
            Unit::PhysicsStep();
            return;
        }
        // Without a sword, swordToAttach and the emptied hand are both null, so the comparison
        // below holds right after the throw. The time test keeps the spear from coming back at
        // once in that case.
        engine::Skeleton* skeleton = GetSkeleton();
        engine::Slot* hand = skeleton ? skeleton->FindSlot(SLOT_WEAPON) : nullptr;
        // Without a sword the hand stays empty, so the draw's delay is waited out instead.
        const bool swordDrawn = hand && hand->GetAttachment() == swordToAttach &&
                                (swordToAttach || Now() - timeSpearThrown >= PULL_OUT_SWORD_DELAY);
        // With no skeleton or no weapon slot there is no draw to wait for, so the throw state is
        // reset immediately.
        if (swordDrawn || !hand) {
            ReArm();
            Unit::PhysicsStep();
            return;
        }
    }
    // Reached in front of the wall, and also behind it while the sword is still to be drawn. The
    // wait counts from the launch, not from the start of the throw animation.
    if (hasThrownSpear && Now() - timeSpearThrown > RE_ARM_ANYWHERE_AFTER && CanReArmAnywhere()) ReArm();
    Unit::PhysicsStep();
}

// Undoes what SpawnSpear changed. The flag and the reach are restored even without a skeleton,
// otherwise such a unit could never throw again in this life.
void Vuvivazu::ReArm() {
    if (engine::Skeleton* skeleton = GetSkeleton())
        if (engine::Slot* hand = skeleton->FindSlot(SLOT_WEAPON)) hand->SetAttachment(spearToReattach);
    hasThrownSpear = false;
    attackRangeMultiplier = 1.0f;
}

void Vuvivazu::UpdateMadnessEffect() {
    engine::GameObject* glow = madnessEffect.Get();
    if (!glow) return;
    const bool show = team && team->IsSpellActive(ShopData::Item::VUVIVAZU_MADNESS);
    // SetActive runs only on a change, while the render layer below is set again on each step the
    // glow shows.
    if (glow->ActiveSelf() != show) glow->SetActive(show);
    if (show) Game::SetRenderLayer(*glow, &Owner());
}

bool Vuvivazu::IsBehindOwnWall() const {
    if (!team || !team->wall) return false;
    const float d = static_cast<float>(team->direction);
    // Multiplying both sides by the direction lets one comparison serve both teams. With direction
    // -1, a unit at 12 and a wall at 10 give -12 < -10, so the unit is behind its wall.
    return Owner().GetTransform().Position().x * d < team->wall->GetTransform().Position().x * d;
}

bool Vuvivazu::CanReArmAnywhere() const {
    if (prefabType == Type::VUVIVAZU_GOLD) return true;
    return IsOnUserSide() && CampaignData::IsInTournamentMode() &&
           TournamentData::GetAvatarType() == TournamentData::AvatarType::VUVIVAZU;
}

bool Vuvivazu::IsOnUserSide() const {
    return team && Game::instance && Game::instance->friendlyTeam.get() == team;
}

VuvivazuMadness* Vuvivazu::LiveMadness(const Team* side) {
    if (!side) return nullptr;
    // The cast gives null for a missing spell as well as for one of another class, so callers need
    // a single test.
    return dynamic_cast<VuvivazuMadness*>(side->GetSpell(ShopData::Item::VUVIVAZU_MADNESS));
}

// --- Attack and blow ---

void Vuvivazu::Attack() {
    // Tested here too, because after a refused attack the code below would still change the speed
    // of whatever plays on track 0.
    if (!CanAttack()) return;
    Unit::Attack();
    // The madness sets the speed outright, whatever the base chose.
    if (VuvivazuMadness* madness = LiveMadness(team))
        if (engine::TrackEntry* entry = CurrentEntry(0)) entry->timeScale = madness->vuvivazuAttackSpeedIncrease;
}

void Vuvivazu::Hit() {
    // One attack lands one blow or launches one spear; further calls do nothing until the flag is
    // cleared, as ThrowSpear does for a throw.
    if (hasHit) return;
    // The animation on track 0 decides what the call means. The throw has to release before
    // THROW_END_SHARE of its length, since a later call would count as an ordinary blow.
    if (IsThrowingSpear()) {
        SpawnSpear();
    } else {
        float factor = 1.0f;
        // Only a madness of the user's side makes the blows harder.
        if (IsOnUserSide())
            if (VuvivazuMadness* madness = LiveMadness(team)) factor = madness->vuvivazuDamageIncrease;
        HitWithDamage(attackDamage * factor);
    }
    hasHit = true;
}

bool Vuvivazu::IsAttacking(bool /*checkIfCloseToFinishing*/) {
    const engine::TrackEntry* entry = CurrentEntry(0);
    if (!entry) return false;
    const engine::AnimationName& name = entry->AnimationId();
    const float time = entry->AnimationTime();
    // The throw is tested first because it has its own, later limit. For animations one second
    // long, a throw counts until 0.95 s and the other attacks until 0.8 s.
    if (!spearThrowAnimation.empty() && name == spearThrowAnimation) return time < THROW_END_SHARE * entry->animationEnd;
    if (Contains(attackAnimations, name) || Contains(attackAnimationsSecondLine, name) ||
        Contains(attackWhileBlockingAnimations, name))
        return time < ATTACK_END_SHARE * entry->animationEnd;
    return false;
}

// --- The spear ---

bool Vuvivazu::ThrowSpear() {
    // hasThrownSpear stays set until ReArm, so a unit cannot throw again while its spear is out.
    if (!CanAttack() || hasThrownSpear) return false;
    engine::SkeletonAnimation* animation = skeletonAnimation.Get();
    engine::AnimationState* state = animation && animation->GetSkeleton() ? animation->State() : nullptr;
    // Every check comes before the first change, so a refused throw leaves the unit as it was, and
    // the false result lets VuvivazuAi keep its permission for a later try.
    if (!state || !animation->GetSkeleton()->FindAnimation(spearThrowAnimation)) {
        engine::Log::Warning("Vuvivazu ", Owner().Name(), ": no throw animation \"", spearThrowAnimation, "\"");
        return false;
    }
    // Without this, a flag left set by the previous blow would make Hit ignore the release and the
    // spear would never leave.
    hasHit = false;
    if (UserInterface::Selected() == this) AchievementsData::Unlock(AchievementsData::AchievementType::THROW_A_SPEAR);
    // Set outright, so a throw whose last frames still show starts again from the top.
    if (engine::TrackEntry* entry = state->SetAnimation(0, spearThrowAnimation, false)) entry->timeScale = 1.0f;
    return true;
}

bool Vuvivazu::IsThrowingSpear() const {
    const engine::TrackEntry* entry = CurrentEntry(0);
    // An empty animation name never counts as a throw, so Hit then always strikes with the weapon
    // in hand.
    return entry && !spearThrowAnimation.empty() && entry->AnimationName() == spearThrowAnimation &&
           entry->AnimationTime() < THROW_END_SHARE * entry->animationEnd;
}

float Vuvivazu::SpearControlFactor() const {
    return team && team->UnitSelected() == this ? userControlledDamageMultiplier : 1.0f;
}

void Vuvivazu::SpawnSpear() {
    engine::GameObject& self = Owner();
    const engine::Vec3 position = self.GetTransform().Position();
    const float now = Now();

    engine::GameObject* spear = AssetCache::DidInit() ? AssetCache::GetEffect(SPEAR_EFFECT) : nullptr;
    Arrow* projectile = spear ? spear->GetComponent<Arrow>() : nullptr;
    if (!spear) engine::Log::Warning("Vuvivazu: no pooled \"", SPEAR_EFFECT, "\"; the throw launches nothing");
    else if (!projectile) engine::Log::Warning("Vuvivazu: the effect \"", SPEAR_EFFECT, "\" has no Arrow");

    if (projectile) {
        // The spear carries the factor so that a barricade, which the damage step
        // exempts, takes it too; the spear keeps anything else from taking it twice.
        projectile->launcherControlFactor = SpearControlFactor();
        projectile->damage = spearDamage * projectile->launcherControlFactor;
        projectile->team = team;
        // This is the thrower's own y, not the height of the hand from which the spear starts
        // below.
        projectile->launchY = position.y;

        // Stays zero when the skeleton or the bone is missing; the spear then starts at the unit's
        // own position.
        engine::Vec2 offset{0, 0};
        if (engine::Skeleton* skeleton = GetSkeleton(); skeleton && skeleton->BoneWorldPosition(THROW_BONE, offset)) {
            const float skeletonScale = skeletonAnimation->Owner().GetTransform().LocalScale().x;
            // The bone position is scaled like the skeleton, and x is mirrored with the unit. At
            // scale 1 a flipped unit turns a bone at (0.4, 1.2) into the offset (-0.4, 1.2).
            offset.x *= skeletonScale * Sign(self.GetTransform().LocalScale().x);
            offset.y *= skeletonScale;
        }
        spear->GetTransform().SetPosition({position.x + offset.x, position.y + offset.y, position.z});

        const float facing = directionFacing < 0.0f ? -1.0f : 1.0f;
        // Facing right gives +5 degrees and the direction (0.996, 0.087). Facing left gives -5
        // degrees, and the second factor of -1 turns the sine positive again: (-0.996, 0.087).
        const float angle = facing * THROW_RAISE_DEGREES * DEGREES_TO_RADIANS;
        // (facing, 0) turned by the angle: upward on either side.
        const engine::Vec2 direction{facing * std::cos(angle), facing * std::sin(angle)};
        projectile->Init(direction, 1.0f, this);
        if (UserInterface::Selected() == this) ArcherControls::TrackProjectile(*spear);
        if (SpearUpgradePicker* picker = spear->GetComponentInChildren<SpearUpgradePicker>(true))
            picker->SetSpear(THROWN_SPEAR_MODEL);
    }
    if (team) team->lastProjectileLaunchTime = now;

    spearToReattach = nullptr;
    if (engine::Skeleton* skeleton = GetSkeleton())
        if (engine::Slot* hand = skeleton->FindSlot(SLOT_WEAPON)) {
            // The attachment itself is remembered, so ReArm brings back the same spear look
            // whatever skin or level chose it.
            spearToReattach = hand->GetAttachment();
            hand->SetAttachment(nullptr);
        }
    hasThrownSpear = true;
    timeSpearThrown = now;
    attackRangeMultiplier = SWORD_RANGE_MULTIPLIER;
    // The call goes by name, so the text has to match the method entry in Register and the
    // CancelInvoke in Init.
    Invoke("PullOutSword", PULL_OUT_SWORD_DELAY);
}

void Vuvivazu::PullOutSword() {
    engine::Skeleton* skeleton = GetSkeleton();
    engine::Slot* hand = skeleton ? skeleton->FindSlot(SLOT_WEAPON) : nullptr;
    // Only an empty hand is filled. If the spear has come back before the delay ran out, the sword
    // must not replace it.
    if (hand && !hand->GetAttachment()) hand->SetAttachment(swordToAttach);
}

// --- The shield ---

void Vuvivazu::Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                      DAMAGE_TYPE damageType) {
    // The dead take nothing, not even a shield popup.
    if (IsDead()) return;
    const float draw = engine::Random::Value();
    // The comparison is strict: with a chance of 0.3 a draw of 0.25 is blocked and one of 0.3 is
    // not. A blocked hit returns before the base step, so none of the damage gets through.
    if (isBlockable && draw < vuvivazuBlockChance) {
        ShowBlock();
        return;
    }
    Unit::Damage(amount, direction, inflictor, isHeadShot, isBlockable, damageType);
}

void Vuvivazu::ShowBlock() {
    const engine::Vec3 position = Owner().GetTransform().Position();
    ShowBlockTick(BLOCK_TEXT);
    SoundManager::PlayRandomSound(SHIELD_SOUND, position, SHIELD_SOUND_VOLUME, true, SHIELD_SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::DUCK3);
}

// --- Looks ---

void Vuvivazu::SetSlotsFromCampaignData(engine::SkeletonAnimation* s) {
    if (prefabType != Type::VUVIVAZU) return;
    const Skin& skin = SkinData::GetCurrentSkin(type);
    // Pairs each slot with the upgrade whose level picks its look. The shield is shown in the slot
    // named by SLOT_ARROW.
    const struct {
        const std::string& slot;
        const char* upgrade;
    } looks[] = {{SLOT_WEAPON, U_SPEAR}, {SLOT_HELMET, U_HELMET}, {SLOT_ARROW, U_SHIELD}};
    for (const auto& look : looks) {
        const std::optional<std::string> attachment =
            SkinData::GetAttachment(Skin::SkinableUnit::VUVIVAZU, skin.name, look.slot, ArmoryLevel(look.upgrade));
        // When the skin has no attachment for this slot and level, the slot keeps what it already
        // shows.
        if (attachment) SetSlot(s, look.slot, *attachment);
    }
}

void Vuvivazu::SetSlotsForSkinSelect(engine::SkeletonGraphic* s, const Skin& skin, int32_t level) {
    // A negative level is shown as level 0. Unlike the campaign looks, one level applies to all
    // the slots here.
    const int32_t shown = std::max(level, 0);
    for (const std::string* slot : {&SLOT_WEAPON, &SLOT_HELMET, &SLOT_ARROW}) {
        const std::optional<std::string> attachment =
            SkinData::GetAttachment(Skin::SkinableUnit::VUVIVAZU, skin.name, *slot, shown);
        if (attachment) SetSlot(s, *slot, *attachment);
    }
}

void Vuvivazu::Register(engine::TypeRegistry& registry) {
    registry.Add<Vuvivazu>("Vuvivazu")
        .Base<Unit>()
        .Field("shieldUpgradePercentagePerLevel", &Vuvivazu::shieldUpgradePercentagePerLevel,
               "share of the template health added per shield level")
        .Field("helmetUpgradePercentagePerLevel", &Vuvivazu::helmetUpgradePercentagePerLevel,
               "share of the template health added per helmet level")
        .Field("spearDamageUpgradePercentagePerLevel", &Vuvivazu::spearDamageUpgradePercentagePerLevel,
               "share of the template damage added per spear level")
        .Field("blockChanceUpgradePercentargePerLevel", &Vuvivazu::blockChanceUpgradePercentargePerLevel,
               "block chance added per shield level")
        .Field("originalAttackDamage", &Vuvivazu::originalAttackDamage)
        .Field("originalMaxHealth", &Vuvivazu::originalMaxHealth)
        .Field("originalVuvivazuBlockChance", &Vuvivazu::originalVuvivazuBlockChance)
        .Field("sword", &Vuvivazu::sword, "attachment of the slot \"weapon\" drawn after a throw")
        .Field("spearThrowAnimation", &Vuvivazu::spearThrowAnimation, "the throw; raises \"Hit\" at the release")
        .Field("vuvivazuBlockChance", &Vuvivazu::vuvivazuBlockChance, "chance, 0 to 1, that the shield stops a hit")
        .Field("madnessEffect", &Vuvivazu::madnessEffect, "child shown while the side's madness lasts")
        .Field("spearDamage", &Vuvivazu::spearDamage, "damage of the thrown spear")
        .Field("hasThrownSpear", &Vuvivazu::hasThrownSpear)
        .Field("timeSpearThrown", &Vuvivazu::timeSpearThrown)
        .Method("PullOutSword", &Vuvivazu::PullOutSword);
}

} // namespace game
