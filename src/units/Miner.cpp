/*
 * Mines gold into a bag and pays the bag out at the side's wall. MineGold remembers a mine and
 * plays a strike animation; Mine, the strike's own event, later moves the gold from whichever mine
 * is nearest; PhysicsStep watches the distance to the wall and calls DropOffGold there. Init sets
 * bagSize and miningRate anew for each life. BagLimit and StrikeSpeed add the gold rush on top of
 * them at every call, so nothing has to be undone when a rush ends.
 */
#include "units/Miner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/Mine.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/UserInterface.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/SkinData.h"
#include "progress/TournamentData.h"
#include "units/MinerAi.h"
#include "units/MinerGoldRush.h"

namespace game {

namespace {

constexpr const char* PICKAXE_SOUND = "PickAxe";
constexpr const char* CASH_SOUND = "CashGold";
constexpr const char* SPARK_EFFECT = "Mine Spark";
constexpr const char* DROP_OFF_EFFECT = "Gold Drop Off";
constexpr const char* INCOME_EFFECT = "GoldIncome";
constexpr const char* STAGE_LAYER = "Stage";
/// The spark sits a tenth of the way toward a point 8 units toward the mine.
constexpr float SPARK_OFFSET = 0.8f;
constexpr float DROP_OFF_EFFECT_HEIGHT = 0.5f;
/// The popup stands above the miner's middle by its half-height over this.
constexpr float POPUP_HEIGHT_DIVISOR = 1.8f;
/// A strike animation past this share of its end is followed by another.
constexpr float CHAIN_STRIKE_SHARE = 0.85f;
// Kept above CHAIN_STRIKE_SHARE: MineGold chains a strike only between the two shares, so the
// window closes if they meet.
constexpr float MINING_SHARE = 0.9f;
constexpr float RUN_COMMAND_DRAG_SECONDS = 0.1f;
constexpr float STOPPING_DRAG_SECONDS = 1.0f;
// Applied to runningDrag only; blockingDrag is used unscaled.
constexpr float CONTROLLED_RUNNING_DRAG = 0.75f;

float Now() { return static_cast<float>(engine::Time::time()); }

/// +1 when equal, as the strike and the facing want it.
int32_t SignOf(float value) { return value < 0.0f ? -1 : 1; }

float Distance3(engine::Vec3 a, engine::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// Levels read from the record, kept until the record changes.
} // namespace

Miner::Miner() { type = prefabType = Type::MINER; }

int32_t Miner::UpgradeLevel(const std::string& upgrade) { return ArmoryLevel(upgrade); }

// Null without a team, and also when the spell returned is null or of another type, because the
// cast then fails. Callers read null as "no rush".
MinerGoldRush* Miner::GoldRush() const {
    if (!team) return nullptr;
    return dynamic_cast<MinerGoldRush*>(team->GetSpell(ShopData::Item::MINER_GOLD_RUSH));
}

int32_t Miner::BagLimit() const {
    const MinerGoldRush* rush = GoldRush();
    if (!rush) return bagSize;
    const float size = static_cast<float>(bagSize);
    // Rounded down to whole gold: a bagSize of 130 with an increase of 0.25 gives 162.5, so the
    // limit is 162.
    return static_cast<int32_t>(std::floor(size + rush->miningBagCapacityIncrease * size));
}

float Miner::StrikeSpeed() const {
    float speed = miningRate;
    // The rush adds a share of the base rate, and direct control then multiplies the sum. A rate
    // of 1 with an increase of 0.5 and a control factor of 1.5 gives 2.25.
    if (const MinerGoldRush* rush = GoldRush()) speed += miningRate * rush->miningSpeedIncrease;
    if (team && team->UnitSelected() == this) speed *= userControlledMiningMultiplier;
    return speed;
}

// The limit is taken afresh, so the answer can change while the gold does not: 100 gold fills a
// bag of 100, but no longer once a rush raises the limit to 150.
bool Miner::IsBagFull() const { return goldInBag >= BagLimit(); }

bool Miner::IsMining() const {
    const engine::TrackEntry* current = CurrentEntry(0);
    if (!current || current->IsEmptyAnimation()) return false;
    // The last tenth of a strike no longer counts, which lets CanRun release the miner before the
    // animation has ended.
    return Contains(mineAnimations, current->AnimationId()) &&
           current->AnimationTime() < MINING_SHARE * current->animationEnd;
}

bool Miner::CanMine(const game::Mine* mine) const {
    if (!mine) return false;
    // Measured from the skeleton's object when there is one, the same origin Mine uses to pick the
    // nearest mine, so choice and reach agree. The distance includes z.
    const engine::GameObject* figure = skeletonRenderer ? &skeletonRenderer->Owner() : &Owner();
    return Distance3(mine->Owner().GetTransform().Position(), figure->GetTransform().Position()) <= MINING_REACH;
}

// --- Life cycle ---

void Miner::Init(Team* newTeam) {
    // A reused miner starts again from the template's values, so upgrades never pile up.
    if (!hasInited) {
        // Saved before the upgrades below change them. Without the restore in the other branch, a
        // bag of 100 at a share of 0.3 and level 2 would be 160 in the first life and 256 in the
        // second.
        originalBagSize = bagSize;
        originalMiningRate = miningRate;
    } else {
        bagSize = originalBagSize;
        miningRate = originalMiningRate;
    }

    Unit::Init(newTeam);
    RenewAi<MinerAi>(); // the previous life's, reset in place

    Game* match = Game::instance;
    if (match && newTeam && match->friendlyTeam.get() == newTeam) {
        const auto bagLevel = static_cast<float>(UpgradeLevel(CampaignData::U_MINER_BAG));
        const auto pickaxeLevel = static_cast<float>(UpgradeLevel(CampaignData::U_MINER_PICKAXE));
        const float size = static_cast<float>(bagSize);
        // The level multiplies the share instead of compounding it: 100 at a share of 0.3 and
        // level 2 gives 160, not 169. The strike rate below grows the same way.
        bagSize = static_cast<int32_t>(std::floor(size + minerBagUpgradePercentagePerLevel * size * bagLevel));
        miningRate += miningRate * minerMiningRateUpgradePercentagePerLevel * pickaxeLevel;
    } else if (Level::instance) {
        // Reached for a team other than the friendly one, and also when there is no match or no
        // team. Entries are not exclusive: two for the miner multiply one after the other, and the
        // bag is cut to whole gold after each.
        for (const Level::UnitOverrides& overrides : Level::instance->enemyTeam.customUnits) {
            if (overrides.unit != Type::MINER) continue;
            bagSize = static_cast<int32_t>(static_cast<float>(bagSize) * overrides.minerBagSizeMultiplier);
            miningRate *= overrides.minerMiningRateMultiplier;
        }
    }

    if (engine::GameObject* gauge = goldCollectedBar.Get()) gauge->SetActive(false);
    if (engine::GameObject* hustle = hustleParticleEffect.Get()) hustle->SetActive(false);
    // Kill leaves goldInBag as it was, so this reset is what keeps a reused miner from starting
    // with its previous life's load.
    goldInBag = 0;
}

void Miner::Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) {
    Unit::Kill(isHeadShot, dir, isSpearHeadShot);
    if (engine::GameObject* gauge = goldCollectedBar.Get()) gauge->SetActive(false);
    if (engine::GameObject* hustle = hustleParticleEffect.Get()) hustle->SetActive(false);
}

// --- Mining ---

void Miner::MineGold(game::Mine* mine) {
    if (!mine) return;
    // Stored before the full-bag exit below, so the target is up to date even when no strike
    // starts. Mine does nothing until this has been set.
    targetMine = mine;
    const engine::Vec3 at = Owner().GetTransform().Position();
    // A miner the user has selected keeps the facing it has.
    if (UserInterface::Selected() != this) FaceDirection(SignOf(mine->Owner().GetTransform().Position().x - at.x));
    // The empty-list test also protects the random index below, which needs at least one
    // animation.
    if (IsBagFull() || mineAnimations.empty()) return;

    const int count = static_cast<int>(mineAnimations.size());
    const engine::AnimationName& drawn = mineAnimations[static_cast<size_t>(engine::Random::Range(0, count))];
    const float speed = StrikeSpeed();

    engine::TrackEntry* current = CurrentEntry(0);
    // Retimes a strike already under way, so a rush or a change of control takes effect at once.
    // This happens only when the draw matches the animation being played.
    if (current && !current->IsEmptyAnimation() && current->AnimationId() == drawn) current->timeScale = speed;

    // Worked out before PlayAnimation, which may change what track 0 holds. With an end time of 1
    // second, a strike at 0.87 is chained; at 0.80 it is too early, and at 0.92 IsMining is
    // already false.
    const bool chain = current && !current->IsEmptyAnimation() &&
                       current->AnimationTime() > CHAIN_STRIKE_SHARE * current->animationEnd && IsMining();
    PlayAnimation(drawn, false, speed, 0, false);
    if (chain) PlayAnimation(drawn, false, speed, 0, true);
}

void Miner::Mine() {
    game::Mine* best = targetMine.Get();
    if (!best) return;
    const engine::GameObject* figure = skeletonRenderer ? &skeletonRenderer->Owner() : &Owner();
    const engine::Vec3 from = figure->GetTransform().Position();
    if (Game* match = Game::instance) {
        auto squared = [&from](const game::Mine* m) {
            const engine::Vec3 p = m->Owner().GetTransform().Position();
            const float dx = p.x - from.x, dy = p.y - from.y, dz = p.z - from.z;
            return dx * dx + dy * dy + dz * dz;
        };
        // Squared distances order the mines just as real ones do and save the root. The search
        // starts from the target, and the strict comparison keeps it on a tie.
        float bestDistance = squared(best);
        for (game::Mine* mine : match->mines) {
            if (!mine) continue;
            const float distance = squared(mine);
            if (distance < bestDistance) {
                best = mine;
                bestDistance = distance;
            }
        }
    }
    // Tested after the search: if the nearest mine is out of reach, so are the others.
    if (!CanMine(best)) return;

    const engine::Vec3 at = Owner().GetTransform().Position();
    const auto d = static_cast<float>(SignOf(best->Owner().GetTransform().Position().x - at.x));
    // Sound and spark come before the bag is looked at, so a strike with a full bag still shows
    // and sounds.
    SoundManager::PlayRandomSound(PICKAXE_SOUND, at, 0.3f, true, 200, SoundManager::MIXER_GROUP::DUCK3);
    // The sign puts the spark on the mine's side: for a miner at x 10 it appears at 10.8 or at
    // 9.2.
    Game::SpawnEffect(SPARK_EFFECT, at.y - 1.0f, {at.x + SPARK_OFFSET * d, at.y, at.z}, STAGE_LAYER);

    // A bag filled past its size in a gold rush that has ended asks for nothing: the
    // mine never takes gold back.
    const bool wasFull = IsBagFull();
    // The smaller of one hit and the room left: with 90 in a bag of 100, a hit of 25 asks for 10.
    // With 150 in a bag of 100 the room is -50, which the outer max turns into 0.
    const int32_t amount = std::max(0, std::min(amountMinedPerHit, BagLimit() - goldInBag));
    // Adds what the mine returns, not what was asked.
    if (amount > 0) goldInBag += best->ExtractGold(amount);

    // The avatar's bonus is paid as the bag fills, once per bag.
    if (!wasFull && IsBagFull() && team && Game::instance && Game::instance->friendlyTeam.get() == team &&
        CampaignData::IsInTournamentMode() && TournamentData::GetAvatarType() == TournamentData::AvatarType::MINER) {
        // Halves round to the even number in the default rounding mode, so a bag of 125 pays 12.
        // The bonus does not come out of the bag, which is still paid in full at the wall.
        const auto bonus = static_cast<int32_t>(std::nearbyint(static_cast<float>(goldInBag) * TOURNAMENT_MINER_BONUS));
        team->gold += bonus;
        ShowGoldPopup(bonus);
    }
}

void Miner::DropOffGold() {
    if (!team) return;
    const engine::Vec3 at = Owner().GetTransform().Position();
    Game::SpawnEffect(DROP_OFF_EFFECT, at.y - 1.0f, {at.x, at.y + DROP_OFF_EFFECT_HEIGHT, at.z}, STAGE_LAYER);
    team->gold += goldInBag;
    SoundManager::PlayRandomSound(CASH_SOUND, at, 0.4f, true, 200, SoundManager::MIXER_GROUP::DUCK3);
    if (team->IsUserTeam()) ShowGoldPopup(goldInBag);
    // Cleared only after the payment and the popup have read it. The zero also stops PhysicsStep
    // from paying again while the miner stands at the wall.
    goldInBag = 0;
    if (UserInterface::Selected() == this) AchievementsData::Unlock(AchievementsData::AchievementType::DROP_OFF_GOLD);
}

void Miner::ShowGoldPopup(int32_t amount) {
    engine::GameObject* popup = AssetCache::GetEffect(INCOME_EFFECT);
    // The gold has already been paid by the callers, so a missing effect costs only the display.
    if (!popup) return;
    if (Game* match = Game::instance; match && match->screenSpaceCanvas)
        popup->GetTransform().SetParent(match->screenSpaceCanvas.Get(), false);
    engine::Vec3 where = Owner().GetTransform().Position();
    if (const engine::Renderer* renderer = skeletonRenderer.Get()) {
        // With the centre at y 2 and a half-height of 1.8, the popup stands at y 3. Without a
        // renderer it stays at the miner's own position.
        const engine::Bounds bounds = renderer->GetBounds();
        where = {bounds.center.x, bounds.center.y + bounds.Extents().y / POPUP_HEIGHT_DIVISOR, bounds.center.z};
    }
    // Set after the parent, so that the change of parent cannot displace the popup.
    popup->GetTransform().SetPosition(where);
    const std::string label = "+" + std::to_string(amount);
    if (engine::TextMesh* mesh = popup->GetComponentInChildren<engine::TextMesh>()) mesh->text = label;
    else if (engine::Text* text = popup->GetComponentInChildren<engine::Text>()) text->text = label;
}

// --- Physics step and movement ---

void Miner::PhysicsStep() {
    Unit::PhysicsStep();
    if (!team) return;
    const bool rush = GoldRush() != nullptr;
    if (engine::GameObject* hustle = hustleParticleEffect.Get()) {
        // Switched only on a change, since this runs every step.
        if (hustle->ActiveSelf() != rush) hustle->SetActive(rush);
        if (rush) Game::SetRenderLayer(*hustle, &Owner());
    }
    if (engine::GameObject* gauge = goldCollectedBar.Get()) {
        const bool shown = team->UnitSelected() == this;
        if (gauge->ActiveSelf() != shown) gauge->SetActive(shown);
        if (shown) {
            // A limit of zero would divide by zero; the gauge then shows full, in line with
            // IsBagFull.
            const int32_t limit = BagLimit();
            if (engine::Image* fill = goldBar.Get())
                fill->fillAmount = limit > 0 ? static_cast<float>(goldInBag) / static_cast<float>(limit) : 1.0f;
            Game::SetRenderLayer(*gauge, &Owner());
        }
    }
    // Only x counts, so the miner may pass the wall at any height. An empty bag is skipped, which
    // keeps the effect and sound from repeating each step.
    if (goldInBag != 0 && team->wall &&
        std::fabs(Owner().GetTransform().Position().x - team->wall->GetTransform().Position().x) < DROP_OFF_DISTANCE)
        DropOffGold();
}

bool Miner::CanRun() {
    if (IsStunned() || IsDead()) return false;
    if (!CurrentEntry(0)) return true;
    if (IsAttacking(false)) return false;
    if (!IsMining()) return true;
    // In a garrison an unselected miner may break off a strike midway; a selected one is still
    // held until IsMining turns false.
    if (!team || team->stance != Team::Stance::GARRISON) return false;
    return UserInterface::Selected() != this;
}

void Miner::UpdateDrag() {
    engine::Rigidbody2D* body = rigidbody2d.Get();
    if (!body) return;
    // The age of the last run command picks the drag: 0.05 seconds gives the running or blocking
    // value, 0.5 the stopping value, 2 the static value.
    const float sinceRun = Now() - lastRunCommand;
    float drag = 0.0f;
    if (sinceRun < RUN_COMMAND_DRAG_SECONDS) {
        // A blockingDrag of zero counts as not set and falls through to the running drag.
        if (IsBlocking() && blockingDrag != 0.0f) {
            drag = blockingDrag;
        } else {
            drag = runningDrag;
            if (team && team->UnitSelected() == this) drag *= CONTROLLED_RUNNING_DRAG;
        }
    } else {
        drag = sinceRun <= STOPPING_DRAG_SECONDS ? stoppingDrag : staticDrag;
    }
    body->SetLinearDrag(drag);
}

// --- Looks ---

void Miner::SetLooks(int32_t bagLevel, int32_t pickaxeLevel, const std::string& skinName,
                     engine::SkeletonAnimation* world, engine::SkeletonGraphic* preview) {
    using Slot = std::pair<const std::string*, int32_t>;
    for (const auto& [slot, level] : {Slot{&SLOT_WEAPON, pickaxeLevel}, Slot{&SLOT_BAG, bagLevel}}) {
        // Negative levels are looked up as level 0.
        const std::optional<std::string> attachment =
            SkinData::GetAttachment(Skin::SkinableUnit::MINER, skinName, *slot, std::max(level, 0));
        // A slot without an attachment for this skin and level is left as it is, and the other
        // slot is still handled.
        if (!attachment) continue;
        if (world) SetSlot(world, *slot, *attachment);
        if (preview) SetSlot(preview, *slot, *attachment);
    }
}

void Miner::SetSlotsFromCampaignData(engine::SkeletonAnimation* s) {
    // Unit::Init has just taken the user's current miner skin.
    const Skin& worn = currentSkin ? *currentSkin : SkinData::GetCurrentSkin(Type::MINER);
    SetLooks(UpgradeLevel(CampaignData::U_MINER_BAG), UpgradeLevel(CampaignData::U_MINER_PICKAXE), worn.name, s,
             nullptr);
}

void Miner::SetSlotsForSkinSelect(engine::SkeletonGraphic* s, const Skin& skin, int32_t level) {
    // The preview shows both pieces at one level, unlike the match figure, whose bag and pickaxe
    // levels are separate.
    SetLooks(level, level, skin.name, nullptr, s);
}

void Miner::Register(engine::TypeRegistry& registry) {
    // targetMine, goldInBag and the two original values are left out because they are state of a
    // running miner. The bagSize and miningRate registered here are the values Init saves on the
    // first life.
    registry.Add<Miner>("Miner")
        .Base<Unit>()
        .Field("amountMinedPerHit", &Miner::amountMinedPerHit, "gold asked of the mine per strike")
        .Field("bagSize", &Miner::bagSize, "bag capacity without the gold rush")
        .Field("userControlledMiningMultiplier", &Miner::userControlledMiningMultiplier,
               "strike speed factor while under direct control")
        .Field("minerBagUpgradePercentagePerLevel", &Miner::minerBagUpgradePercentagePerLevel,
               "bag share added per level of \"miner_bag\"")
        .Field("minerMiningRateUpgradePercentagePerLevel", &Miner::minerMiningRateUpgradePercentagePerLevel,
               "strike speed share added per level of \"miner_pickaxe\"")
        .Field("hustleParticleEffect", &Miner::hustleParticleEffect, "particles shown during the side's gold rush")
        .Field("miningRate", &Miner::miningRate, "time scale of the strike animations")
        .Field("mineAnimations", &Miner::mineAnimations, "the strike animations")
        .Field("bagUpgrades", &Miner::bagUpgrades)
        .Field("pickAxeUpgrades", &Miner::pickAxeUpgrades)
        .Field("goldCollectedBar", &Miner::goldCollectedBar, "the bag gauge above a directly controlled miner")
        .Field("goldBar", &Miner::goldBar, "the gauge's filled image");
}

} // namespace game
