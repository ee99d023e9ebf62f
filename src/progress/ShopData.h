#pragma once
// The economy store: the gem balance, the value gem counters ease toward, the
// ad-free flag and the inventory of items (powers cast in a match, owned chests),
// kept as process-wide static state and saved as the record "items"; plus the
// authored catalogue template "ShopData" (item prices and texts, the offers and the
// gem-reward constants) and the pending merchandise claim.
//
// The record is kept twice: plain under "items" and as an encrypted, authenticated
// copy (engine::SecureStore, key material from the setting "store.secureKey"). The
// store counts as present when either copy is; an authentic encrypted copy wins over
// the plain one, so editing the plain text changes nothing, and losing one of the two
// entries never wipes gems and items. A tampered encrypted copy counts as absent
// (the plain copy is read).
//
// The store loads once per process; every operation that changes gems or items loads
// it first, so a gift made before anything else loaded is kept, not overwritten.
// Damaged records: unparsable text is an empty record, a wrong-typed or missing
// member keeps the current value, nothing is written back on a read, one log line
// names what was ignored.
// Limits: main thread only; uses the process's current preference store, templates,
// settings and random source.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/FieldTable.h"

namespace engine {
class GameObject;
class Routine;
}

namespace game {

class ShopData {
public:
    /// Stored by name.
    enum class Item : int32_t {
        MINER_GOLD_RUSH = 0,
        RIVOREZURA_RAGE = 1,
        VEVOZAVA_RAIN = 2,
        VUVIVAZU_MADNESS = 3,
        SPAWN_DIZIV = 4,
        STATUE_TURRET = 5,
        GOLDEN_VUVIVAZU = 6,
        THE_ELITE = 7,
        THE_ANCIENT_GIANT = 8,
        BASIC_LOOT_BOX = 9,
    };
    static constexpr int ITEM_COUNT = 10;

    enum class OfferType : int32_t { GEMS = 0, ITEMS = 1 };

    /// One catalogue entry.
    struct ItemData {
        Item item = Item::MINER_GOLD_RUSH;
        int32_t cost = 0;
        std::string title;       ///< a localization key; item cards show it as stored
        std::string description; ///< a localization key
        engine::ResourceRef image;
        bool showEvenIfHaveNone = false; ///< the spell bar shows it even when none is owned
        bool isInGameSpell = true;       ///< a power usable in a match
        static void Describe(engine::FieldTable<ItemData>& t);
    };

    /// Gems (or items) for a rewarded video; `chanceMultiplier` weighs the random choice.
    struct Offer {
        OfferType type = OfferType::GEMS;
        int32_t num = 0;
        int32_t chanceMultiplier = 1;
        static void Describe(engine::FieldTable<Offer>& t);
    };
    struct ItemOffer : Offer {
        Item item = Item::MINER_GOLD_RUSH;
        static void Describe(engine::FieldTable<ItemOffer>& t);
    };

    /// The one pending merchandise claim (saved under "intensifyItemToRedeem").
    struct IntensifyItemToRedeem {
        std::string email;
        std::string transactionId;
        std::string itemId;
        bool hasBeenRedeemed = false;
        static void Describe(engine::FieldTable<IntensifyItemToRedeem>& t);
    };

    /// The reward animations, installed by the interface; without one the gem
    /// counter jumps at once and no icon flies.
    class RewardEffects {
    public:
        virtual ~RewardEffects() = default;
        /// Gems flying from `origin` (null: none) for a rise from `before` to `after`;
        /// the effect raises `gemsToDisplay` as they arrive.
        virtual void GemReward(int32_t before, int32_t after, engine::GameObject* origin) = 0;
        /// The win screen's gem count, from 0 to `amount`, landing on its pad.
        virtual void MatchGemReward(int32_t amount) = 0;
        /// One flying item icon after `delay` seconds.
        virtual void ItemReward(Item item, float delay, bool isPurchase) = 0;
    };

    // --- Catalogue template content (instance fields of "ShopData") ---
    int32_t minGemsPerLevel = 2;
    int32_t maxGemsPerFinishedLevel = 10;
    int32_t gemsForWatchingAd = 10;
    int32_t lootBoxCostBasic = 150;
    std::vector<ItemData> items;
    std::vector<Offer> gemOffers;
    std::vector<ItemOffer> itemOffers;

    static void Describe(engine::FieldTable<ShopData>& t);

    // --- Keys and paths (data contracts) ---
    inline static const std::string RECORD_KEY = "items";
    inline static const std::string REDEEM_KEY = "intensifyItemToRedeem";
    inline static const std::string TEMPLATE_PATH = "ShopData";
    inline static const std::string SECURE_KEY_SETTING = "store.secureKey";

    // --- Process-wide state ---
    static inline int32_t gems = 0;
    /// What gem counters ease toward; equals `gems` after a load, a spend and a scene load.
    static inline float gemsToDisplay = 0.0f;
    static inline bool hasDisabledAds = false;
    /// Owned count per item, keyed by the item's name; a missing key counts as 0.
    static inline std::map<std::string, int32_t> inventory;
    static inline bool isLoaded = false;
    /// The catalogue (defaults until Load, or when the template is missing).
    static inline ShopData* data = nullptr;
    static inline std::optional<IntensifyItemToRedeem> intensifyItemToRedeem;
    /// The item tab's display order.
    static constexpr Item shopOrder[ITEM_COUNT] = {
        Item::MINER_GOLD_RUSH, Item::RIVOREZURA_RAGE, Item::VEVOZAVA_RAIN,   Item::VUVIVAZU_MADNESS,
        Item::STATUE_TURRET,   Item::SPAWN_DIZIV,     Item::GOLDEN_VUVIVAZU, Item::THE_ELITE,
        Item::THE_ANCIENT_GIANT, Item::BASIC_LOOT_BOX,
    };

    // --- Operations ---
    /// Once per process: the catalogue, the record (written with defaults when neither
    /// copy exists) and the pending claim.
    static void Load();
    /// Writes both copies of "items" (and a pending claim) and flushes; nothing before Load.
    static void Save();

    /// Adds gems (loads first). A negative or zero amount does nothing: gems are taken
    /// only through the spending operations. `analyticsEventName` empty sends nothing.
    static void GiveGems(int32_t amount, std::string_view eventId, bool hasAnimation,
                         std::string_view analyticsEventName, engine::GameObject* origin = nullptr);
    /// Adds items (loads first); a count of 0 or less does nothing.
    static void GiveItem(Item item, int32_t count, bool hasAnimation);
    /// Buys one item for its catalogue cost, or adds one free. False, changing nothing,
    /// when gems are short or the item has no catalogue entry (logged).
    static bool BuyItem(Item item, bool isFree);
    /// Button binding: buys (not free) the item of that name; nothing for another name.
    void BuyItemButton(const std::string& itemName);
    /// Uses one owned item. False, with no event, when none is owned; the spend is
    /// reported only for a use that happened.
    static bool ConsumeItem(Item item);
    /// Takes gems, never below 0; a negative amount does nothing.
    static void SpendGems(int32_t amount);
    /// Grants and answers the gem reward of a won match (halved in the endless mode).
    static int32_t GenerateGems(int32_t levelFinishTime, int32_t difficulty);
    /// The owned count, 0 when the item has no entry (does not load).
    static int32_t GetNumberOfItemInInventory(Item item);
    /// The item's first catalogue entry; null when the catalogue has none.
    static const ItemData* GetItemData(Item item);
    /// A weighted random offer; null when there is none of positive weight.
    static const Offer* GetOffer(OfferType offerType);
    static int32_t GetLootBoxCost();

    /// The analytics event of using an item; empty for those without one.
    static std::string_view ItemEventName(Item item);
    static void SetRewardEffects(RewardEffects* effects);

    // --- Merchandise claim (ShopDataIntensify.cpp) ---
    inline static const std::string MERCHANDISE_HOST_SETTING = "services.merchandise.host";
    inline static const std::string MERCHANDISE_TOKEN_SETTING = "services.merchandise.token";
    inline static const std::string MERCHANDISE_TIMEOUT_SETTING = "services.merchandise.timeoutSeconds";
    /// A new pending claim (empty address, not redeemed) replacing any earlier one; saves.
    static void IntensifyRedeemItem(const std::string& itemId, const std::string& transactionId);
    /// Sets the pending claim's address and saves; nothing without a claim.
    static void IntensifySetEmail(const std::string& email);
    /// The platform reported with a claim, as the service expects it.
    static std::string getPlatform();
    /// Whether the service's host and token are set (their values are never shown).
    static bool IsIntensifyConfigured();
    /// Whether an address may be sent: 3 to 254 bytes, one "@" with text on both
    /// sides, no control characters.
    static bool IsValidIntensifyEmail(const std::string& email);
    /// The claim's JSON body, ASCII only (each other character is sent as "?").
    static std::string IntensifyRequestBody(const IntensifyItemToRedeem& claim, const std::string& token);
    /// Posts the pending claim (run it on a component: it ends with its host). Sends
    /// nothing without a configured service, a valid address, or while one is posting.
    static engine::Routine ItensifyRequest();
    /// A claim is being posted (its reply has not come back yet).
    static bool IsIntensifyPosting();
    /// Marks the pending claim redeemed, forgets its address and saves.
    static void IntensifyFinalizeRequest();
    static constexpr double INTENSIFY_TIMEOUT_SECONDS = 20;

    /// Forgets everything loaded (tests, and the debug screen's fresh start).
    static void Unload();

private:
    static inline RewardEffects* rewardEffects = nullptr;
    // The engine whose scene-loaded event holds the counter reset (one per engine).
    static inline const void* sceneHandlerEngine = nullptr;
};

} // namespace game

namespace engine {

template <> struct EnumNames<game::ShopData::Item> {
    using E = game::ShopData::Item;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::MINER_GOLD_RUSH, "MINER_GOLD_RUSH"},
        {E::RIVOREZURA_RAGE, "RIVOREZURA_RAGE"},
        {E::VEVOZAVA_RAIN, "VEVOZAVA_RAIN"},
        {E::VUVIVAZU_MADNESS, "VUVIVAZU_MADNESS"},
        {E::SPAWN_DIZIV, "SPAWN_DIZIV"},
        {E::STATUE_TURRET, "STATUE_TURRET"},
        {E::GOLDEN_VUVIVAZU, "GOLDEN_VUVIVAZU"},
        {E::THE_ELITE, "THE_ELITE"},
        {E::THE_ANCIENT_GIANT, "THE_ANCIENT_GIANT"},
        {E::BASIC_LOOT_BOX, "BASIC_LOOT_BOX"},
    };
};

template <> struct EnumNames<game::ShopData::OfferType> {
    using E = game::ShopData::OfferType;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::GEMS, "GEMS"},
        {E::ITEMS, "ITEMS"},
    };
};

} // namespace engine
