/*
 * Keeps the gem balance, the item inventory and the authored catalogue as static state, and
 * mirrors balance and inventory to the preference store. Load fills everything once; operations
 * that change gems or items call it first, apply the change and then call Save. Save writes an
 * encrypted and a plain copy, and Load tries the encrypted one first. Changes are also passed to
 * analytics or the reward effects where those apply, and gemsToDisplay follows gems at once unless
 * a reward animation is to raise it.
 */
#include "progress/ShopData.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

#include "engine/content/Json.h"
#include "engine/content/Record.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/platform/Settings.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SecureStore.h"
#include "progress/CampaignData.h"
#include "services/KorrathAnalytics.h"

namespace game {

namespace {

// These compare sizes only. A new item needs an entry in both lists, and a duplicate that hides a
// missing one still compiles.
static_assert(std::size(engine::EnumNames<ShopData::Item>::VALUES) == ShopData::ITEM_COUNT);
static_assert(std::size(ShopData::shopOrder) == ShopData::ITEM_COUNT);

std::unique_ptr<ShopData> catalogue;

// Cuts a 64-bit result to the int32_t range, so callers add in int64_t and get the limit instead
// of signed overflow.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

/// A stored number truncated toward zero; nullopt for anything else.
std::optional<int32_t> WholeNumber(const engine::Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) return Saturate(static_cast<int64_t>(std::min<uint64_t>(
                                              value.get<uint64_t>(), std::numeric_limits<int32_t>::max())));
        return Saturate(value.get<int64_t>());
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        // Clamped while still a double, because casting an out-of-range double to an integer is
        // undefined. 12.9 gives 12, -2.7 gives -2 and 1e300 gives 2147483647.
        return Saturate(static_cast<int64_t>(std::clamp(std::trunc(d), -2147483648.0, 2147483647.0)));
    }
    return std::nullopt;
}

/// The catalogue from the template: the "ShopData" component of the tree, or the tree
/// itself when it is a plain asset. False when there is no template.
bool ReadCatalogue(ShopData& into) {
    const engine::Json* tree = nullptr;
    if (auto* templates = engine::Templates::Current()) tree = templates->Resolve(ShopData::TEMPLATE_PATH);
    else if (auto* index = engine::ResourceIndex::Current()) tree = index->LoadJson(ShopData::TEMPLATE_PATH);
    if (!tree || !tree->is_object()) return false;
    const engine::Json* source = tree;
    if (auto components = tree->find("components"); components != tree->end() && components->is_array()) {
        // In a component tree the root is no longer a fallback: without a ShopData component the
        // read fails and the caller keeps the defaults.
        source = nullptr;
        for (const auto& component : *components)
            if (component.is_object() && component.value("type", "") == "ShopData") {
                source = &component;
                break;
            }
        if (!source) return false;
    }
    engine::RecordContext ctx(ShopData::TEMPLATE_PATH);
    engine::ReadFields(engine::RecordFields<ShopData>(), &into, *source, ctx, /*logUnknown*/ true, "type");
    return true;
}

engine::PreferenceStore* Store() {
    auto* store = engine::PreferenceStore::Current();
    if (!store) engine::Log::Warning("ShopData: no preference store; gems and items are not saved");
    return store;
}

// Built afresh for each use, so the key setting must be the same at Save and at the next Load for
// the encrypted copy to pass authentication.
engine::SecureStore SecureCopy(engine::PreferenceStore& store) {
    return engine::SecureStore(store, engine::Settings::Current().GetString(ShopData::SECURE_KEY_SETTING));
}

// This name is the inventory key and is saved in the record, so renaming an entry in EnumNames
// cuts players off from counts stored under the old name.
std::string ItemName(ShopData::Item item) { return std::string(engine::EnumName(item)); }

/// Reads the record's members into the state; wrong-typed members keep the current value.
void ReadItemsRecord(const engine::Json& record) {
    const std::string where = ShopData::RECORD_KEY;
    if (auto found = record.find("gems"); found != record.end()) {
        auto value = WholeNumber(*found);
        if (value && *value >= 0) {
            ShopData::gems = *value;
            ShopData::gemsToDisplay = static_cast<float>(*value);
        } else {
            engine::Log::Warning(where, ": \"gems\" is not a whole number of gems; kept ", ShopData::gems);
        }
    }
    if (auto found = record.find("hasDisabledAds"); found != record.end()) {
        if (found->is_boolean()) ShopData::hasDisabledAds = found->get<bool>();
        else engine::Log::Warning(where, ": \"hasDisabledAds\" is not true or false; kept");
    }
    if (auto found = record.find("inventory"); found != record.end()) {
        if (!found->is_object()) {
            engine::Log::Warning(where, ": \"inventory\" is not an object; kept");
            return;
        }
        // Built aside and swapped in whole, so names absent from the record disappear, while a
        // wrong-typed count keeps its old value. Names are not checked against Item, and a
        // negative count is kept; ConsumeItem treats it as none owned.
        std::map<std::string, int32_t> next;
        for (const auto& [name, count] : found->items()) {
            if (auto value = WholeNumber(count)) {
                next[name] = *value;
            } else {
                engine::Log::Warning(where, ": inventory \"", name, "\" is not a number; kept");
                if (auto old = ShopData::inventory.find(name); old != ShopData::inventory.end()) next[name] = old->second;
            }
        }
        ShopData::inventory = std::move(next);
    }
}

// An empty name is how callers ask for silence; an amount of 0 is still reported.
void ReportIncrement(std::string_view name, std::string_view eventId, int32_t amount) {
    if (name.empty()) return;
    KorrathAnalytics::ReportEvent(name, eventId, amount);
}

} // namespace

void ShopData::ItemData::Describe(engine::FieldTable<ItemData>& t) {
    t.Field("item", &ItemData::item)
        .Field("cost", &ItemData::cost)
        .Field("title", &ItemData::title)
        .Field("description", &ItemData::description)
        .Field("image", &ItemData::image)
        .Field("showEvenIfHaveNone", &ItemData::showEvenIfHaveNone)
        .Field("isInGameSpell", &ItemData::isInGameSpell);
}

void ShopData::Offer::Describe(engine::FieldTable<Offer>& t) {
    t.Field("type", &Offer::type).Field("num", &Offer::num).Field("chanceMultiplier", &Offer::chanceMultiplier);
}

void ShopData::ItemOffer::Describe(engine::FieldTable<ItemOffer>& t) {
    t.Field("type", &ItemOffer::type)
        .Field("num", &ItemOffer::num)
        .Field("chanceMultiplier", &ItemOffer::chanceMultiplier)
        .Field("item", &ItemOffer::item);
}

void ShopData::IntensifyItemToRedeem::Describe(engine::FieldTable<IntensifyItemToRedeem>& t) {
    t.Field("email", &IntensifyItemToRedeem::email)
        .Field("transactionId", &IntensifyItemToRedeem::transactionId)
        .Field("itemId", &IntensifyItemToRedeem::itemId)
        .Field("hasBeenRedeemed", &IntensifyItemToRedeem::hasBeenRedeemed);
}

// Covers only the catalogue's instance fields; the static balance, flag and inventory go through
// Save and ReadItemsRecord.
void ShopData::Describe(engine::FieldTable<ShopData>& t) {
    t.Field("minGemsPerLevel", &ShopData::minGemsPerLevel)
        .Field("maxGemsPerFinishedLevel", &ShopData::maxGemsPerFinishedLevel)
        .Field("gemsForWatchingAd", &ShopData::gemsForWatchingAd)
        .Field("lootBoxCostBasic", &ShopData::lootBoxCostBasic)
        .Field("items", &ShopData::items)
        .Field("gemOffers", &ShopData::gemOffers)
        .Field("itemOffers", &ShopData::itemOffers);
}

void ShopData::Load() {
    if (isLoaded) return;

    // Counters left behind by a direct change of the balance catch up at each scene load.
    if (auto* engine = engine::Engine::Current(); engine && sceneHandlerEngine != engine) {
        engine->Scenes().sceneLoaded.AddListener([](engine::Scene&) { gemsToDisplay = static_cast<float>(gems); });
        sceneHandlerEngine = engine;
    }

    // Set before the work below because Save returns early while it is false, and the first run
    // calls Save from here. It stays set when the store is missing or the record is damaged, so
    // later calls do not retry.
    isLoaded = true;
    catalogue = std::make_unique<ShopData>();
    if (!ReadCatalogue(*catalogue)) engine::Log::Warning("Couldn't load prefab for: ", TEMPLATE_PATH);
    data = catalogue.get();

    auto* store = Store();
    if (!store) return;

    // Read ahead of the record, whose damaged or missing cases return early and would skip the
    // claim.
    if (store->HasKey(REDEEM_KEY)) {
        IntensifyItemToRedeem claim;
        if (engine::ReadRecord(store->GetString(REDEEM_KEY), claim, REDEEM_KEY)) intensifyItemToRedeem = claim;
    }

    // Either copy makes the store present; the encrypted one wins when it is authentic
    // (one that fails authentication counts as absent, logged by the secure store).
    engine::Log::Debug("Attempt to pull ", RECORD_KEY);
    auto decrypted = SecureCopy(*store).GetString(RECORD_KEY);
    // A plain value of a wrong type must not look like an absent one, or the defaults would be
    // saved over it.
    if (!decrypted && store->HasUnreadableValue(RECORD_KEY)) {
        engine::Log::Warning(RECORD_KEY, ": saved record is not a string, int or float; defaults kept");
        return;
    }
    if (!decrypted && !store->HasKey(RECORD_KEY)) {
        Save();
        return;
    }
    std::string text;
    if (decrypted) {
        engine::Log::Debug("Pull ", RECORD_KEY, " from encrypted store");
        text = std::move(*decrypted);
    } else {
        text = store->GetString(RECORD_KEY);
    }

    std::string error;
    auto parsed = engine::ParseJson(text, engine::JSON_MAX_DEPTH, &error);
    if (!parsed) {
        engine::Log::Warning(RECORD_KEY, ": saved record is unreadable (", error, "); defaults kept");
        return;
    }
    if (!parsed->is_object()) {
        engine::Log::Warning(RECORD_KEY, ": saved record is not an object; defaults kept");
        return;
    }
    ReadItemsRecord(*parsed);
}

void ShopData::Save() {
    // Keeps unloaded defaults from overwriting a stored record.
    if (!isLoaded) return;
    auto* store = Store();
    if (!store) return;

    engine::Json record = engine::Json::object();
    record["gems"] = gems;
    record["hasDisabledAds"] = hasDisabledAds;
    engine::Json items = engine::Json::object();
    for (const auto& [name, count] : inventory) items[name] = count;
    record["inventory"] = std::move(items);
    // The replace handler swaps invalid UTF-8 in an inventory name for a substitute character; the
    // default handler would throw and nothing would be saved.
    const std::string text = record.dump(-1, ' ', false, engine::Json::error_handler_t::replace);

    // Both copies and the redemption claim are one commit: a kill never leaves the
    // copies telling different balances.
    engine::PreferenceStore::CommitScope commit(store);
    SecureCopy(*store).SetString(RECORD_KEY, text);
    store->Flush();
    store->SetString(RECORD_KEY, text);
    if (intensifyItemToRedeem) store->SetString(REDEEM_KEY, engine::WriteRecord(*intensifyItemToRedeem));
    store->Flush();
}

void ShopData::GiveGems(int32_t amount, std::string_view eventId, bool hasAnimation,
                        std::string_view analyticsEventName, engine::GameObject* origin) {
    engine::Log::Debug("Give gems: ", amount);
    if (amount <= 0) {
        if (amount < 0) engine::Log::Warning("ShopData.GiveGems: a negative amount (", amount, ") gives nothing");
        return;
    }
    Load();
    // Taken after Load, so the rise is measured from the stored balance. Near the limit the real
    // rise counts: 2147483640 plus 10 reports 7, not 10.
    const int32_t before = gems;
    gems = Saturate(static_cast<int64_t>(gems) + amount);
    const int32_t after = gems;
    ReportIncrement(analyticsEventName, eventId, after - before);
    Save();
    // Without an animation the counter moves by the rise instead of jumping to gems, so gems still
    // in flight are not counted twice. With gems at 100, the counter at 80 and 20 on their way, a
    // gift of 5 makes it 85, and the arrivals bring it to 105.
    if (hasAnimation && rewardEffects) rewardEffects->GemReward(before, after, origin);
    else gemsToDisplay += static_cast<float>(after - before);
}

void ShopData::GiveItem(Item item, int32_t count, bool hasAnimation) {
    // Zero is a gift all the same (collecting no star chests reports it); only a
    // negative count, which would take items, is refused.
    if (count < 0) {
        engine::Log::Warning("ShopData.GiveItem: a negative count (", count, ") gives nothing");
        return;
    }
    Load();
    int32_t& owned = inventory[ItemName(item)];
    owned = Saturate(static_cast<int64_t>(owned) + count);
    if (item == Item::BASIC_LOOT_BOX)
        KorrathAnalytics::ReportEvent("Chest Received", KorrathAnalytics::Values{{"chests", static_cast<int64_t>(count)}});
    if (hasAnimation && rewardEffects)
        for (int32_t i = 0; i < count; ++i) rewardEffects->ItemReward(item, 0.4f + 0.4f * engine::Random::Value(), false);
    Save();
}

// A free item still needs a catalogue entry; it skips the price, the balance check and the
// purchase effect.
bool ShopData::BuyItem(Item item, bool isFree) {
    Load();
    const ItemData* entry = GetItemData(item);
    if (!entry) {
        engine::Log::Warning("ShopData.BuyItem: no catalogue entry for ", ItemName(item));
        return false;
    }
    // A negative price in the catalogue must not pay the buyer.
    const int32_t cost = std::max(0, entry->cost);
    if (!isFree && gems < cost) return false;
    if (!isFree) {
        gems -= cost;
        gemsToDisplay = static_cast<float>(gems);
    }
    int32_t& owned = inventory[ItemName(item)];
    engine::Log::Debug("Count before: ", owned);
    owned = Saturate(static_cast<int64_t>(owned) + 1);
    engine::Log::Debug("Count after: ", owned);
    if (!isFree && rewardEffects) rewardEffects->ItemReward(item, 0.0f, true);
    Save();
    return true;
}

void ShopData::BuyItemButton(const std::string& itemName) {
    Item item;
    if (engine::EnumFromName(itemName, item)) BuyItem(item, false);
}

bool ShopData::ConsumeItem(Item item) {
    Load();
    auto owned = inventory.find(ItemName(item));
    if (owned == inventory.end() || owned->second <= 0) return false;

    const ItemData* entry = GetItemData(item);
    if (!entry) engine::Log::Warning("ShopData.ConsumeItem: no catalogue entry for ", ItemName(item), "; spend reported as 0");
    const int32_t cost = entry ? std::max(0, entry->cost) : 0;
    // Spending is reported when the item is used, at the current catalogue price, whether it was
    // bought or given. Items with an empty event name send only the first of the two events.
    ReportIncrement("Gems Spent", "", cost);
    ReportIncrement(ItemEventName(item), "", cost);

    owned->second -= 1;
    Save();
    return true;
}

void ShopData::SpendGems(int32_t amount) {
    if (amount < 0) {
        engine::Log::Warning("ShopData.SpendGems: a negative amount (", amount, ") takes nothing");
        return;
    }
    Load();
    // A shortfall is not refused: 30 gems less 50 leaves 0. Callers that need the full price paid
    // have to compare with gems first, as BuyItem does.
    gems = std::max<int32_t>(0, Saturate(static_cast<int64_t>(gems) - amount));
    gemsToDisplay = static_cast<float>(gems);
    Save();
}

int32_t ShopData::GenerateGems(int32_t /*levelFinishTime*/, int32_t /*difficulty*/) {
    Load();
    const int32_t low = data->minGemsPerLevel;
    const int32_t high = data->maxGemsPerFinishedLevel;
    const double r = engine::Random::Value();
    // With the default limits 2 and 10, r = 0.5 gives floor(0.5 * 8 + 2) = 6, and 10 needs r to
    // reach 1.
    const auto drawn = static_cast<int64_t>(std::floor(r * (static_cast<double>(high) - low) + low));
    int32_t amount = Saturate(std::max<int64_t>(low, std::min<int64_t>(high, drawn)));
    // Integer halving rounds down: 7 gives 3, and 1 gives 0, which GiveGems then ignores.
    if (CampaignData::IsInEndlessDeadsMode()) amount /= 2;
    GiveGems(amount, "", false, "Gems", nullptr);
    if (rewardEffects) rewardEffects->MatchGemReward(amount);
    return amount;
}

// Looks up with find, which unlike operator[] adds no entry for an item never owned, so a query
// does not change what Save writes.
int32_t ShopData::GetNumberOfItemInInventory(Item item) {
    auto found = inventory.find(ItemName(item));
    return found == inventory.end() ? 0 : found->second;
}

const ShopData::ItemData* ShopData::GetItemData(Item item) {
    Load();
    for (const auto& entry : data->items)
        if (entry.item == item) return &entry;
    return nullptr;
}

const ShopData::Offer* ShopData::GetOffer(OfferType offerType) {
    Load();
    std::vector<const Offer*> offers;
    // For ITEMS each pointer refers to the Offer part of an ItemOffer, so a caller may cast it
    // back to read the item. The list is chosen by the argument, not by the entry's own type
    // field.
    if (offerType == OfferType::ITEMS)
        for (const auto& offer : data->itemOffers) offers.push_back(&offer);
    else
        for (const auto& offer : data->gemOffers) offers.push_back(&offer);

    // Weights below 0 count as 0, so a bad entry cannot swallow the draw.
    int64_t total = 0;
    for (const Offer* offer : offers) total += std::max(0, offer->chanceMultiplier);
    if (total <= 0) return nullptr;
    // The draw is matched against running sums. Weights 3, 0 and 1 total 4: d from 0 to 2 picks
    // the first offer, and d = 3 passes the sums 3 and 3 to pick the third, so a weight of 0 is
    // never picked.
    const int64_t d = engine::Random::Range(0, Saturate(total));
    int64_t sum = 0;
    for (const Offer* offer : offers) {
        sum += std::max(0, offer->chanceMultiplier);
        if (d < sum) return offer;
    }
    return nullptr;
}

int32_t ShopData::GetLootBoxCost() {
    Load();
    return data->lootBoxCostBasic;
}

// No default label, so compilers can warn about an item added without a case. The last return
// serves values outside the enum.
std::string_view ShopData::ItemEventName(Item item) {
    switch (item) {
    case Item::MINER_GOLD_RUSH: return "Miner Gold Rush";
    case Item::RIVOREZURA_RAGE: return "Rivorezura Rage";
    case Item::VEVOZAVA_RAIN: return "Vevozava Rain";
    case Item::VUVIVAZU_MADNESS: return "Vuvivazu Madness";
    case Item::STATUE_TURRET: return "Turret Power";
    case Item::GOLDEN_VUVIVAZU: return "Golden Vuvivazu";
    case Item::THE_ELITE: return "Summon The Elite";
    case Item::THE_ANCIENT_GIANT: return "The Ancient Giant";
    case Item::SPAWN_DIZIV:
    case Item::BASIC_LOOT_BOX: return "";
    }
    return "";
}

// Keeps a plain pointer without owning it, so whoever installs the effects has to pass null before
// destroying them. Unload leaves it set.
void ShopData::SetRewardEffects(RewardEffects* effects) { rewardEffects = effects; }

// Saves nothing: changes not yet saved are lost, while the stored record stays and the next Load
// reads it again. Pointers from GetItemData and GetOffer dangle afterwards, because they refer
// into the catalogue freed here.
void ShopData::Unload() {
    gems = 0;
    gemsToDisplay = 0.0f;
    hasDisabledAds = false;
    inventory.clear();
    isLoaded = false;
    data = nullptr;
    catalogue.reset();
    intensifyItemToRedeem.reset();
    sceneHandlerEngine = nullptr;
}

} // namespace game
