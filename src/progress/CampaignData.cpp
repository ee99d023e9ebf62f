/*
 * Holds the progress of the selected save slot in memory and stores each slot as one JSON text in
 * the preferences. Load fills memory from the slot's record and Save writes all of it back; most
 * queries call Load first, so a change that was not saved is lost at the next query. Operations
 * that alter progress therefore follow the pattern load, change, save. `revision` rises with
 * changes so that callers can cache what they read. The difficulty modifiers come from a template
 * instead, read once and kept behind `data`.
 */
#include "progress/CampaignData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "engine/content/Json.h"
#include "engine/content/Record.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Localization.h"

namespace game {

namespace {

// The slot number is appended to this to form the preference key. Changing it makes every existing
// save unreachable.
const std::string SLOT_KEY_PREFIX = "campaign";
const std::string SOUND_ERROR = "Error";
const std::string SOUND_UPGRADE = "ArmoryUpgrade";
const std::string SOUND_UPGRADE_MAX = "ArmoryUpgradeMax";
constexpr int32_t SWORD_MAX_LEVEL = 4;
constexpr int32_t POINTS_PER_WON_LEVEL = 2;
// Reaching this level grants one sword level for free.
constexpr int32_t SWORD_GIFT_LEVEL = 4;
// Both bounds are inclusive: DoesACampaignSaveExist looks at slots 0, 1 and 2.
constexpr int32_t FIRST_USER_SLOT = 0;
constexpr int32_t LAST_USER_SLOT = 2;

// The key is held by address, so the table does not read the key strings while static objects are
// still being initialized. InitUpgrades dereferences them later, when it fills the maps.
struct UpgradeTerms {
    const std::string* key;
    const char* title;
    const char* description;
};

const UpgradeTerms UPGRADE_TERMS[] = {
    {&CampaignData::U_MINER_BAG, "Miner Bag", "Miner Bag Description"},
    {&CampaignData::U_MINER_PICKAXE, "Miner Pick Axe", "Miner Pickaxe Description"},
    {&CampaignData::U_STATUE_INCOME, "Statue Crown", "Statue Income Description"},
    {&CampaignData::U_STATUE_HEALTH, "Statue Size", "Statue Health Description"},
    {&CampaignData::U_CASTLE_ARCHER, "Castle Archer", "Castle Archer Description"},
    {&CampaignData::U_RIVOREZURA_SWORD, "Rivorezura Sword", "Rivorezura Sword Description"},
    {&CampaignData::U_RIVOREZURA_SPEED, "Rivorezura Helmet", "Rivorezura Speed Description"},
    {&CampaignData::U_VEVOZAVA_ARROW, "Vevozava Quiver", "Vevozava Arrow Description"},
    {&CampaignData::U_VUVIVAZU_HELMET, "Vuvivazu Helmet", "Vuvivazu Helmet Description"},
    {&CampaignData::U_VUVIVAZU_SPEAR, "Vuvivazu Spear", "Vuvivazu Spear Description"},
    {&CampaignData::U_VUVIVAZU_SHIELD, "Vuvivazu Shield", "Vuvivazu Shield Description"},
    {&CampaignData::U_VEVERORO_SUMMON, "Veveroro Hat", "Veveroro Summon Description"},
    {&CampaignData::U_VEVERORO_STUN, "Veveroro Staff", "Veveroro Stun Description"},
    {&CampaignData::U_GIANT_HEALTH, "Giant Growth", "Giant Health Description"},
    {&CampaignData::U_ENDLESS_BARRICADE, "Endless Barricade Title", "Endless Barricade Description"},
};

// The single object `data` points to. LoadTemplate assigns into it in place, so a reference
// obtained from GetData keeps its address but sees the new values.
CampaignData templateData;

// `operation` only names the caller in the log. A null result is an expected case that each caller
// has to handle.
engine::PreferenceStore* Store(std::string_view operation) {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) engine::Log::Warning("CampaignData.", operation, ": no preference store; nothing read or saved");
    return store;
}

/// A saved number as a 32-bit integer, truncated toward zero; nullopt for any
/// other type or a value the field cannot hold.
std::optional<int32_t> ToInt(const engine::Json& value) {
    if (!value.is_number()) return std::nullopt;
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // Unsigned numbers are also reported as integers, so they are separated here. Read as
        // int64_t, a value above its maximum would turn negative and might slip through the range
        // test below.
        if (value.is_number_unsigned()) {
            const auto v = value.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
            return static_cast<int32_t>(v);
        }
        const auto v = value.get<int64_t>();
        // Compared while still 64 bits wide; after the cast the overflow could no longer be seen.
        // 3000000000 is turned down here instead of becoming a negative number.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    // Truncating before the range test lets 2147483647.5 through as 2147483647, and turns -3.9
    // into -3.
    const double d = std::trunc(value.get<double>());
    // Both limits are exact as doubles, so the comparison does not round. Infinity and NaN have to
    // be refused before the cast, which is undefined for them.
    if (!std::isfinite(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(d);
}

// The range is tested as a double because narrowing a value beyond the float range is undefined.
// 1e39 gives nullopt, since the largest float is about 3.4e38.
std::optional<float> ToFloat(const engine::Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

// Accepts JSON true and false only; the number 1 or the text "true" counts as a wrong type.
std::optional<bool> ToBool(const engine::Json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

// What each slot key held when its damage was last told. Every read loads the
// record again, so the same damage is told once, not at every read.
std::map<std::string, std::string, std::less<>> toldDamage;

/// The damage found in one reading of a slot record, told unless that same record was told before.
class DamageReport {
public:
    // Takes a fingerprint of the stored value and settles at once whether to stay quiet. All
    // damage found in a first reading is therefore told, not just the first item. `this->key` is
    // needed because the parameter of the same name has been moved from.
    DamageReport(const engine::PreferenceStore& store, std::string key) : key(std::move(key)) {
        // Tells apart a text, a value of another type and a value that could not be loaded.
        if (store.HasKey(this->key)) {
            // The store gives the fallback for a value that is not text. If "?" comes back, a
            // second read with a different fallback decides: a stored "?" appears again and
            // becomes "t?", while a number does not and becomes "n". The leading letter keeps the
            // three kinds apart whatever the text holds.
            const std::string text = store.GetString(this->key, "?");
            seen = text == "?" && store.GetString(this->key, "") != "?" ? "n" : "t" + text;
        } else {
            seen = "u";
        }
        auto told = toldDamage.find(this->key);
        quiet = told != toldDamage.end() && told->second == seen;
    }
    // The fingerprint is remembered only at the end and only if something was wrong, so reading an
    // intact record leaves the memory of earlier damage alone.
    ~DamageReport() {
        if (damaged) toldDamage[key] = seen;
    }
    DamageReport(const DamageReport&) = delete;
    DamageReport& operator=(const DamageReport&) = delete;

    template <typename... Parts>
    void Warn(const Parts&... parts) {
        // Set even when nothing is logged, so that a quiet reading still counts as a damaged one.
        damaged = true;
        if (!quiet) engine::Log::Warning("CampaignData: \"", key, "\" ", parts...);
    }
    void WrongType(std::string_view field, const engine::Json& value) {
        Warn("field \"", field, "\" has the wrong type (", value.type_name(), "); kept the current value");
    }
    const std::string& Key() const { return key; }

private:
    std::string key;
    std::string seen;
    bool quiet = false;
    bool damaged = false;
};

/// Copies one field of the record when present and of the right type.
template <typename T, typename Convert>
void CopyField(const engine::Json& record, DamageReport& report, const char* field, T& target, Convert convert) {
    // An absent field is not damage: the target keeps its value, which allows records written
    // before a field existed.
    auto found = record.find(field);
    if (found == record.end()) return;
    // Tests whether a value is present, not whether it is true, so a stored 0 or false is copied
    // like any other.
    if (auto value = convert(*found)) {
        target = *value;
    } else {
        report.WrongType(field, *found);
    }
}

/// The parsed record of a slot: nullopt when there is none or it is damaged (reported).
std::optional<engine::Json> ReadSlotRecord(const engine::PreferenceStore& store, DamageReport& report) {
    const std::string& key = report.Key();
    // Asked before HasKey, so that such a value is reported and not taken for an empty slot.
    if (store.HasUnreadableValue(key)) {
        report.Warn("is not a string, int or float; read as an empty record");
        return std::nullopt;
    }
    if (!store.HasKey(key)) return std::nullopt;
    // A value of another type reads as the fallback whatever it is.
    const std::string text = store.GetString(key, "");
    // Two reads with different fallbacks tell a stored text from a value of another type: only the
    // latter returns whichever fallback it was given.
    if (text.empty() && store.GetString(key, "?") == "?") {
        report.Warn("is not a text; read as an empty record");
        return std::nullopt;
    }
    std::string error;
    std::optional<engine::Json> parsed = engine::ParseJson(text, engine::JSON_MAX_DEPTH, &error);
    if (!parsed) {
        report.Warn("is unreadable (", error, "); read as an empty record");
        return std::nullopt;
    }
    // Text such as 5 or [] is valid JSON too, but the callers look fields up by name and need an
    // object.
    if (!parsed->is_object()) {
        report.Warn("is not an object (", parsed->type_name(), "); read as an empty record");
        return std::nullopt;
    }
    return parsed;
}

/// A member of a slot's record, read without touching the progress; nullopt when
/// absent or wrong-typed (reported).
template <typename Convert>
auto PeekField(int32_t saveSlot, const char* field, Convert convert) -> decltype(convert(engine::Json())) {
    // The four GetSaveSlot... getters share this reader, so the log carries their common prefix.
    engine::PreferenceStore* store = Store("GetSaveSlot");
    if (!store) return std::nullopt;
    // Uses the same memory of told damage as Load, so a menu that asks for several fields of one
    // damaged slot does not repeat the same warnings.
    DamageReport report(*store, CampaignData::SaveSlotKey(saveSlot));
    std::optional<engine::Json> record = ReadSlotRecord(*store, report);
    if (!record) return std::nullopt;
    auto found = record->find(field);
    if (found == record->end()) return std::nullopt;
    auto value = convert(*found);
    if (!value) report.WrongType(field, *found);
    return value;
}

// Repairs each value on its own, so one bad number does not discard the rest of the set.
void ValidateModifiers(CampaignData::DifficultyModifiers& modifiers, std::string_view name) {
    const CampaignData::DifficultyModifiers neutral;
    auto checkFactor = [&](float& factor, float fallback, const char* field) {
        // Written as a positive test so that NaN, which fails every comparison, also gets the
        // fallback. Zero has to go because health is used as a divisor.
        if (factor > 0.0f) return;
        engine::Log::Warning("CampaignData template: ", name, ".", field, " = ", factor,
                             " is not a positive factor; using ", fallback);
        factor = fallback;
    };
    checkFactor(modifiers.health, neutral.health, "health");
    checkFactor(modifiers.damage, neutral.damage, "damage");
    checkFactor(modifiers.unitCost, neutral.unitCost, "unitCost");
    if (modifiers.extraMiners < 0) {
        engine::Log::Warning("CampaignData template: ", name, ".extraMiners = ", modifiers.extraMiners,
                             " is negative; using 0");
        modifiers.extraMiners = 0;
    }
}

} // namespace

void CampaignData::DifficultyModifiers::Describe(engine::FieldTable<DifficultyModifiers>& t) {
    t.Field("health", &DifficultyModifiers::health, "damage taken by the enemy's units is divided by it")
        .Field("damage", &DifficultyModifiers::damage, "damage taken by the user's units is multiplied by it")
        .Field("unitCost", &DifficultyModifiers::unitCost, "the enemy's unit costs are multiplied by it")
        .Field("extraMiners", &DifficultyModifiers::extraMiners, "extra enemy miners in a standard level");
}

void CampaignData::Describe(engine::FieldTable<CampaignData>& t) {
    t.Field("normalModifiers", &CampaignData::normalModifiers, "campaign and endless run, Normal")
        .Field("hardModifiers", &CampaignData::hardModifiers, "campaign and endless run, Hard")
        .Field("insaneModifiers", &CampaignData::insaneModifiers, "campaign and endless run, Insane")
        .Field("normalTournamentModifiers", &CampaignData::normalTournamentModifiers, "tournament, Normal")
        .Field("hardTournamentModifiers", &CampaignData::hardTournamentModifiers, "tournament, Hard")
        .Field("insaneTournamentModifiers", &CampaignData::insaneTournamentModifiers, "tournament, Insane");
}

// Built on the first call and kept for the life of the process, so references to its names stay
// valid. Index 0 holds "level1", index 1 "level2" and so on.
const std::array<std::string, CampaignData::CAMPAIGN_LEVEL_COUNT>& CampaignData::Levels() {
    static const std::array<std::string, CAMPAIGN_LEVEL_COUNT> names = [] {
        std::array<std::string, CAMPAIGN_LEVEL_COUNT> out;
        for (int32_t i = 0; i < CAMPAIGN_LEVEL_COUNT; ++i) out[static_cast<size_t>(i)] = "level" + std::to_string(i + 1);
        return out;
    }();
    return names;
}

// Finds the component with the modifiers in the template tree, reads it over default values and
// then repairs what is out of range. Each early return leaves the defaults in force.
void CampaignData::LoadTemplate() {
    // Both assignments come before anything that can fail, so `data` is never null afterwards.
    // GetData and GetDifficultyModifier dereference it without a test.
    templateData = CampaignData();
    data = &templateData;
    const engine::Json* tree = nullptr;
    // The resource index is consulted only when there is no template service at all, not when the
    // service fails to resolve the path.
    if (engine::Templates* templates = engine::Templates::Current()) {
        tree = templates->Resolve(TEMPLATE_PATH);
    } else if (engine::ResourceIndex* index = engine::ResourceIndex::Current()) {
        tree = index->LoadJson(TEMPLATE_PATH);
    }
    if (!tree || !tree->is_object()) {
        engine::Log::Warning("CampaignData: template \"", TEMPLATE_PATH,
                             "\" not found; difficulty modifiers make no change");
        return;
    }
    // The template is an object whose component "CampaignData" holds the fields.
    const engine::Json* fields = nullptr;
    auto components = tree->find("components");
    if (components != tree->end() && components->is_array()) {
        for (const engine::Json& component : *components) {
            auto type = component.find("type");
            if (component.is_object() && type != component.end() && *type == "CampaignData") {
                fields = &component;
                break;
            }
        }
    }
    if (!fields) {
        engine::Log::Warning("CampaignData: template \"", TEMPLATE_PATH,
                             "\" has no CampaignData component; difficulty modifiers make no change");
        return;
    }
    engine::ReadRecord(*fields, templateData, "CampaignData template");
    // Runs after the record is read, since reading could put an unusable value back over a
    // repaired one.
    ValidateModifiers(templateData.normalModifiers, "normalModifiers");
    ValidateModifiers(templateData.hardModifiers, "hardModifiers");
    ValidateModifiers(templateData.insaneModifiers, "insaneModifiers");
    ValidateModifiers(templateData.normalTournamentModifiers, "normalTournamentModifiers");
    ValidateModifiers(templateData.hardTournamentModifiers, "hardTournamentModifiers");
    ValidateModifiers(templateData.insaneTournamentModifiers, "insaneTournamentModifiers");
}

// Resets memory only and saves nothing. Difficulty, the selected finished level and the total play
// time are left out; StartFreshProgress covers all of these but the difficulty.
void CampaignData::ResetSlotProgress() {
    ++revision;
    level = 1;
    time = 0.0f;
    upgradePoints = 0;
    hasShownAttackTip = false;
    hasShownDefendTip = false;
    isCampaignFinished = false;
    upgrades.clear();
}

void CampaignData::StartFreshProgress() {
    // Only the difficulty survives: the campaign menu chooses it just before the
    // empty slot is loaded. Play time and choices belong to the slot they were made in.
    ResetSlotProgress();
    finishedCampaignLevelSelected = NO_FINISHED_LEVEL_SELECTED;
    isTrackingTotalPlayTime = false;
    totalTime = 0.0f;
}

// Rebuilds the progress in memory from the selected slot: defaults first, then the fields found in
// the record. A slot without a record is given a fresh one here, so even a query can write to the
// store.
void CampaignData::Load() {
    // Every read of an upgrade loads the record again; the revision rises only when
    // what was loaded differs, so caches keyed by it stay useful.
    const uint64_t before = revision;
    // The template is read once per loaded state, while the steps after it run on every call.
    if (!isLoaded || !data) LoadTemplate();
    InitUpgrades();
    // Must precede the copying: absent fields then show defaults, and upgrades of a slot loaded
    // earlier do not mix with this one's. Without a store this is also the final result, level 1
    // with no upgrades.
    ResetSlotProgress();

    engine::PreferenceStore* store = Store("Load");
    if (store) {
        const std::string key = GetSaveSlotFromIndex();
        // Only a missing record is written at once; a damaged one stays on disk until
        // the next real save of the slot.
        if (!store->HasKey(key) && !store->HasUnreadableValue(key)) {
            StartFreshProgress();
            // Save never calls Load, so this does not recurse. The difficulty chosen beforehand is
            // written into the new record here.
            Save();
        } else {
            DamageReport report(*store, key);
            if (std::optional<engine::Json> record = ReadSlotRecord(*store, report)) {
                CopyField(*record, report, "level", level, ToInt);
                CopyField(*record, report, "difficulty", difficulty, ToInt);
                CopyField(*record, report, "time", time, ToFloat);
                CopyField(*record, report, "upgradePoints", upgradePoints, ToInt);
                CopyField(*record, report, "hasShownDefendTip", hasShownDefendTip, ToBool);
                CopyField(*record, report, "hasShownAttackTip", hasShownAttackTip, ToBool);
                CopyField(*record, report, "isCampaignFinished", isCampaignFinished, ToBool);
                CopyField(*record, report, "finishedCampaignLevelSelected", finishedCampaignLevelSelected, ToInt);
                CopyField(*record, report, "isTrackingTotalPlayTime", isTrackingTotalPlayTime, ToBool);
                CopyField(*record, report, "totalTime", totalTime, ToFloat);
                auto saved = record->find("upgrades");
                if (saved != record->end()) {
                    if (!saved->is_object()) {
                        report.WrongType("upgrades", *saved);
                    } else {
                        // Each upgrade stands alone: a bad value loses only its own entry. Unknown
                        // keys are kept, so they survive the next Save.
                        for (auto it = saved->begin(); it != saved->end(); ++it) {
                            if (std::optional<int32_t> upgradeLevel = ToInt(it.value()))
                                upgrades[it.key()] = *upgradeLevel;
                            else
                                report.Warn("upgrade \"", it.key(), "\" has the wrong type (",
                                            it.value().type_name(), "); ignored");
                        }
                    }
                }
            }
        }
    }
    isLoaded = true;
    // InitUpgrades, ResetSlotProgress and Save above each raised the counter; that is undone here,
    // and the comparison below decides whether it really rises.
    revision = before;
    static std::string lastLoaded;
    std::string loaded = GetSaveSlotFromIndex();
    // The slot key is part of the comparison because two slots may hold identical text. Two
    // GetUpgradeLevel calls in a row leave the revision as it is, while switching the slot in
    // between raises it.
    if (store) loaded += "\n" + store->GetString(loaded, "");
    if (loaded != lastLoaded) {
        lastLoaded = std::move(loaded);
        ++revision;
    }
}

// Writes a new record from memory instead of editing the stored one, so members this code does not
// know are dropped. The revision rises even without a store, as the values in memory may have
// changed.
void CampaignData::Save() {
    ++revision;
    engine::PreferenceStore* store = Store("Save");
    if (!store) return;
    engine::Json record = engine::Json::object();
    record["level"] = level;
    record["difficulty"] = difficulty;
    record["upgradePoints"] = upgradePoints;
    record["time"] = time;
    record["hasShownAttackTip"] = hasShownAttackTip;
    record["hasShownDefendTip"] = hasShownDefendTip;
    record["isCampaignFinished"] = isCampaignFinished;
    record["finishedCampaignLevelSelected"] = finishedCampaignLevelSelected;
    record["isTrackingTotalPlayTime"] = isTrackingTotalPlayTime;
    record["totalTime"] = totalTime;
    // An explicit object, because an empty map must be written as {}; a null would be reported as
    // a wrong type by the next Load.
    engine::Json saved = engine::Json::object();
    for (const auto& [key, upgradeLevel] : upgrades) saved[key] = upgradeLevel;
    record["upgrades"] = std::move(saved);
    // The first argument asks for compact output. By default dump throws on invalid UTF-8, which
    // an upgrade key could contain; with `replace` such bytes become the replacement character and
    // the save goes through.
    store->SetString(GetSaveSlotFromIndex(), record.dump(-1, ' ', false, engine::Json::error_handler_t::replace));
    store->Flush();
    // The damaged text has just been overwritten, so if the same damage turns up again it is news
    // and gets told.
    toldDamage.erase(GetSaveSlotFromIndex());
}

// Loads only the first time, unlike the upgrade queries, which read the record on every call.
const CampaignData& CampaignData::GetData() {
    if (!isLoaded || !data) Load();
    return *data;
}

// Only the sword has a maximum of its own; an upgrade without an entry here gets
// DEFAULT_UPGRADE_MAX_LEVEL in GetUpgradeMaxLevel and Upgrade.
void CampaignData::InitUpgrades() {
    ++revision;
    upgradeMaxLevels.clear();
    upgradeMaxLevels[U_RIVOREZURA_SWORD] = SWORD_MAX_LEVEL;
    upgradeTitles.clear();
    upgradeDescriptions.clear();
    for (const UpgradeTerms& terms : UPGRADE_TERMS) {
        upgradeTitles[*terms.key] = terms.title;
        upgradeDescriptions[*terms.key] = terms.description;
    }
}

// Reads the slot again before answering, which discards unsaved changes to the progress. An
// upgrade never bought and an unknown key both give 0.
int32_t CampaignData::GetUpgradeLevel(std::string_view upgrade) {
    Load();
    auto found = upgrades.find(std::string(upgrade));
    return found == upgrades.end() ? 0 : found->second;
}

int32_t CampaignData::GetUpgradeMaxLevel(std::string_view upgrade) {
    Load();
    auto found = upgradeMaxLevels.find(std::string(upgrade));
    return found == upgradeMaxLevels.end() ? DEFAULT_UPGRADE_MAX_LEVEL : found->second;
}

// Returns the term exactly as the table holds it, without translating it, and an empty string for
// an unknown key.
std::string CampaignData::GetUpgradeTitle(std::string_view upgrade) {
    Load();
    auto found = upgradeTitles.find(std::string(upgrade));
    return found == upgradeTitles.end() ? std::string() : found->second;
}

std::string CampaignData::GetUpgradeDescription(std::string_view upgrade) {
    Load();
    auto found = upgradeDescriptions.find(std::string(upgrade));
    return found == upgradeDescriptions.end() ? std::string() : found->second;
}

// Returns 0 when there is no point to spend, otherwise the level after the call. With the sword at
// 3, next is min(4, 3 + 1) = 4: a point goes and the maximum sound plays. At 4, next stays 4,
// nothing is spent, the error sound plays and 4 is returned.
int32_t CampaignData::Upgrade(std::string_view upgrade) {
    ++revision;
    if (upgradePoints < 1) {
        PlaySound(SOUND_ERROR);
        return 0;
    }
    Load();
    // The saved record may hold fewer points than memory did.
    if (upgradePoints < 1) {
        PlaySound(SOUND_ERROR);
        return 0;
    }
    const std::string key(upgrade);
    auto found = upgrades.find(key);
    // Copied out as a plain number because GetUpgradeMaxLevel below loads again and refills both
    // maps, which invalidates the iterators found here.
    const int32_t current = found == upgrades.end() ? 0 : found->second;
    auto tableEntry = upgradeMaxLevels.find(key);
    const int32_t tableMax = tableEntry == upgradeMaxLevels.end() ? DEFAULT_UPGRADE_MAX_LEVEL : tableEntry->second;
    const int32_t next = std::min(GetUpgradeMaxLevel(upgrade), current + 1);
    if (current < next) {
        upgrades[key] = next;
        --upgradePoints;
        PlaySound(next == tableMax ? SOUND_UPGRADE_MAX : SOUND_UPGRADE);
    } else {
        PlaySound(SOUND_ERROR);
    }
    Save();
    return next;
}

// Checked twice for the same reason as in Upgrade: with 1 point in memory but 0 in the record, the
// load corrects the count and nothing is spent.
bool CampaignData::SpendUpgradePoint() {
    if (upgradePoints <= 0) return false;
    Load();
    if (upgradePoints <= 0) return false;
    --upgradePoints;
    Save();
    return true;
}

bool CampaignData::NextLevel() {
    // The level, its points and the free sword are one commit: a kill never keeps
    // the new level without its gift.
    engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
    ++level;
    // Works on the points in memory without loading first. The last level grants them too, since
    // this comes before the test for the end of the campaign.
    upgradePoints = std::clamp(upgradePoints + POINTS_PER_WON_LEVEL, 0, MAX_UPGRADE_POINTS);
    if (level > CAMPAIGN_LEVEL_COUNT) {
        // The level stays on the last valid one, and the finished flag, not a higher number,
        // records the end.
        level = CAMPAIGN_LEVEL_COUNT;
        isCampaignFinished = true;
        Save();
        return false;
    }
    // Has to come before the gift, because Upgrade loads the record and would otherwise bring back
    // the old level and points.
    Save();
    // Reached by winning level 3. With 0 points and no sword level: 2 points are saved, Upgrade
    // raises the sword to 1 and leaves 1 point, and the line after it restores 2.
    if (level == SWORD_GIFT_LEVEL) {
        // The gift costs nothing: the point Upgrade takes (if any) comes back here.
        Upgrade(U_RIVOREZURA_SWORD);
        upgradePoints = std::clamp(upgradePoints + 1, 0, MAX_UPGRADE_POINTS);
        Save();
    }
    return true;
}

bool CampaignData::PreviousLevel() {
    --level;
    return true;
}

int32_t CampaignData::ClampLevel(int32_t value) { return std::clamp(value, 1, CAMPAIGN_LEVEL_COUNT); }

// Level numbers start at 1 and the array at 0. Clamping first keeps the index valid for any input,
// so 0 or less gives "level1".
const std::string& CampaignData::GetLevelName(int32_t value) {
    return Levels()[static_cast<size_t>(ClampLevel(value) - 1)];
}

// Changes memory only. If the slot has a record, the next Load puts the stored difficulty back; if
// it has none, this value is kept and saved with the new record.
void CampaignData::SetDifficulty(int32_t value) { difficulty = value; }

// Loads first so that the slot's own difficulty decides. Any value other than 0 and 1, including
// one out of range, selects the insane set.
CampaignData::DifficultyModifiers CampaignData::GetDifficultyModifier() {
    Load();
    const CampaignData& source = *data;
    const bool tournament = IsInTournamentMode();
    switch (difficulty) {
    case 0: return tournament ? source.normalTournamentModifiers : source.normalModifiers;
    case 1: return tournament ? source.hardTournamentModifiers : source.hardModifiers;
    default: return tournament ? source.insaneTournamentModifiers : source.insaneModifiers;
    }
}

// Out-of-range values give an empty string here. Without a localization service the English term
// is returned.
std::string CampaignData::DifficultyToString(int32_t value) {
    const char* term = nullptr;
    switch (value) {
    case 0: term = "Normal"; break;
    case 1: term = "Hard"; break;
    case 2: term = "Insane"; break;
    default: return std::string();
    }
    engine::Localization* localization = engine::Localization::Current();
    return localization ? localization->Translate(term) : std::string(term);
}

void CampaignData::SetSaveSlot(int32_t saveSlot) {
    ++revision;
    if (saveSlot < 0) {
        engine::Log::Warning("CampaignData.SetSaveSlot: slot ", saveSlot, " is not a slot; kept slot ", saveSlotIndex);
        return;
    }
    // Called while saveSlotIndex still names the old slot, so the listener can act on the slot
    // being left. Choosing the current slot again does not call it.
    if (saveSlot != saveSlotIndex && slotChangeListener) slotChangeListener();
    // Nothing is loaded here: memory keeps the progress of the previous slot until the next Load.
    saveSlotIndex = saveSlot;
}

std::string CampaignData::GetSaveSlotFromIndex() { return SaveSlotKey(saveSlotIndex); }

std::string CampaignData::SaveSlotKey(int32_t saveSlot) { return SLOT_KEY_PREFIX + std::to_string(saveSlot); }

bool CampaignData::IsInTournamentMode() { return saveSlotIndex == TOURNAMENT_SAVE_SLOT; }

bool CampaignData::IsInEndlessDeadsMode() { return saveSlotIndex == ENDLESS_DEADS_SAVE_SLOT; }

// Only the presence of a key counts; the records are not parsed.
bool CampaignData::DoesACampaignSaveExist() {
    engine::PreferenceStore* store = Store("DoesACampaignSaveExist");
    if (!store) return false;
    for (int32_t slot = FIRST_USER_SLOT; slot <= LAST_USER_SLOT; ++slot)
        if (store->HasKey(SaveSlotKey(slot))) return true;
    return false;
}

// -1 stands for no usable answer, be it an empty slot, a damaged record or a missing field. The
// slot in play and its progress are not touched.
int32_t CampaignData::GetSaveSlotProgress(int32_t saveSlot) {
    return PeekField(saveSlot, "level", ToInt).value_or(-1);
}

int32_t CampaignData::GetSaveSlotDifficulty(int32_t saveSlot) {
    return PeekField(saveSlot, "difficulty", ToInt).value_or(-1);
}

float CampaignData::GetSaveSlotTime(int32_t saveSlot) { return PeekField(saveSlot, "time", ToFloat).value_or(0.0f); }

bool CampaignData::GetSaveSlotIsFinished(int32_t saveSlot) {
    return PeekField(saveSlot, "isCampaignFinished", ToBool).value_or(false);
}

void CampaignData::Reset() {
    ++revision;
    // The old record goes and the fresh one comes in one commit.
    engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
    if (engine::PreferenceStore* store = Store("Reset")) {
        store->DeleteKey(GetSaveSlotFromIndex());
        store->Flush();
    }
    isLoaded = false;
    // Load does this itself only when there is a store. Without one, this call is what clears the
    // total play time and the selected finished level.
    StartFreshProgress();
    // Finds the key gone and writes the fresh record, so the slot exists again when Reset returns.
    Load();
}

// Unlike Reset this leaves the slot empty: no new record is written until the next Load of that
// slot.
void CampaignData::ResetSlot(int32_t slot) {
    ++revision;
    if (engine::PreferenceStore* store = Store("ResetSlot")) {
        store->DeleteKey(SaveSlotKey(slot));
        store->Flush();
    }
    toldDamage.erase(SaveSlotKey(slot));
    // Another slot's record going away says nothing about the progress in play.
    if (slot != saveSlotIndex) return;
    isLoaded = false;
    StartFreshProgress();
}

// Returns early for a slot without a record, so in that case the progress in memory is not reset
// either.
void CampaignData::DeleteSaveSlot(int32_t saveSlot) {
    engine::PreferenceStore* store = Store("DeleteSaveSlot");
    if (!store || !store->HasKey(SaveSlotKey(saveSlot))) return;
    ResetSlot(saveSlot);
}

void CampaignData::SetSoundPlayer(SoundPlayer player) { soundPlayer = std::move(player); }

void CampaignData::SetSlotChangeListener(SlotChangeListener listener) { slotChangeListener = std::move(listener); }

// Silent when no player has been set, so the progress logic also works without sound.
void CampaignData::PlaySound(std::string_view soundName) {
    if (soundPlayer) soundPlayer(soundName);
}

// Returns memory to its starting values without deleting any stored record. The revision goes up
// instead of back to its start, so caches keyed by it notice the change. A null `data` makes the
// next Load read the template again.
void CampaignData::ResetProcessState() {
    ++revision;
    level = 1;
    finishedCampaignLevelSelected = NO_FINISHED_LEVEL_SELECTED;
    isTrackingTotalPlayTime = false;
    totalTime = 0.0f;
    difficulty = 0;
    upgradePoints = 0;
    time = 0.0f;
    isCampaignFinished = false;
    hasShownAttackTip = false;
    hasShownDefendTip = false;
    upgrades.clear();
    upgradeTitles.clear();
    upgradeDescriptions.clear();
    upgradeMaxLevels.clear();
    isLoaded = false;
    saveSlotIndex = 0;
    data = nullptr;
    toldDamage.clear();
}

} // namespace game
