/*
 * Carries a unit through its lives: Init looks up its parts once and resets its state for each new
 * life, Kill turns it into a corpse, and Remove deactivates the object so that it can be set up
 * again. Kill defers its last steps with Invoke, by the method names Register binds, and Init
 * cancels them so that an old death cannot reach into a new life. Around this cycle the code
 * prices the unit, dresses its skeleton's slots from its own names, skins and armory levels, and
 * shows its health. Components are held by handles and tested at each use, because a figure may
 * lack some of them.
 */
#include "core/Unit.h"

#include <algorithm>
#include <cmath>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "interface/UserInterface.h"
#include "progress/CampaignData.h"
#include "progress/SkinData.h"
#include "progress/TournamentData.h"

namespace game {

namespace {

constexpr const char* HEALTH_BAR_TEMPLATE = "HealthBarCanvas";
constexpr const char* STAR_ATTACHMENT_USER = "Starwdropshadow";
constexpr const char* STAR_ATTACHMENT_ENEMY = "StarEnemy";
constexpr float HEALTH_BAR_SCALE = 0.37f;
constexpr float HEALTH_BAR_EASE = 0.1f;

float Now() { return static_cast<float>(engine::Time::time()); }

/// Sets the animation on the track unless it already plays there at that speed.
/// Names the skeleton lacks are skipped quietly: not every figure has every motion.
void PlayOnTrack(engine::SkeletonAnimation* animation, const std::string& name, bool loop, float timeScale,
                 int track) {
    if (!animation || !animation->State() || !animation->GetSkeleton()) return;
    engine::AnimationState& state = *animation->State();
    if (name.empty()) {
        // An empty name is a request to stop the track; Kill uses it to drop what plays on track
        // 1.
        state.ClearTrack(track);
        return;
    }
    if (!animation->GetSkeleton()->FindAnimation(name)) return;
    const engine::TrackEntry* current = state.GetCurrent(track);
    // Asking again for the running animation must not restart it from its first frame. A changed
    // speed does start it anew.
    if (current && current->AnimationName() == name && current->timeScale == timeScale) return;
    if (engine::TrackEntry* entry = state.SetAnimation(track, name, loop)) entry->timeScale = timeScale;
}

/// The world and the interface skeletons take an attachment alike; an empty name
/// leaves the slot as it is.
void SetAttachmentOrLog(engine::SkeletonAnimation* s, const std::string& slot, const std::string& attachment) {
    if (attachment.empty() || !s || !s->GetSkeleton()) return;
    std::string error;
    if (!s->GetSkeleton()->SetAttachment(slot, attachment, &error)) engine::Log::Warning("Can't find skin: ", error);
}

} // namespace

const std::vector<Unit::Type>& Unit::formationOrder() {
    static const std::vector<Type> order{
        Type::RIVOREZURA_GENERAL, Type::GIANT, Type::MINION, Type::VUVIVAZU_VAROZID, Type::VUVIVAZU, Type::RIVOREZURA,
        Type::RIVOREZURA_ENDLESS_DEADS, Type::ARCHER, Type::VEVERORO, Type::DIZIV, Type::MINER, Type::STATUE,
        Type::GIANT_BOSS, Type::GIANT_LEADER, Type::VUVIVAZU_GOLD, Type::ZOMBIE, Type::ZOMBIE_RISER, Type::ZOMBIE_TANK,
        Type::ZOMBIE_THROWER, Type::ZOMBIE_RUNNER, Type::ZOMBIE_RISER_CRAWLER, Type::ZOMBIE_RUV, Type::ZOMBIE_LEADER,
        Type::ZOMBIE_TANK_LEADER,
    };
    return order;
}

const std::array<Unit::Type, 6>& Unit::buyOrder() {
    // The position is the rank TeamAi sorts by: GIANT is 0 and MINER is 5. Reordering the list
    // changes what the computer's side buys first.
    static const std::array<Type, 6> order{Type::GIANT,      Type::VEVERORO, Type::VUVIVAZU,
                                           Type::RIVOREZURA, Type::ARCHER,   Type::MINER};
    return order;
}

Unit::Unit() = default;
Unit::~Unit() = default;

Unit* Unit::GetUnitData(Type unitType) { return AssetCache::GetUnitPrefab(unitType); }

engine::GameObject* Unit::CreateUnit(Type unitType) { return AssetCache::GetUnit(unitType); }

// --- Life cycle ---

void Unit::Init(Team* newTeam) {
    engine::GameObject& self = Owner();
    // A copy freed early (RemoveWithoutKilling after a death) must not be removed
    // again by the corpse's pending calls once it lives anew.
    CancelInvoke("Remove");
    CancelInvoke("RestCorpse");
    // Undoes RestCorpse, or a reused unit would keep the resting body of its corpse. On the very
    // first Init the handle is still empty and nothing happens.
    if (engine::Rigidbody2D* body = rigidbody2d.Get(); body && body->IsResting()) body->SetResting(false);
    // Left pending, a call from the last death would empty the swoosh slot in the middle of the
    // new life.
    CancelInvoke("RemoveTheSwoosh");
    // Done once per object, not per life: a second pass would add another event listener, so that
    // each animation event is handled twice, and another health bar.
    if (!hasInited) {
        skeletonAnimation = self.GetComponentInChildren<engine::SkeletonAnimation>();
        if (engine::SkeletonAnimation* animation = skeletonAnimation.Get()) {
            engine::Renderer* renderer = animation->Owner().GetComponentInChildren<engine::Renderer>();
            skeletonRenderer = renderer;
            if (renderer) renderer->sortingLayer = "Stage";
        }
        rigidbody2d = self.GetComponent<engine::Rigidbody2D>();
        collider2d = self.GetComponentInChildren<engine::Collider>();
        boxCollider2d = self.GetComponentInChildren<engine::BoxCollider2D>();
        // Looks at direct children only and keeps the first collider found on the hitbox layer.
        for (engine::GameObject* child : self.GetTransform().Children())
            if (child->Layer() == Game::UNIT_HITBOX_LAYER)
                if (auto* box = child->GetComponent<engine::Collider>(); box && !hitbox) hitbox = box;
        if (engine::Renderer* renderer = skeletonRenderer.Get())
            originalScale = renderer->Owner().GetTransform().LocalScale();
        if (engine::SkeletonAnimation* animation = skeletonAnimation.Get(); animation && animation->State())
            animation->State()->onEvent.AddListener(
                this, [this](engine::TrackEntry& entry, const engine::AnimationEvent& event) {
                    OnAnimationEvent(entry, event);
                });
        CreateHealthBar();
        if (engine::SkeletonAnimation* animation = skeletonAnimation.Get()) animation->timeScale = 1.0f;
        hasBeenSlowed = false;
        hasBeenFrozen = false;
        lastHealthChange = Now();
    }
    // A pooled copy starts its new life with no motion of its last one (a swing, a
    // raised guard, a death) still on its tracks.
    if (engine::SkeletonAnimation* animation = skeletonAnimation.Get(); animation && animation->State())
        animation->State()->ClearTracks();
    // Must come before the slots are dressed below, because the setup pose also puts the default
    // attachments back.
    SetToSetupPose();

    // Told by the side itself: the wall's archers are set up while the match is still
    // naming its sides.
    const bool isUserSide = newTeam && newTeam->IsUserTeam();
    // A unit of the computer's side, or one without a side, gets the empty skin rather than a null
    // pointer; null would make GetCurrentSkin fall back to the user's skin.
    currentSkin = isUserSide ? &SkinData::GetCurrentSkin(prefabType) : &SkinData::None();

    // The unit's own attachments go on first and the user's campaign ones over them, so where both
    // name a slot the campaign wins.
    SetSlots(skeletonAnimation.Get());
    if (isUserSide) SetSlotsFromCampaignData(skeletonAnimation.Get());

    // Set only after the slots are dressed: code run by SetSlotsFromCampaignData still sees the
    // team of the previous life, or none.
    team = newTeam;
    // A reused unit arrives here with health 0 from its death.
    health = maxHealth;
    lastRunCommand = Now();
    // The multiplier may have come from the template as 0, so it is checked here as well as in
    // SetMultipliers.
    CheckHealthMultiplier();

    // A kind with a behaviour of its own renews it in its own Init; this one is for
    // the base class.
    if (!ai || AiIs(typeid(Ai))) RenewAi<Ai>();
    // Raised only at the end, so the steps above can still tell a first set-up from a reuse.
    hasInited = true;

    // Turns back on what Kill and RemoveWithoutKilling switched off, the colliders included.
    SetEnabled(true);
    if (engine::Collider* collider = collider2d.Get()) collider->SetEnabled(true);
    if (engine::Collider* box = hitbox.Get()) box->SetEnabled(true);
    hasBeenSlowed = false;
    poisonPerPeriod = 0;
    lifeStealed = 0; // gathered in a previous life is not carried into this one
    timeStunnedTill = 0.0f; // nor a stun still running when that life ended
    isBeingReaped = false;  // nor the reaping mark of a channel that held it

    SoundManager::PlayRandomSound(spawnSound, self.GetTransform().Position(), 1.5f, false, 1,
                                  SoundManager::MIXER_GROUP::DEFAULT);

    // A unit without a side gets the bad colour, like one of the computer's.
    if (HealthBar* bar = healthBar.Get())
        bar->SetColor(team && team->IsUserTeam() ? bar->goodColor : bar->badColor);

    // This slot carries the selection star; a reused unit must not appear already selected.
    EmptySlot(SLOT_ROOT);

    if (engine::Renderer* renderer = skeletonRenderer.Get())
        Game::SetRenderLayer(renderer->Owner(), static_cast<const engine::GameObject*>(nullptr));
}

void Unit::SetToSetupPose() {
    if (engine::Skeleton* skeleton = GetSkeleton()) skeleton->SetToSetupPose();
}

void Unit::Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) {
    // Clears both the time and the flag, so a corpse does not count as slowed and the slow is not
    // carried on.
    slowStartTime = NEVER;
    hasBeenSlowed = false;
    // Comes first, so the side's counts and lists let go of the unit before it is taken apart.
    // Removing a unit the side no longer holds changes nothing.
    if (team) team->RemoveUnit(this);

    EmptySlot(SLOT_ROOT);
    SetEnabled(false);
    health = 0.0f;
    HideHealthBar();
    // With both colliders off, the corpse no longer stands in the way of the living or takes blows
    // meant for them.
    if (engine::Collider* collider = collider2d.Get()) collider->SetEnabled(false);
    if (engine::Collider* box = hitbox.Get()) box->SetEnabled(false);

    engine::SkeletonAnimation* animation = skeletonAnimation.Get();
    // Track 1 plays over track 0, so a guard still raised there would show through the death
    // animation.
    PlayOnTrack(animation, "", false, 1.0f, 1);
    // Dying while slowed or frozen would otherwise play the death at that reduced speed.
    if (animation) animation->timeScale = 1.0f;
    hasBeenFrozen = false;
    // The running drag may still be set at this moment; the corpse is given the drag of a standing
    // unit.
    if (engine::Rigidbody2D* body = rigidbody2d.Get()) body->SetLinearDrag(staticDrag);

    // A kind without a head shot sound of its own falls back to its ordinary death sound.
    const bool headShotSound = (isHeadShot || isSpearHeadShot) && !headShotDeathSound.empty();
    SoundManager::PlayRandomSound(headShotSound ? headShotDeathSound : deathSound, Owner().GetTransform().Position(),
                                  1.5f, false, 100, SoundManager::MIXER_GROUP::DUCK1);

    // The skeleton is flipped while the unit faces -1, so a blow travelling against
    // the facing meets the unit's front.
    if (engine::Skeleton* skeleton = GetSkeleton()) {
        // For example, a blow travelling with dir 1 at a flipped unit, which faces -1, gives true:
        // it met the front. The same blow at an unflipped unit gives false and came from behind.
        const bool hitFromFront = (dir == 1) == skeleton->flipX;
        // By reference: a death name longer than a short string would cost a copy per kill.
        const std::string* death = nullptr;
        // Tried from the most special to the plainest: a spear head shot, then an ordinary death,
        // then a head shot. A kind with no spear head shot list goes on to its head shot list, and
        // with that empty too, to its plain deaths. In both head shot cases a blow from the front
        // draws from the list and one from behind takes the single name.
        if (isSpearHeadShot && isHeadShot && !headShotSpearDeathAnimations.empty())
            death = &(hitFromFront ? RandomEntry(headShotSpearDeathAnimations) : headShotSpearFrontDeathAnimation).str();
        else if (!isHeadShot || headShotDeathAnimations.empty())
            death = deathAnimations.empty() ? nullptr : &RandomEntry(deathAnimations).str();
        else
            death = &(hitFromFront ? RandomEntry(headShotDeathAnimations) : headShotFrontDeathAnimation).str();
        // A kind with no death names keeps whatever track 0 was playing.
        if (death && !death->empty()) PlayOnTrack(animation, *death, false, 1.0f, 0);
    }

    // The swoosh goes after half a second, while the corpse stays 25 seconds before its object is
    // deactivated.
    Invoke("RemoveTheSwoosh", 0.5);
    Invoke("Remove", 25.0);
    Invoke("RestCorpse", CORPSE_SETTLE_SECONDS);
}

// Deactivates and does not destroy, so the object keeps its components and hasInited, and the next
// Init skips the lookups.
void Unit::Remove() { Owner().SetActive(false); }

void Unit::RestCorpse() {
    // Guards against a call that finds the unit alive again; putting a living unit's body to rest
    // would stop it taking part in the physics.
    if (!IsDead()) return;
    if (engine::Rigidbody2D* body = rigidbody2d.Get()) body->SetResting(true);
}

// For taking a unit away with no corpse, sound or death animation: the object is deactivated at
// once. Calls still pending from an earlier Kill are not cancelled here; Init does that.
void Unit::RemoveWithoutKilling() {
    if (team) team->RemoveUnit(this);
    EmptySlot(SLOT_ROOT);
    SetEnabled(false);
    health = 0.0f;
    HideHealthBar();
    if (engine::Collider* collider = collider2d.Get()) collider->SetEnabled(false);
    Remove();
}

void Unit::RemoveTheSwoosh() { EmptySlot(SLOT_SWOOSH); }

// --- Cost, skins and slots ---

int32_t Unit::GetCost(bool isOwnedByUser) const {
    // Worked in float and rounded once at the end, so when both factors below apply, no fraction
    // is lost between them. With isOwnedByUser false the template's cost comes back unchanged; the
    // difficulty's factor is applied by Team's PriceOf.
    float value = static_cast<float>(cost);
    if (isOwnedByUser) {
        if (GetCurrentSkin().hasBuildCostDecrease) value *= LEAF_BUILD_COST_DESCREASE;
        if (CampaignData::IsInTournamentMode() && TournamentData::GetAvatarType() == TournamentData::AvatarType::GIANT &&
            type == Type::GIANT)
            value *= TOURNAMENT_GIANT_COST_FACTOR;
    }
    // The default rounding mode sends halves to the even integer.
    return static_cast<int32_t>(std::nearbyint(value));
}

const Skin& Unit::GetCurrentSkin() const {
    // Before Init there is no stored skin, as on a template being priced, so the user's current
    // skin for the kind is looked up instead.
    return currentSkin ? *currentSkin : SkinData::GetCurrentSkin(prefabType);
}

void Unit::SetMultipliers(float newHealthMultiplier, float newDamageMultiplier) {
    healthMutliplier = newHealthMultiplier;
    damageMultiplier = newDamageMultiplier;
    // A zero passed in is replaced at once, before a blow can be divided by it.
    CheckHealthMultiplier();
}

void Unit::CheckHealthMultiplier() {
    // Damage is divided by it; said here once rather than on every blow.
    if (healthMutliplier != 0.0f) return;
    engine::Log::Warning("Unit ", Owner().Name(), ": healthMutliplier is 0; taken as 1");
    healthMutliplier = 1.0f;
}

// Overrides only the slots the level names, since an empty name leaves a slot alone. Call it after
// Init, which dresses the slots again from the unit's own names.
void Unit::SetCustomSlots(engine::SkeletonAnimation* s, const Level::UnitOverrides& overrides) {
    SetSlot(s, SLOT_ARROW, overrides.slot_arrow);
    SetSlot(s, SLOT_HELMET, overrides.slot_helm);
    SetSlot(s, SLOT_WEAPON, overrides.slot_weapon);
    SetSlot(s, SLOT_BAG, overrides.slot_bag);
    SetSlot(s, SLOT_QUIVER, overrides.slot_quiver);
}

void Unit::SetSlots(engine::SkeletonAnimation* s) {
    SetSlot(s, SLOT_ARROW, slot_arrow1);
    SetSlot(s, SLOT_HELMET, slot_helm);
    SetSlot(s, SLOT_WEAPON, slot_weapon);
    SetSlot(s, SLOT_BAG, slot_bag);
    SetSlot(s, SLOT_QUIVER, slot_quiver);
}

void Unit::SetSlot(engine::SkeletonAnimation* s, const std::string& slot, const std::string& attachment) {
    SetAttachmentOrLog(s, slot, attachment);
}

// The base kind wears nothing from the campaign record. Init calls this for the user's side only.
void Unit::SetSlotsFromCampaignData(engine::SkeletonAnimation* /*s*/) {}

void Unit::SetSlot(engine::SkeletonGraphic* s, const std::string& slot, const std::string& attachment) {
    SetAttachmentOrLog(s, slot, attachment);
}

bool Unit::UpdatePlayerInterface() { return false; }

void Unit::SelectedUnit() {
    const engine::Camera* camera = engine::Camera::Main();
    // The sound is placed at the camera, not at the unit, so selecting a distant unit is as loud
    // as a near one. Without a camera it plays at the origin.
    const engine::Vec3 at = camera ? camera->Owner().GetTransform().Position() : engine::Vec3{};
    SoundManager::PlayRandomSound("UnitSelected", at, 1.0f, false, 128, SoundManager::MIXER_GROUP::DEFAULT);
    const bool large = type == Type::GIANT_BOSS || type == Type::GIANT_LEADER;
    if (engine::GameObject* effect = AssetCache::GetEffect(large ? "UnitSelectLarge" : "UnitSelect")) {
        // Placed on the unit first and then made its child, so that the effect moves along with
        // it.
        effect->GetTransform().SetPosition(Owner().GetTransform().Position());
        effect->GetTransform().SetParent(&Owner(), true);
    }
    // Answers the selection with a gesture only from standing, so a run or a swing is not cut
    // short.
    if (IsInStandAnimation()) PlayAnimation(unitSelectedAnimation, false, 1.0f, 0, false);
}

void Unit::SetSlotsForSkinSelect(engine::SkeletonGraphic* /*s*/, const Skin& /*skin*/, int32_t /*level*/) {}

// Forgets the names only: the skeleton keeps what it wears until something else is set, because
// SetSlot skips empty names. The bag's name is kept.
void Unit::ResetUpgradeSlots() {
    slot_helm.clear();
    slot_weapon.clear();
    slot_arrow1.clear();
    slot_quiver.clear();
}

// Decides by the kind alone, so each kind other than the miner and the statue counts, bosses and
// zombies included.
bool Unit::IsMilitaryUnit() const { return type != Type::MINER && type != Type::STATUE; }

bool Unit::IsGarrisoned() const {
    // The order to garrison is not enough: a unit the user has selected does not count as
    // sheltered, wherever it stands.
    if (!isGarrisoned || UserInterface::Selected() == this) return false;
    if (!team || !team->wall) return false;
    const float d = static_cast<float>(team->direction);
    // Multiplying by the direction lets one comparison serve both sides. With direction 1 and the
    // wall at 10, a unit at 8 is behind it; with direction -1 and the wall at 90, a unit at 95 is,
    // since -95 < -90.
    return Owner().GetTransform().Position().x * d < team->wall->GetTransform().Position().x * d;
}

void Unit::SetStar(bool isSelected) {
    engine::Skeleton* skeleton = GetSkeleton();
    // A figure without this slot cannot show a star and is left as it is.
    if (!skeleton || !skeleton->FindSlot(SLOT_ROOT)) return;
    if (!isSelected) {
        skeleton->EmptyAttachment(SLOT_ROOT);
        return;
    }
    const bool userSide = team && team->IsUserTeam();
    skeleton->SetAttachment(SLOT_ROOT, userSide ? STAR_ATTACHMENT_USER : STAR_ATTACHMENT_ENEMY);
}

void Unit::SetPosition(engine::Vec3 position) {
    Owner().GetTransform().SetPosition(position);
    // The physics body keeps a position of its own; moved without it, the unit could be pulled
    // back to the old place by the next physics step.
    if (engine::Rigidbody2D* body = rigidbody2d.Get()) body->SetPosition({position.x, position.y});
    if (engine::Renderer* renderer = skeletonRenderer.Get())
        Game::SetRenderLayer(renderer->Owner(), static_cast<const engine::GameObject*>(nullptr));
}

// Compares the exact class, so a behaviour derived from the given one answers false. Init relies
// on this to renew a plain Ai and leave a kind's own behaviour to that kind.
bool Unit::AiIs(const std::type_info& type) const { return ai && typeid(*ai) == type; }

void Unit::SetSkinSlotByUpgrade(engine::SkeletonAnimation* s, Skin::SkinableUnit kind, const Skin& skin,
                                const std::string& slot, const std::string& upgrade) {
    // The level comes from the user's armory. A skin with no attachment for the slot leaves on it
    // what was dressed before.
    if (const std::optional<std::string> attachment = SkinData::GetAttachment(kind, skin.name, slot, ArmoryLevel(upgrade)))
        SetSlot(s, slot, *attachment);
}

void Unit::SetSkinSlotsAtLevel(engine::SkeletonGraphic* s, Skin::SkinableUnit kind, const Skin& skin, int32_t level,
                               std::initializer_list<const std::string*> slots) {
    // Each slot is looked up on its own at the one level given, so a skin that covers only some of
    // them changes only those.
    for (const std::string* slot : slots)
        if (const std::optional<std::string> attachment = SkinData::GetAttachment(kind, skin.name, *slot, level))
            SetSlot(s, *slot, *attachment);
}

// Answers the upgrade's level from a cache shared by all units, since dressing a unit asks for
// several. The cache is valid for one revision of the campaign record and is emptied when that
// moves on.
int32_t Unit::ArmoryLevel(const std::string& upgrade) {
    struct Cache {
        // A start value the real revision is not expected to hold, so the first call sets the
        // cache up.
        uint64_t revision = UINT64_MAX;
        std::vector<std::pair<std::string, int32_t>> levels;
    };
    static Cache cache;
    if (cache.revision != CampaignData::Revision()) {
        cache.levels.clear();
        cache.revision = CampaignData::Revision();
    }
    for (const auto& [key, level] : cache.levels)
        if (key == upgrade) return level;
    // Keeps a stored level within what the upgrade allows: 7 with a maximum of 5 gives 5. The
    // inner max keeps the upper bound from falling below 0, because std::clamp is undefined when
    // its bounds are crossed.
    const int32_t level = std::clamp(CampaignData::GetUpgradeLevel(upgrade), 0,
                                     std::max(0, CampaignData::GetUpgradeMaxLevel(upgrade)));
    // Reading may load the record, and a load that found it changed moves the revision on.
    if (cache.revision != CampaignData::Revision()) {
        cache.levels.clear();
        cache.revision = CampaignData::Revision();
    }
    // Stored after the second revision check, so the entry belongs to the revision the cache now
    // carries.
    cache.levels.emplace_back(upgrade, level);
    return level;
}

const std::string& Unit::RandomEntry(const std::vector<std::string>& names) {
    static const std::string none;
    // An empty list gives a reference to a lasting empty string, not an index into nothing.
    if (names.empty()) return none;
    return names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

const engine::AnimationName& Unit::RandomEntry(const Names& names) {
    // Static because Kill keeps the address of the answer beyond the call; a local would be gone
    // by then.
    static const engine::AnimationName none;
    if (names.empty()) return none;
    // The index relies on Range leaving out its upper bound: three names give 0, 1 or 2.
    return names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

engine::Skeleton* Unit::GetSkeleton() const {
    engine::SkeletonAnimation* animation = skeletonAnimation.Get();
    return animation ? animation->GetSkeleton() : nullptr;
}

void Unit::EmptySlot(const std::string& slot) {
    engine::Skeleton* skeleton = GetSkeleton();
    // Looks for the slot first, as this is called for slots not every figure has, such as the
    // swoosh.
    if (skeleton && skeleton->FindSlot(slot)) skeleton->EmptyAttachment(slot);
}

// --- Health bar ---

void Unit::CreateHealthBar() {
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* canvas = templates ? templates->Instantiate(HEALTH_BAR_TEMPLATE, &Owner()) : nullptr;
    // The unit lives on without a bar: the handle stays empty, and the code that uses the bar
    // tests it first.
    if (!canvas) {
        engine::Log::Warning("Unit: no template \"", HEALTH_BAR_TEMPLATE, "\"; ", Owner().Name(), " has no health bar");
        return;
    }
    engine::Transform& transform = canvas->GetTransform();
    // The search includes inactive children. Without a box the bar stays where its template puts
    // it.
    if (engine::BoxCollider2D* box = Owner().GetComponentInChildren<engine::BoxCollider2D>(true)) {
        const engine::Bounds bounds = box->GetBounds();
        // Centred over the box and raised above its top edge by the kind's own offset.
        transform.SetPosition({bounds.center.x, bounds.Top() + healthBarHeadOffset, 0.0f});
    }
    const engine::Vec3 scale = transform.LocalScale();
    // Multiplies the scale the canvas already has under the unit, so one of 2 becomes 0.74. Doing
    // it twice would shrink the bar again.
    transform.SetLocalScale({scale.x * HEALTH_BAR_SCALE, scale.y * HEALTH_BAR_SCALE, scale.z * HEALTH_BAR_SCALE});
    healthBar = Owner().GetComponentInChildren<HealthBar>(true);
    // A fresh unit is at full health, so its bar waits hidden until UpdateHealthBar has a change
    // to show.
    HideHealthBar();
}

void Unit::HideHealthBar() {
    if (HealthBar* bar = healthBar.Get()) bar->Owner().SetActive(false);
}

void Unit::UpdateHealthBar() {
    HealthBar* bar = healthBar.Get();
    if (!UserInterface::instance || !bar) return;
    engine::GameObject& barObject = bar->Owner();
    // Less than one point from full counts as full: of 100, 99.5 hides the bar and 99 may show it.
    // A wounded unit's bar also goes once its health has been unchanged for long enough.
    const bool hide = std::fabs(health - maxHealth) < 1.0f || Now() - lastHealthChange >= healthBarShowTimeAfterChange;
    // Most bars stay hidden from frame to frame; the status icon under one is settled
    // as it shows again, before it is ever drawn.
    if (hide && !barObject.ActiveSelf()) return;
    bar->UpdateStatus(*this);

    // A unit with no maximum health shows an empty bar instead of dividing by zero.
    const float ratio = maxHealth > 0.0f ? health / maxHealth : 0.0f;
    if (hide) {
        barObject.SetActive(false);
        return;
    }
    if (!barObject.ActiveSelf()) {
        barObject.SetActive(true);
        // Jumps straight to the current share on reappearing; otherwise the bar would slide from
        // the value it had when it was last hidden.
        bar->SetBarAmount(ratio, 1.0f);
    }
    bar->SetBarAmount(ratio, HEALTH_BAR_EASE);
    Game::SetRenderLayer(barObject, &Owner());
}

void Unit::Register(engine::TypeRegistry& registry) {
    // The strings are keys of their own and may differ from the member, as unitType does for type.
    // The methods at the end must keep the exact names Kill gives to Invoke and Init to
    // CancelInvoke, or the delayed steps would not find them.
    registry.Add<Unit>("Unit")
        .Field("burnStartTime", &Unit::burnStartTime)
        .Field("burnLastBurn", &Unit::burnLastBurn)
        .Field("slowStartTime", &Unit::slowStartTime)
        .Field("hasBeenSlowed", &Unit::hasBeenSlowed)
        .Field("freezeStartTime", &Unit::freezeStartTime)
        .Field("hasBeenFrozen", &Unit::hasBeenFrozen)
        .Field("isZombie", &Unit::isZombie)
        .Field("cost", &Unit::cost, "gold cost before perks")
        .Field("buildTime", &Unit::buildTime, "seconds to build")
        .Field("population", &Unit::population, "population the unit takes")
        .Field("formationGroup", &Unit::formationGroup, "the formation group it joins")
        .Field("userControlledDamageMultiplier", &Unit::userControlledDamageMultiplier)
        .Field("directionFacing", &Unit::directionFacing)
        .Field("intendedRunDirection", &Unit::intendedRunDirection)
        .Field("attackRange", &Unit::attackRange)
        .Field("attackRangeSecondLine", &Unit::attackRangeSecondLine)
        .Field("lastDamagedTime", &Unit::lastDamagedTime)
        .Field("health", &Unit::health)
        .Field("enemySkin", &Unit::enemySkin, "skeleton skin on the computer's side")
        .Field("skin", &Unit::skin, "skeleton skin on the user's side")
        .Field("attackPushPower", &Unit::attackPushPower)
        .Field("attackDamage", &Unit::attackDamage)
        .Field("maxHealth", &Unit::maxHealth)
        .Field("runModifier", &Unit::runModifier, "speed of the run animations")
        .Field("runAnimations", &Unit::runAnimations)
        .Field("standAnimations", &Unit::standAnimations)
        .Field("attackAnimations", &Unit::attackAnimations)
        .Field("deathAnimations", &Unit::deathAnimations)
        .Field("staticDrag", &Unit::staticDrag)
        .Field("runningDrag", &Unit::runningDrag)
        .Field("id", &Unit::id)
        .Field("unitType", &Unit::type, "the kind as its behaviour sees it (\"type\" names the component)")
        .Field("prefabType", &Unit::prefabType, "the kind the template cache keys it by")
        .Field("runPower", &Unit::runPower, "largest run force per axis")
        .Field("lastRunCommand", &Unit::lastRunCommand)
        .Field("isGarrisoned", &Unit::isGarrisoned)
        .Field("hasInited", &Unit::hasInited)
        .Field("slot_helm", &Unit::slot_helm)
        .Field("slot_weapon", &Unit::slot_weapon)
        .Field("slot_arrow1", &Unit::slot_arrow1)
        .Field("slot_bag", &Unit::slot_bag)
        .Field("slot_quiver", &Unit::slot_quiver)
        .Field("originalScale", &Unit::originalScale)
        .Field("healthBarHeadOffset", &Unit::healthBarHeadOffset)
        .Field("healthMutliplier", &Unit::healthMutliplier)
        .Field("damageMultiplier", &Unit::damageMultiplier)
        .Field("spawnSound", &Unit::spawnSound)
        .Field("deathSound", &Unit::deathSound)
        .Field("lastHealthChange", &Unit::lastHealthChange)
        .Field("healthBarShowTimeAfterChange", &Unit::healthBarShowTimeAfterChange)
        .Field("runWhileBlockingAnimations", &Unit::runWhileBlockingAnimations)
        .Field("standWhileBlockingAnimations", &Unit::standWhileBlockingAnimations)
        .Field("attackAnimationsSecondLine", &Unit::attackAnimationsSecondLine)
        .Field("attackWhileBlockingAnimations", &Unit::attackWhileBlockingAnimations)
        .Field("blockAnimations", &Unit::blockAnimations)
        .Field("idleAnimations", &Unit::idleAnimations)
        .Field("fallAnimations", &Unit::fallAnimations)
        .Field("headShotDeathAnimations", &Unit::headShotDeathAnimations)
        .Field("headShotFrontDeathAnimation", &Unit::headShotFrontDeathAnimation)
        .Field("headShotSpearDeathAnimations", &Unit::headShotSpearDeathAnimations)
        .Field("headShotSpearFrontDeathAnimation", &Unit::headShotSpearFrontDeathAnimation)
        .Field("headShotDeathSound", &Unit::headShotDeathSound)
        .Field("painSound", &Unit::painSound)
        .Field("impactSound", &Unit::impactSound)
        .Field("strikeSound", &Unit::strikeSound)
        .Field("blockSound", &Unit::blockSound)
        .Field("stoppingDrag", &Unit::stoppingDrag)
        .Field("blockingDrag", &Unit::blockingDrag)
        .Field("headShotBonusDamage", &Unit::headShotBonusDamage)
        .Field("attackRangeMultiplier", &Unit::attackRangeMultiplier)
        .Field("poisonPerPeriod", &Unit::poisonPerPeriod)
        .Field("poisonTimePeriod", &Unit::poisonTimePeriod)
        .Field("lastPoisonTime", &Unit::lastPoisonTime)
        .Field("timeStunnedTill", &Unit::timeStunnedTill)
        .Field("hasHit", &Unit::hasHit)
        .Field("blockTime", &Unit::blockTime)
        .Field("lastBlockTime", &Unit::lastBlockTime)
        .Field("isBeingReaped", &Unit::isBeingReaped)
        .Field("neutralAnimationAfterBlocking", &Unit::neutralAnimationAfterBlocking,
               "track-1 animation that lowers the guard")
        .Field("lifeStealed", &Unit::lifeStealed)
        .Field("healthPercentageToSkirmishUntil", &Unit::healthPercentageToSkirmishUntil,
               "health share below which a tournament opponent stops driving the unit")
        .Field("freezeTimeScale", &Unit::freezeTimeScale)
        // Animation and movement.
        .Field("lastIdleAnimationPlayTime", &Unit::lastIdleAnimationPlayTime)
        .Field("idleAnimationChance", &Unit::idleAnimationChance, "chance per frame of an idle animation")
        .Field("idleAnimationGapTime", &Unit::idleAnimationGapTime, "least seconds between idle animations")
        .Field("unitSelectedAnimation", &Unit::unitSelectedAnimation)
        .Field("lastGarrisonHealthTime", &Unit::lastGarrisonHealthTime)
        .Field("garrisonHealRatePerSecond", &Unit::garrisonHealRatePerSecond)
        .Field("garrisonTimePeriod", &Unit::garrisonTimePeriod)
        .Method("Remove", &Unit::Remove)
        .Method("RemoveTheSwoosh", &Unit::RemoveTheSwoosh)
        .Method("RestCorpse", &Unit::RestCorpse);
}

// --- HealthBar ---

void HealthBar::Start() {
    // The icon starts hidden and appears only when UpdateStatus finds a status to show.
    if (engine::GameObject* status = statusIndicator.Get()) status->SetActive(false);
}

engine::Image* HealthBar::BarImage() const {
    const engine::GameObject* object = bar.Get();
    if (!object) return nullptr;
    // The image is looked up again only when bar points at another object than the one cached;
    // this is asked for on each bar update.
    if (!barImage || &barImage->Owner() != object)
        barImage = engine::Handle<engine::Image>(object->GetComponent<engine::Image>());
    return barImage.Get();
}

void HealthBar::SetBarAmount(float ratio, float factor) {
    engine::Image* image = BarImage();
    if (!image) return;
    const float t = std::clamp(factor, 0.0f, 1.0f);
    // Moves the fill by the given share of the gap: from 1 towards 0.4 with a factor of 0.1 it
    // becomes 0.94, and with 1 it lands on 0.4 at once. The outer clamp keeps the bar full when
    // health exceeds the maximum.
    image->fillAmount = std::clamp(image->fillAmount + (ratio - image->fillAmount) * t, 0.0f, 1.0f);
}

void HealthBar::UpdateStatus(const Unit& unit) {
    engine::GameObject* status = statusIndicator.Get();
    if (!status) return;
    // One icon at a time, the first that applies: a unit both slowed and poisoned shows slow, and
    // the poison icon follows once the slow ends.
    const engine::ResourceRef* icon = unit.IsSlowed() ? &slow
                                      : unit.IsBurnt() ? &burn
                                      : unit.IsPoisoned() ? &poison
                                                          : nullptr;
    // Most units carry no status: settled before any lookup, since this runs every frame.
    if (!icon || icon->Empty()) {
        status->SetActive(false);
        return;
    }
    engine::Image* image = status->GetComponent<engine::Image>();
    // With no image to carry the icon, the object is hidden rather than left showing an earlier
    // state.
    if (!image) {
        status->SetActive(false);
        return;
    }
    // The sprite is set before the object is shown, so the icon does not appear with the previous
    // status.
    image->sprite = *icon;
    status->SetActive(true);
}

float HealthBar::BarAmount() const {
    const engine::Image* image = BarImage();
    // Reads what the bar shows, which trails the real health share while the bar is easing.
    return image ? image->fillAmount : 0.0f;
}

void HealthBar::SetColor(engine::Color color) {
    if (engine::Image* image = BarImage()) image->color = color;
}

void HealthBar::Register(engine::TypeRegistry& registry) {
    registry.Add<HealthBar>("HealthBar")
        .Field("bar", &HealthBar::bar, "object whose Image fill is the bar")
        .Field("goodColor", &HealthBar::goodColor, "bar colour on the user's side")
        .Field("badColor", &HealthBar::badColor, "bar colour on the computer's side")
        .Field("statusIndicator", &HealthBar::statusIndicator, "status icon object")
        .Field("poison", &HealthBar::poison, "status icon of a poisoned unit")
        .Field("slow", &HealthBar::slow, "status icon of a slowed unit")
        .Field("burn", &HealthBar::burn, "status icon of a burning unit");
}

} // namespace game
