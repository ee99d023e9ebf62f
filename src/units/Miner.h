#pragma once
// The worker of each side: walks to a gold mine, strikes it (the strike animation's
// "Mine" event moves gold from the mine into the bag) and, with a full bag, runs home
// where the bag is emptied into its side's gold at the wall. The choice of mine and
// the walks are MinerAi's; the side's gold rush (MinerGoldRush) makes it strike
// faster and carry more while it lasts.
//
// Limits: the gold in the bag is lost when the miner dies; a bag filled past its
// size during a gold rush keeps that gold after the rush and counts as full.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Unit.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"

namespace engine { class GameObject; class Image; class SkeletonAnimation; class SkeletonGraphic; class TypeRegistry; }

namespace game {

class Mine;
class MinerGoldRush;

class Miner : public Unit {
public:
    /// Tournament avatar bonus: share of a full bag paid at once at the mine.
    static constexpr float TOURNAMENT_MINER_BONUS = 0.1f;
    /// Reach of a strike: mine centre to the miner's skeleton, world units.
    static constexpr float MINING_REACH = 1.5f;
    /// Drop-off distance from the own wall (in x).
    static constexpr float DROP_OFF_DISTANCE = 1.0f;

    // Template values and state, in declaration order.
    engine::Handle<game::Mine> targetMine; ///< the mine last passed to MineGold; never cleared
    int32_t amountMinedPerHit = 25;
    int32_t bagSize = 100;
    int32_t goldInBag = 0;
    float userControlledMiningMultiplier = 1.5f;
    float minerBagUpgradePercentagePerLevel = 0.3f;
    float minerMiningRateUpgradePercentagePerLevel = 0.3f;
    engine::ObjectRef<engine::GameObject> hustleParticleEffect; ///< shown while the side's gold rush lasts
    float miningRate = 1.0f;                                   ///< time scale of the strike animations
    Names mineAnimations;
    int32_t originalBagSize = 0;
    float originalMiningRate = 1.0f;
    std::vector<std::string> bagUpgrades, pickAxeUpgrades; ///< template data; the looks come from the skins
    engine::ObjectRef<engine::GameObject> goldCollectedBar; ///< bag gauge of a directly controlled miner
    engine::ObjectRef<engine::Image> goldBar;                ///< its filled image

    Miner();

    // Replaced operations of the unit base.
    /// The strike ("Mine" event): gold from the nearest mine in reach into the bag.
    void Mine() override;
    /// Restores the template's bag and rate, then the base, the behaviour and the upgrades.
    void Init(Team* team) override;
    /// The base step, the hustle particles, the gauge and the drop-off at the own wall.
    void PhysicsStep() override;
    void UpdateDrag() override;
    /// The base death; hides the gauge and the hustle. The bag's gold is lost.
    void Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) override;
    /// A running strike holds the miner, except computer-driven miners told to garrison.
    bool CanRun() override;
    /// The pickaxe and bag of the user's skin at the armory levels.
    void SetSlotsFromCampaignData(engine::SkeletonAnimation* s) override;
    void SetSlotsForSkinSelect(engine::SkeletonGraphic* s, const Skin& skin, int32_t level) override;

    /// Starts or keeps up the strike animation at a mine; nothing without one.
    void MineGold(game::Mine* mine);
    /// Empties the bag into the side's gold.
    void DropOffGold();
    /// The strike animation plays on track 0, before 90 % of it.
    bool IsMining() const;
    bool IsBagFull() const;
    /// Within MINING_REACH of the mine.
    bool CanMine(const game::Mine* mine) const;

    /// The side's gold rush in effect, or null.
    MinerGoldRush* GoldRush() const;
    /// bagSize, enlarged while the side's gold rush lasts.
    int32_t BagLimit() const;
    /// miningRate with the gold rush and the direct-control factor.
    float StrikeSpeed() const;
    /// The armory level of an upgrade within its bounds, read again only when the
    /// campaign record has changed since the last read.
    static int32_t UpgradeLevel(const std::string& upgrade);

    static void Register(engine::TypeRegistry& registry);

private:
    void ShowGoldPopup(int32_t amount);
    void SetLooks(int32_t bagLevel, int32_t pickaxeLevel, const std::string& skinName,
                  engine::SkeletonAnimation* world, engine::SkeletonGraphic* preview);
};

} // namespace game
