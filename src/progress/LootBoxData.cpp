/*
 * Keeps the player's chest progress and turns an owned chest into prizes. Stars add up to star
 * chests, which CollectStarChests moves into the ShopData inventory; the daily chest's timed cycle
 * ends by adding to the same inventory item, and OpenLootBox spends one of those to draw and grant
 * prizes from a weighted pool. The star record, the pool and the shared daily state are
 * process-wide and built on first use, so most entry points load before they touch anything. Times
 * are stored as tick numbers in text form and compared with a replaceable clock. Operations that
 * touch several records wrap their saves in a CommitScope, and screens are reached through
 * optional hooks.
 */
#include "progress/LootBoxData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

#include "engine/content/Record.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/store/PreferenceStore.h"
#include "progress/SkinData.h"
#include "services/KorrathAnalytics.h"

namespace game {

namespace {

// This and the key names below are where saved progress is looked up. Changing one makes the value
// stored under the old name look absent, and the defaults take over.
const char* const RECORD_KEY = "lootBoxSaveData";
const char* const KEY_HAS_BEEN_OPENED = "hasBeenOpened";
const char* const KEY_CURRENT_STATE = "currentState";
const char* const KEY_TIME_OF_LAST_UNLOCK = "timeOfLastUnlock";
const char* const KEY_TIME_STARTED_UNLOCKING = "timeStartedUnlocking";
const char* const STAR_CHEST_SOUND = "Get_a_Star";
constexpr int32_t GEM_PRIZES[] = {10, 20, 100};
// Longer than both the 12 h wait and the 6 h unlock, so a start time moved back by this much
// counts as expired for either timer.
constexpr auto TWO_DAYS = std::chrono::hours(48);

// Ticks (100 ns) from 0001-01-01 to 1970-01-01, and the largest valid tick count.
constexpr int64_t TICKS_AT_UNIX_EPOCH = 621355968000000000LL;
constexpr int64_t MAX_TICKS = 3155378975999999999LL;
constexpr uint64_t TICKS_MASK = 0x3FFFFFFFFFFFFFFFULL;
constexpr uint64_t KIND_UTC = 1ULL << 62;
// system_clock counts nanoseconds in 64 bits: keep parsed dates well inside its range.
constexpr int64_t MAX_OFFSET_TICKS = 200LL * 366 * 24 * 3600 * 10'000'000LL;

// Draws return indexes into this vector, so an index is meaningful only until the next Init or
// ResetPool. Chests copy their prizes out and do not depend on it afterwards.
std::vector<LootBoxData::LootBoxItem> pool;
int32_t totalRarity = 0;
bool isInit = false;
LootBoxData::Presentation presentation;
// Built from an explicit empty list because the default constructor draws a real chest, which
// would load the shop and skin stores during static initialization.
LootBoxData::LootBox lastOpened{std::vector<LootBoxData::LootBoxItem>{}};
// Empty until Shared() is first called, and again after ResetShared(), which forces a reload from
// the preferences.
std::optional<DailyChestData> sharedDailyChest;
std::function<DailyChestData::TimePoint()> dailyChestClock;

// Returns null, with a warning, when no store is current. Callers check for that and carry on with
// the state in memory.
engine::PreferenceStore* Store() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) engine::Log::Warning("LootBoxData: no preference store; progress is not kept");
    return store;
}

} // namespace

LootBoxData::LootBoxSaveData LootBoxData::lootBoxSaveData;
bool LootBoxData::isLoaded = false;

void LootBoxData::LootBoxSaveData::Describe(engine::FieldTable<LootBoxSaveData>& t) {
    t.Field("lootBoxUnlockWithStars", &LootBoxSaveData::lootBoxUnlockWithStars)
        .Field("lootBoxesToCollect", &LootBoxSaveData::lootBoxesToCollect);
}

// --- Prizes ---

LootBoxData::LootBoxItem::LootBoxItem(LootType type, int32_t amount, int32_t rarity)
    : lootType(type), amount(amount), rarity(rarity) {}

LootBoxData::LootBoxItem::LootBoxItem(LootType type, int32_t amount, int32_t rarity, ShopData::Item itemType)
    : lootType(type), amount(amount), rarity(rarity), itemType(itemType) {}

// Copies the name, cost and unit out of the skin, so the prize can be granted or refunded later
// without the Skin object.
LootBoxData::LootBoxItem::LootBoxItem(LootType type, int32_t amount, int32_t rarity, const Skin& skin)
    : lootType(type), amount(amount), rarity(rarity), skin(skin.name), skinCost(skin.cost), skinUnit(skin.unit) {}

int32_t LootBoxData::LootBoxItem::GemCostToRarity(int32_t gemCost) {
    // A free or negative price would divide by zero or weigh negatively: no weight.
    if (gemCost <= 0) return 0;
    // Cheaper prizes weigh more: gem prizes of 10, 20 and 100 get 300, 150 and 30. A cost of 400
    // gives 7.5 and becomes 8, while 1200 gives 2.5 and becomes 2. From a cost of 6000 upwards the
    // weight rounds to 0, so such a prize sits in the pool but cannot be drawn.
    const float weight = 3000.0f / static_cast<float>(gemCost);
    return static_cast<int32_t>(std::nearbyint(weight)); // default rounding: halves to even
}

void LootBoxData::LootBoxItem::Init() {
    pool.clear();
    for (int32_t gems : GEM_PRIZES) pool.emplace_back(LootType::GEM, gems, GemCostToRarity(gems));

    ShopData::Load();
    if (ShopData::data) {
        for (const ShopData::ItemData& entry : ShopData::data->items) {
            if (entry.item == ShopData::Item::BASIC_LOOT_BOX) continue; // a chest never holds a chest
            pool.emplace_back(LootType::ITEM, 1, GemCostToRarity(entry.cost), entry.item);
        }
    }

    SkinData::Load();
    // Walks the enum by number, which relies on its values running without gaps from 0 to STATUE
    // as the last one. A unit added after STATUE would be left out of the pool.
    for (int32_t unit = 0; unit <= static_cast<int32_t>(Skin::SkinableUnit::STATUE); ++unit) {
        const SkinData::SkinList* skins = SkinData::GetSkins(static_cast<Skin::SkinableUnit>(unit));
        if (!skins) continue;
        for (const Skin* skin : *skins) {
            if (!skin || skin->cost == 0) continue; // free skins are owned from the start
            pool.emplace_back(LootType::SKIN, 1, GemCostToRarity(skin->cost), *skin);
        }
    }

    totalRarity = 0;
    int weighted = 0;
    for (const LootBoxItem& item : pool) {
        // Uses the same clamp at 0 as GenerateItemIndex. The two must agree, or the drawn number
        // would no longer match the running sums there.
        totalRarity += std::max(item.rarity, 0);
        if (item.rarity > 0) ++weighted;
    }
    engine::Log::Debug("Total Rarity: ", totalRarity);
    if (weighted < LootBox::NUM_ITEMS)
        engine::Log::Warning("LootBoxData: the chest pool has only ", weighted, " prizes of positive weight (",
                             LootBox::NUM_ITEMS, " wanted); chests hold what exists");
    // Set last, once the pool and its total belong together; the accessors and the draw test this
    // flag to decide whether to build.
    isInit = true;
}

// Picks a number below the total weight and walks the pool until the running sum passes it, so
// each entry owns a stretch as long as its weight. The gem prizes come first with sums 300, 450
// and 480: a draw of 299 gives index 0, and 300 gives index 1.
int LootBoxData::LootBoxItem::GenerateItemIndex() {
    if (!isInit) Init();
    if (totalRarity <= 0) return -1;
    const int r = engine::Random::Range(0, totalRarity);
    engine::Log::Debug(r, " out of ", totalRarity);
    int32_t sum = 0;
    for (size_t i = 0; i < pool.size(); ++i) {
        sum += std::max(pool[i].rarity, 0);
        // The comparison is strict so that an entry of weight 0 is passed over: it does not raise
        // the sum, so it can never be the one that first exceeds r.
        if (sum > r) return static_cast<int>(i);
    }
    return -1;
}

LootBoxData::LootBoxItem LootBoxData::LootBoxItem::GenerateItem() {
    const int index = GenerateItemIndex();
    // When nothing can be drawn the result is a default item, a GEM prize of amount 0, which
    // callers cannot tell from a draw by any error value.
    return index < 0 ? LootBoxItem() : pool[static_cast<size_t>(index)];
}

const std::vector<LootBoxData::LootBoxItem>& LootBoxData::LootBoxItem::Pool() {
    if (!isInit) Init();
    return pool;
}

int32_t LootBoxData::LootBoxItem::TotalRarity() {
    if (!isInit) Init();
    return totalRarity;
}

void LootBoxData::LootBoxItem::ResetPool() {
    pool.clear();
    totalRarity = 0;
    isInit = false;
}

bool LootBoxData::LootBoxItem::GiveToUser(engine::GameObject* origin) const {
    switch (lootType) {
    case LootType::GEM:
        ShopData::GiveGems(amount, "", false, "", origin);
        return true;
    case LootType::ITEM:
        ShopData::GiveItem(itemType, 1, false);
        return true;
    case LootType::SKIN:
        // Ownership is checked at the moment of granting, not when the prize is drawn, so the pool
        // can keep skins the player already has.
        if (SkinData::IsPurchased(skinUnit, skin)) {
            ShopData::GiveGems(skinCost, "", true, "", origin);
            return false;
        }
        SkinData::Purchase(skinUnit, skin, true);
        return true;
    }
    return true;
}

// Changes the gem store's fields in memory only. The caller must have loaded ShopData first and
// must see that it is saved afterwards, as OpenLootBox does.
bool LootBoxData::LootBoxItem::GrantWithoutSaving() const {
    const auto addGems = [](int32_t gems) {
        if (gems <= 0) return;
        ShopData::gems += gems;
        // The displayed count moves by the same amount as the real one, so this path adds no
        // difference between the two.
        ShopData::gemsToDisplay += static_cast<float>(gems);
    };
    switch (lootType) {
    case LootType::GEM:
        addGems(amount);
        return true;
    case LootType::ITEM:
        ShopData::inventory[std::string(engine::EnumName(itemType))] += 1;
        return true;
    case LootType::SKIN:
        if (SkinData::IsPurchased(skinUnit, skin)) {
            addGems(skinCost);
            return false;
        }
        SkinData::Purchase(skinUnit, skin, true);
        return true;
    }
    return true;
}

std::string LootBoxData::LootBoxItem::ToString() const {
    switch (lootType) {
    case LootType::GEM: return std::to_string(rarity) + " - Gems: " + std::to_string(amount);
    case LootType::ITEM: return std::to_string(rarity) + " - Item: " + std::string(engine::EnumName(itemType));
    case LootType::SKIN: return std::to_string(rarity) + " - Skin: " + skin;
    }
    return "";
}

// --- The chest ---

LootBoxData::LootBox::LootBox() {
    const std::vector<LootBoxItem>& all = LootBoxItem::Pool();
    const int drawable = static_cast<int>(std::count_if(all.begin(), all.end(), [](const LootBoxItem& i) { return i.rarity > 0; }));
    // Capping the target at the number of drawable entries is what lets the loop below end: it
    // redraws on duplicates, and with fewer than four weighted prizes it would otherwise search
    // forever for one more.
    const int wanted = std::min(NUM_ITEMS, drawable);
    if (wanted < NUM_ITEMS)
        engine::Log::Warning("LootBoxData: a chest of ", wanted, " prizes (the pool has no more of positive weight)");

    std::vector<int> chosen;
    while (static_cast<int>(chosen.size()) < wanted) {
        const int index = LootBoxItem::GenerateItemIndex();
        if (index < 0) break;
        // Duplicates are judged by pool index. A repeated index is dropped and drawn again, so the
        // chest holds different entries while heavy ones still tend to come first.
        if (std::find(chosen.begin(), chosen.end(), index) == chosen.end()) chosen.push_back(index);
    }
    engine::Log::Debug("Loot Box");
    for (int index : chosen) {
        items.push_back(all[static_cast<size_t>(index)]);
        engine::Log::Debug(items.back().ToString());
    }
}

LootBoxData::LootBox::LootBox(std::vector<LootBoxItem> items) : items(std::move(items)) {}

// --- The store ---

void LootBoxData::SetPresentation(Presentation hooks) { presentation = std::move(hooks); }

const LootBoxData::Presentation& LootBoxData::GetPresentation() { return presentation; }

void LootBoxData::Load() {
    if (isLoaded) return;
    // Set before any work because the first-run branch below calls Save, which calls Load again;
    // the early return above then stops the recursion. It also means the store is read once per
    // process, even if that read ends with defaults.
    isLoaded = true;
    engine::PreferenceStore* store = Store();
    if (!store) return;
    if (store->HasUnreadableValue(RECORD_KEY)) {
        engine::Log::Warning(RECORD_KEY, ": saved record is not a string, int or float; defaults kept");
        return;
    }
    if (!store->HasKey(RECORD_KEY)) {
        // First run: the defaults are written straight away, so the key exists from then on.
        lootBoxSaveData = LootBoxSaveData{};
        Save();
        return;
    }
    const std::string text = store->GetString(RECORD_KEY);
    engine::Log::Debug("Load: ", text);
    // A value of another type reads as whichever fallback is asked for.
    if (text.empty() && store->GetString(RECORD_KEY, "?") == "?") {
        engine::Log::Warning(RECORD_KEY, ": saved record is not a text; defaults kept");
        return;
    }
    engine::ReadRecord(std::string_view(text), lootBoxSaveData, RECORD_KEY);
}

void LootBoxData::Save() {
    // Loading first keeps a Save made before any other call from overwriting stored progress with
    // defaults.
    Load();
    engine::PreferenceStore* store = Store();
    if (!store) return;
    store->SetString(RECORD_KEY, engine::WriteRecord(lootBoxSaveData));
    store->Flush();
}

void LootBoxData::AwardStars(int32_t amount) {
    Load();
    if (amount < 0) {
        engine::Log::Warning("LootBoxData: AwardStars(", amount, ") ignored");
        return;
    }
    // Runs before the stars are added, because the hook expects the count from before the award
    // along with the amount.
    if (presentation.awardStarsPopup) presentation.awardStarsPopup(GetCurrentStars(), amount);
    lootBoxSaveData.lootBoxUnlockWithStars += amount;
    KorrathAnalytics::ReportEvent("Award Stars", KorrathAnalytics::Values{{"stars", int64_t{amount}}});
    // Converts at most one chest per call and keeps the remainder: 18 stars plus 5 make 23,
    // leaving 3 stars and one more chest to collect. The count stays within 0..19 as long as one
    // award is no larger than 20; the STARS_ constants reach 5 at most.
    if (lootBoxSaveData.lootBoxUnlockWithStars >= CHEST_UNLOCK_WITH_STARS_AMOUNT) {
        lootBoxSaveData.lootBoxUnlockWithStars -= CHEST_UNLOCK_WITH_STARS_AMOUNT;
        lootBoxSaveData.lootBoxesToCollect += 1;
    }
    Save();
}

int32_t LootBoxData::GetCurrentStars() {
    Load();
    return lootBoxSaveData.lootBoxUnlockWithStars;
}

int32_t LootBoxData::GetNumberOfStarChestsToCollect() {
    Load();
    return lootBoxSaveData.lootBoxesToCollect;
}

void LootBoxData::CollectStarChests() {
    Load();
    // The chests move from this record into the inventory in one commit.
    engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
    // The count is handed over before it is cleared on the next line; swapping the two would give
    // zero chests.
    ShopData::GiveItem(ShopData::Item::BASIC_LOOT_BOX, lootBoxSaveData.lootBoxesToCollect, true);
    lootBoxSaveData.lootBoxesToCollect = 0;
    if (presentation.playSound) presentation.playSound(STAR_CHEST_SOUND);
    Save();
}

bool LootBoxData::OpenLootBox() {
    Load();
    ShopData::Load();
    // Checked before anything is drawn or changed, so a refusal leaves no trace. The shop must be
    // loaded by now for the count to be right.
    if (ShopData::GetNumberOfItemInInventory(ShopData::Item::BASIC_LOOT_BOX) < 1) return false;

    // The chest taken and every prize granted (a skin prize saves two records) are
    // one commit: a kill leaves the chest unopened or opened, never both.
    engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
    LootBox box;
    box.granted.reserve(box.items.size());
    // Fills `granted` in step with `items`; a false entry marks a skin that was already owned and
    // was paid out in gems.
    for (const LootBoxItem& item : box.items) box.granted.push_back(item.GrantWithoutSaving());
    if (!ShopData::ConsumeItem(ShopData::Item::BASIC_LOOT_BOX)) {
        engine::Log::Warning("LootBoxData: the chest could not be taken; its prizes are kept");
        // The prizes so far were added to the shop's fields in memory, so this branch asks for the
        // shop's save itself.
        ShopData::Save();
    }
    Save();
    // Committed explicitly here rather than at the end of the function, so that the event and the
    // opening screen come after the chest and its prizes are recorded.
    commit.Commit();
    KorrathAnalytics::ReportEvent("Open Chest");
    // Must precede the display call, which shows `lastOpened` and not the local chest.
    lastOpened = std::move(box);
    GenerateAndDisplayOpeningLootBox();
    return true;
}

// Draws nothing despite its name: it shows the chest that OpenLootBox has already granted and
// stored in `lastOpened`.
void LootBoxData::GenerateAndDisplayOpeningLootBox() {
    engine::Log::Debug("Open the lootbox");
    if (presentation.openLootBoxScreen) presentation.openLootBoxScreen(lastOpened);
    KorrathAnalytics::ReportEvent("Open Loot Box");
}

const LootBoxData::LootBox& LootBoxData::LastOpened() { return lastOpened; }

void LootBoxData::ResetForTests() {
    lootBoxSaveData = LootBoxSaveData{};
    isLoaded = false;
    LootBoxItem::ResetPool();
    // The lists are cleared in place because assigning a default LootBox would draw a new chest
    // and rebuild the pool that was just dropped.
    lastOpened.items.clear();
    lastOpened.granted.clear();
    presentation = Presentation{};
    DailyChestData::ResetShared();
    DailyChestData::SetClock(nullptr);
}

// --- The daily chest ---

void DailyChestData::SetClock(std::function<TimePoint()> clock) { dailyChestClock = std::move(clock); }

DailyChestData::TimePoint DailyChestData::Now() { return dailyChestClock ? dailyChestClock() : Clock::now(); }

const char* DailyChestData::StateName(DAILY_CHEST_STATE state) {
    switch (state) {
    case DAILY_CHEST_STATE::WAITING: return "WAITING";
    case DAILY_CHEST_STATE::READY: return "READY";
    case DAILY_CHEST_STATE::UNLOCKING: return "UNLOCKING";
    case DAILY_CHEST_STATE::COLLECT: return "COLLECT";
    }
    return "WAITING";
}

int64_t DailyChestData::ToBinary(TimePoint time) {
    const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    // Microseconds times 10 give ticks of 100 ns: one second after 1970 becomes
    // 621355968010000000. The clamp keeps the count within the low 62 bits, so the kind flag set
    // below cannot collide with it. Anything finer than a microsecond is lost in a round trip.
    const int64_t ticks = std::clamp<int64_t>(micros * 10 + TICKS_AT_UNIX_EPOCH, 0, MAX_TICKS);
    return static_cast<int64_t>(static_cast<uint64_t>(ticks) | KIND_UTC);
}

bool DailyChestData::FromBinary(const std::string& text, TimePoint& out) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one number: from_chars stops at the first character it cannot use, so
    // trailing characters leave ptr short of the end. On each failure `out` is untouched, which
    // lets Load keep its default time.
    if (ec != std::errc() || ptr != end || text.empty()) return false;
    // Drops the top two bits, leaving the bare tick count whatever kind was stored.
    const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & TICKS_MASK);
    if (ticks > MAX_TICKS) return false;
    const int64_t offset = ticks - TICKS_AT_UNIX_EPOCH;
    if (offset > MAX_OFFSET_TICKS || offset < -MAX_OFFSET_TICKS) return false;
    // Every date this game writes is UTC; another kind is read as if it were.
    out = TimePoint(std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(offset / 10)));
    return true;
}

DailyChestData DailyChestData::Load() {
    DailyChestData d;
    const TimePoint now = Now();
    // Both times start out expired. A missing last-unlock time therefore makes a WAITING chest
    // READY at the next update, and a missing start time makes an UNLOCKING one COLLECT.
    d.timeOfLastUnlock = now - TWO_DAYS;
    d.timeStartedUnlocking = now - TWO_DAYS;
    engine::PreferenceStore* store = Store();
    if (!store) return d;

    if (store->HasKey(KEY_HAS_BEEN_OPENED)) {
        // A value of another type reads as whichever fallback is asked for.
        const int32_t value = store->GetInt(KEY_HAS_BEEN_OPENED, 1);
        // A stored 1 reads as 1 with either fallback and a stored 0 as 0 with either; only a value
        // that follows the fallback gives 1 and then 0. Any other integer counts as false.
        if (value == 1 && store->GetInt(KEY_HAS_BEEN_OPENED, 0) == 0)
            engine::Log::Warning("DailyChest: \"", KEY_HAS_BEEN_OPENED, "\" is not an integer; kept ",
                                 d.hasBeenOpened ? "true" : "false");
        else
            d.hasBeenOpened = value == 1;
    }
    if (store->HasKey(KEY_CURRENT_STATE)) {
        // The fallback matches no state name, so a value that is not text ends up in the warning
        // below with WAITING kept.
        const std::string name = store->GetString(KEY_CURRENT_STATE, "?");
        d.currentState = DAILY_CHEST_STATE::WAITING;
        bool known = false;
        for (DAILY_CHEST_STATE s : {DAILY_CHEST_STATE::WAITING, DAILY_CHEST_STATE::READY,
                                    DAILY_CHEST_STATE::UNLOCKING, DAILY_CHEST_STATE::COLLECT})
            if (name == StateName(s)) {
                d.currentState = s;
                known = true;
            }
        if (!known)
            engine::Log::Warning("DailyChest: \"", KEY_CURRENT_STATE, "\" names no state (\"", name,
                                 "\"); WAITING kept");
    }
    const auto readTime = [store](const char* key, TimePoint& field) {
        if (!store->HasKey(key)) return;
        const std::string text = store->GetString(key);
        if (!FromBinary(text, field))
            engine::Log::Warning("DailyChest: \"", key, "\" holds no date (\"", text, "\"); treated as absent");
    };
    readTime(KEY_TIME_OF_LAST_UNLOCK, d.timeOfLastUnlock);
    readTime(KEY_TIME_STARTED_UNLOCKING, d.timeStartedUnlocking);
    engine::Log::Debug("DailyChest: last unlock ", ToBinary(d.timeOfLastUnlock), ", started unlocking ",
                       ToBinary(d.timeStartedUnlocking));
    return d;
}

DailyChestData& DailyChestData::Shared() {
    // Loads once and then hands out the same object, so a change made through one caller is seen
    // by the others. The reference is good until ResetShared.
    if (!sharedDailyChest) sharedDailyChest = Load();
    return *sharedDailyChest;
}

void DailyChestData::ResetShared() { sharedDailyChest.reset(); }

void DailyChestData::Save() const {
    engine::PreferenceStore* store = Store();
    if (!store) return;
    store->SetInt(KEY_HAS_BEEN_OPENED, hasBeenOpened ? 1 : 0);
    store->SetString(KEY_CURRENT_STATE, StateName(currentState));
    store->SetString(KEY_TIME_OF_LAST_UNLOCK, std::to_string(ToBinary(timeOfLastUnlock)));
    store->SetString(KEY_TIME_STARTED_UNLOCKING, std::to_string(ToBinary(timeStartedUnlocking)));
    store->Flush();
}

// Makes the two moves that depend on time, WAITING to READY and UNLOCKING to COLLECT, at most one
// per call, and saves only on a change. READY and COLLECT are left through StartUnlocking and
// Collect. The comparisons are strict: with a last unlock at 08:00 the chest is still WAITING at
// exactly 20:00 and READY just after.
void DailyChestData::UpdateState() {
    const TimePoint now = Now();
    if (currentState == DAILY_CHEST_STATE::WAITING && timeOfLastUnlock + TIME_UNTIL_NEXT < now) {
        engine::Log::Debug("Chest now ready");
        currentState = DAILY_CHEST_STATE::READY;
        Save();
    } else if (currentState == DAILY_CHEST_STATE::UNLOCKING && timeStartedUnlocking + TIME_TO_UNLOCK < now) {
        engine::Log::Debug("Chest now ready to collect");
        currentState = DAILY_CHEST_STATE::COLLECT;
        Save();
    }
}

DailyChestData::DAILY_CHEST_STATE DailyChestData::GetCurrentState() {
    // Reading the state can therefore change and save it. StartUnlocking, SkipUnlocking and
    // Collect test the stored state without this update, so an expired timer has to be noticed
    // here or in UpdateState first.
    UpdateState();
    return currentState;
}

int32_t DailyChestData::GetGemCostToSkip() const {
    // With 25 s left the cost is 3 gems, with 20 s it is 2, and a full 6 h costs 2160. Once the
    // time is over the value turns negative and is raised to 0. The state is not checked, so the
    // result only means something while UNLOCKING.
    const float seconds = static_cast<float>(TimeLeftToUnlock().count());
    return std::max(0, static_cast<int32_t>(std::ceil(seconds / 10.0f)));
}

DailyChestData::Span DailyChestData::TimeLeftToWait() const {
    return std::chrono::duration_cast<Span>(timeOfLastUnlock + TIME_UNTIL_NEXT - Now());
}

DailyChestData::Span DailyChestData::TimeLeftToUnlock() const {
    return std::chrono::duration_cast<Span>(timeStartedUnlocking + TIME_TO_UNLOCK - Now());
}

float DailyChestData::UnlockFill() const {
    const double full = std::chrono::duration_cast<Span>(TIME_TO_UNLOCK).count();
    // Starts at 1 and falls to 0: with 3 h of the 6 h left it is 0.5.
    return static_cast<float>(std::clamp(TimeLeftToUnlock().count() / full, 0.0, 1.0));
}

void DailyChestData::StartUnlocking() {
    if (currentState != DAILY_CHEST_STATE::READY) {
        engine::Log::Warning("DailyChest: StartUnlocking in state ", StateName(currentState), " ignored");
        return;
    }
    timeStartedUnlocking = Now();
    currentState = DAILY_CHEST_STATE::UNLOCKING;
    Save();
}

bool DailyChestData::SkipUnlocking() {
    if (currentState != DAILY_CHEST_STATE::UNLOCKING) return false;
    const int32_t cost = GetGemCostToSkip();
    ShopData::Load();
    if (ShopData::gems < cost) return false;
    // The gems paid and the unlock skipped go in one commit.
    engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
    ShopData::SpendGems(cost);
    // The state stays UNLOCKING; moving the start back past the 6 h makes the next UpdateState
    // turn it into COLLECT through the normal path.
    timeStartedUnlocking = Now() - TWO_DAYS;
    Save();
    return true;
}

void DailyChestData::Collect() {
    if (currentState != DAILY_CHEST_STATE::COLLECT) {
        engine::Log::Warning("DailyChest: Collect in state ", StateName(currentState), " ignored");
        return;
    }
    currentState = DAILY_CHEST_STATE::WAITING;
    hasBeenOpened = true;
    // The 12 h wait runs from the moment of collecting, not from when the unlock finished, so
    // leaving a chest uncollected delays the next one.
    timeOfLastUnlock = Now();
    // The chest given and the state moved on go in one commit.
    engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
    ShopData::GiveItem(ShopData::Item::BASIC_LOOT_BOX, 1, false);
    if (presentation.awardedChestPopup) presentation.awardedChestPopup(false);
    Save();
}

std::string DailyChestData::WaitText() const { return FormatTimeSpan(TimeLeftToWait()) + " until next Chest available"; }

std::string DailyChestData::UnlockText() const { return FormatTimeSpan(TimeLeftToUnlock()) + " until Chest unlocked"; }

std::string DailyChestData::FormatTimeSpan(Span span) {
    // Fractions are dropped and units are not mixed: 59 s gives "0 Minutes", 3599 s gives "59
    // Minutes" and 7199 s gives "1 Hours".
    const int64_t seconds = static_cast<int64_t>(std::floor(span.count()));
    if (seconds <= 0) return "0 Minutes";
    const int64_t hours = seconds / 3600;
    if (hours <= 0) return std::to_string((seconds / 60) % 60) + " Minutes";
    return std::to_string(hours) + " Hours";
}

} // namespace game
