#pragma once
// The chest store: stars won in matches, the star chests waiting to be collected
// (record "lootBoxSaveData"), opening an owned chest and its weighted prize pool;
// and the daily chest's timer state (DailyChestData, four plain preference keys).
//
// Chests themselves are the inventory item BASIC_LOOT_BOX of ShopData. Opening a
// chest takes it and grants all four prizes in one commit of every record they
// touch, so a kill of the game at any point loses neither the chest nor a prize and
// gives neither twice; the opening screen only reveals what the chest held. Every
// other operation here that changes more than one record commits them together too.
//
// Popups, the opening screen and sounds belong to later screens: they are reached
// through the Presentation hooks, which do nothing until a screen sets them.
// All state is process-wide and main-thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object/FieldTable.h"
#include "progress/ShopData.h"
#include "progress/Skin.h"

namespace game {

class LootBoxData {
public:
    static constexpr int32_t CHEST_UNLOCK_WITH_STARS_AMOUNT = 20;
    static constexpr int32_t STARS_FOR_CAMPAIGN = 3;
    static constexpr int32_t STARS_FOR_COMPLETING_CAMPAIGN = 5;
    static constexpr int32_t STARS_FOR_ENDLESS_DEADS = 1;
    static constexpr int32_t STARS_FOR_TOURNAMNET = 3;
    static constexpr int32_t STARS_FOR_WINNING_TOURNAMNET = 5;

    /// The saved record "lootBoxSaveData".
    struct LootBoxSaveData {
        int32_t lootBoxUnlockWithStars = 0; ///< stars toward the next chest, 0..19 after an award
        int32_t lootBoxesToCollect = 0;     ///< star chests not yet moved into the inventory
        static void Describe(engine::FieldTable<LootBoxSaveData>& t);
    };

    /// One prize of the pool.
    struct LootBoxItem {
        enum class LootType { GEM = 0, ITEM = 1, SKIN = 2 };

        LootType lootType = LootType::GEM;
        int32_t amount = 0;   ///< gems of a GEM prize; 1 for ITEM and SKIN
        int32_t rarity = 1;   ///< weight in the draw; 0 never drawn
        ShopData::Item itemType = ShopData::Item::MINER_GOLD_RUSH; ///< the item of an ITEM prize
        std::string skin;     ///< the skin asset name of a SKIN prize
        int32_t skinCost = 0; ///< that skin's gem cost (given instead when already owned)
        Skin::SkinableUnit skinUnit = Skin::SkinableUnit::MINER;

        LootBoxItem() = default;
        LootBoxItem(LootType type, int32_t amount, int32_t rarity);
        LootBoxItem(LootType type, int32_t amount, int32_t rarity, ShopData::Item itemType);
        LootBoxItem(LootType type, int32_t amount, int32_t rarity, const Skin& skin);

        /// (Re)builds the pool: gems 10, 20, 100; every catalogue item but the chest;
        /// every skin with a gem cost above 0. Weights from GemCostToRarity; a cost of 0
        /// or less weighs 0. Logs when fewer than NUM_ITEMS prizes have weight.
        static void Init();
        /// One weighted draw (builds the pool first when needed); index into Pool(),
        /// -1 when nothing in the pool has weight.
        static int GenerateItemIndex();
        static LootBoxItem GenerateItem();
        /// 3000 / cost as a 32-bit float, rounded half to even; 0 for a cost of 0 or less.
        static int32_t GemCostToRarity(int32_t gemCost);
        static const std::vector<LootBoxItem>& Pool();
        static int32_t TotalRarity();
        /// Drops the pool so the next draw rebuilds it (tests; catalogue changes).
        static void ResetPool();

        /// Grants the prize through the stores' own operations (each saves). False when a
        /// SKIN prize was already owned and its cost was given in gems instead (with the
        /// gem animation from `origin`). OpenLootBox does not use it: it grants the
        /// whole chest in one save of the gem store.
        bool GiveToUser(engine::GameObject* origin = nullptr) const;
        /// Adds the prize to the gem store's fields without saving (skins are bought
        /// free at once, through the skin store); same answer as GiveToUser.
        bool GrantWithoutSaving() const;
        /// Debug text: weight and " - Gems: n", " - Item: name" or " - Skin: name".
        std::string ToString() const;
    };

    /// One opened chest: NUM_ITEMS different pool entries in draw order.
    struct LootBox {
        static constexpr int NUM_ITEMS = 4;
        /// Draws the prizes. With fewer than NUM_ITEMS weighted prizes in the pool it
        /// logs and fills the chest from what exists (possibly fewer, never looping).
        LootBox();
        /// A chest of the given prizes, drawing nothing.
        explicit LootBox(std::vector<LootBoxItem> items);
        std::vector<LootBoxItem> items;
        /// GiveToUser's answer per item, filled when the chest was granted.
        std::vector<bool> granted;
    };

    /// Where the later screens plug in; every hook may be empty.
    struct Presentation {
        std::function<void(int32_t starsBefore, int32_t amount)> awardStarsPopup;
        std::function<void(bool wasQueued)> awardedChestPopup;
        std::function<void(const LootBox&)> openLootBoxScreen;
        std::function<void(const std::string& sound)> playSound;
    };
    static void SetPresentation(Presentation hooks);
    static const Presentation& GetPresentation();

    static void Load();
    static void Save();
    static void AwardStars(int32_t amount);
    static int32_t GetCurrentStars();
    static int32_t GetNumberOfStarChestsToCollect();
    static void CollectStarChests();
    /// Takes one owned chest, grants its prizes, saves, shows it. False (nothing
    /// changed, nothing reported) when no chest is owned.
    static bool OpenLootBox();
    /// The chest drawn by the last OpenLootBox (empty before the first).
    static const LootBox& LastOpened();

    /// Forgets the loaded record and the pool (tests: a fresh process).
    static void ResetForTests();

    static LootBoxSaveData lootBoxSaveData;
    static bool isLoaded;

private:
    static void GenerateAndDisplayOpeningLootBox();
};

/// The daily chest's saved state: a four-state cycle timed on the device's UTC clock.
/// One state object is shared by every widget (Shared()); Load makes a fresh one.
class DailyChestData {
public:
    using Clock = std::chrono::system_clock;
    using TimePoint = Clock::time_point;
    using Span = std::chrono::duration<double>; ///< seconds, negative when past

    enum class DAILY_CHEST_STATE {
        WAITING = 0,   ///< counting down to the next chest
        READY = 1,     ///< a chest may be started
        UNLOCKING = 2, ///< a started chest is unlocking
        COLLECT = 3,   ///< unlocked, waiting to be collected
    };

    static constexpr std::chrono::hours TIME_UNTIL_NEXT{12};
    static constexpr std::chrono::hours TIME_TO_UNLOCK{6};

    TimePoint timeOfLastUnlock;
    TimePoint timeStartedUnlocking;
    bool hasBeenOpened = true;
    DAILY_CHEST_STATE currentState = DAILY_CHEST_STATE::WAITING;

    /// A state from the preference keys; absent or unparsable keys keep the
    /// defaults (both times now - 2 days, so the first evaluation makes it READY).
    static DailyChestData Load();
    /// The one state every widget shows, loaded at its first use.
    static DailyChestData& Shared();
    static void ResetShared();

    void Save() const;
    void UpdateState();
    DAILY_CHEST_STATE GetCurrentState();
    /// One gem per started 10 s of unlocking left; never below 0.
    int32_t GetGemCostToSkip() const;
    Span TimeLeftToWait() const;
    Span TimeLeftToUnlock() const;
    /// Remaining unlock time over 6 h, clamped to 0..1.
    float UnlockFill() const;
    void StartUnlocking();
    /// Spends the skip cost when the gems suffice; false (nothing changed) otherwise.
    bool SkipUnlocking();
    void Collect();

    /// "n Hours" (whole hours left, 24 and more included) or "n Minutes" below an hour;
    /// a span already over shows "0 Minutes".
    static std::string FormatTimeSpan(Span span);
    /// The widget's countdowns, shown as stored: the wait, then " until next Chest
    /// available"; the unlocking time left, then " until Chest unlocked".
    std::string WaitText() const;
    std::string UnlockText() const;
    static const char* StateName(DAILY_CHEST_STATE state);

    /// The signed 64-bit binary form of a UTC date (ticks of 100 ns since 0001-01-01
    /// in the low 62 bits, kind 1 = UTC in the top two); its parse answers false for
    /// text that is not such a number or a tick count out of range.
    static int64_t ToBinary(TimePoint time);
    static bool FromBinary(const std::string& text, TimePoint& out);

    /// The device clock; tests inject their own (null: back to the system clock).
    static void SetClock(std::function<TimePoint()> clock);
    static TimePoint Now();
};

} // namespace game
