/*
 * Builds the skin catalogue from JSON assets and keeps, for each skinnable unit, the skins bought
 * and the one worn, saved together as one JSON record. The lookups by unit load everything on
 * first use; the overloads taking a UnitType convert it and pass it on. A purchase lowers the gem
 * balance and adds the name, SetSkin accepts only an owned skin, and GetCurrentSkin picks a free
 * one when none was chosen. The maps are shared static state, and a file-local flag remembers that
 * the saved record was damaged, which holds back automatic saves.
 */
#include "progress/SkinData.h"

#include <algorithm>

#include "engine/content/Json.h"
#include "engine/content/Record.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/store/PreferenceStore.h"
#include "progress/ShopData.h"
#include "services/KorrathAnalytics.h"

namespace game {

namespace {

// One object for the whole run, built on first use. Callers recognise "no skin" by its address, so
// it must not be copied and then compared.
Skin& DefaultSkin() {
    static Skin none = [] {
        Skin skin;
        skin.name = SkinData::DEFAULT_SKIN_NAME;
        return skin;
    }();
    return none;
}

// The saved record could not be read whole: it stays on disk as it is until a real
// save (a purchase, a skin chosen), so a mere read or the first dressing of a unit
// never replaces it with defaults.
bool recordDamaged = false;

// Besides logging, this raises the flag that GetCurrentSkin checks before it saves a default; an
// ordinary warning would not protect the record.
template <typename... Parts>
void ReportDamage(const Parts&... parts) {
    recordDamaged = true;
    engine::Log::Warning(SkinData::RECORD_KEY, ": ", parts...);
}

// "a/b" gives "b", and a path without a slash is returned whole.
std::string LastSegment(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

/// Every skin asset under "Skins", in sorted resource-path order.
void LoadCatalogue() {
    auto* index = engine::ResourceIndex::Current();
    if (!index) {
        engine::Log::Warning("SkinData: no resource index; the skin catalogue is empty");
        return;
    }
    // A missing template is only reported; the skins below load without it.
    if (!index->Contains(SkinData::TEMPLATE_PATH)) engine::Log::Warning("Couldn't load prefab for: ", SkinData::TEMPLATE_PATH);
    for (const std::string& path : index->LoadAll(SkinData::SKINS_FOLDER, {"json"})) {
        const engine::Json* tree = index->LoadJson(path);
        if (!tree || !tree->is_object()) {
            engine::Log::Warning(path, ": a skin asset must be a JSON object; skipped");
            continue;
        }
        auto skin = std::make_unique<Skin>();
        engine::RecordContext ctx(path);
        engine::ReadFields(engine::RecordFields<Skin>(), skin.get(), *tree, ctx, /*logUnknown*/ true);
        // The name comes from the path, and it is what the saved record and the lookups compare.
        skin->name = LastSegment(path);
        // A negative cost would not equal 0, so the skin would not count as owned, and buying it
        // would raise the balance: subtracting -50 adds 50 gems.
        if (skin->cost < 0) {
            engine::Log::Warning(path, ": \"cost\" below 0 counts as free");
            skin->cost = 0;
        }
        // The unit's list holds plain pointers while `skins` owns the objects. The pointer must be
        // taken before the move on the next line, which leaves `skin` null; growth of `skins`
        // moves only the owners, not the skins themselves.
        SkinData::skinsForUnit[skin->unit].push_back(skin.get());
        SkinData::skins.push_back(std::move(skin));
    }
}

/// Reads one of the record's two objects: member name → value, by skinnable unit.
template <typename Apply>
void ReadByUnit(const engine::Json& record, const char* member, Apply apply) {
    auto found = record.find(member);
    // A missing member is not damage: nothing is reported and the flag stays as it was.
    if (found == record.end()) return;
    if (!found->is_object()) {
        ReportDamage("\"", member, "\" is not an object; kept");
        return;
    }
    for (const auto& [name, value] : found->items()) {
        Skin::SkinableUnit unit;
        // One unknown unit name costs only its own entry; the remaining entries are still read.
        if (!engine::EnumFromName(name, unit)) {
            ReportDamage("\"", member, "\" names no skinnable unit: ", name, "; skipped");
            continue;
        }
        apply(unit, value);
    }
}

void ReadRecordText(const engine::PreferenceStore& store) {
    if (store.HasUnreadableValue(SkinData::RECORD_KEY)) {
        ReportDamage("saved record is not a string, int or float; defaults kept");
        return;
    }
    // A value of another type reads as whichever fallback is asked for.
    const std::string text = store.GetString(SkinData::RECORD_KEY, "?");
    // Two different fallbacks tell a wrong type from a real text. If "?" comes back but the second
    // call does not return "?", the first answer was only the fallback. A saved text that really
    // is "?" passes this test and is then refused by the parser.
    if (text == "?" && store.GetString(SkinData::RECORD_KEY, "") != "?") {
        ReportDamage("saved record is not a text; defaults kept");
        return;
    }
    std::string error;
    auto parsed = engine::ParseJson(text, engine::JSON_MAX_DEPTH, &error);
    if (!parsed) {
        ReportDamage("saved record is unreadable (", error, "); defaults kept");
        return;
    }
    if (!parsed->is_object()) {
        ReportDamage("saved record is not an object; defaults kept");
        return;
    }
    if (auto current = parsed->find("currentSkins"); current != parsed->end() && current->is_object()) {
        // The new map is filled aside and replaces the old one at the end, so units the record
        // does not list lose their entry, while a unit with a damaged value keeps its old one.
        std::map<Skin::SkinableUnit, std::string> next;
        ReadByUnit(*parsed, "currentSkins", [&](Skin::SkinableUnit unit, const engine::Json& value) {
            if (value.is_string()) {
                next[unit] = value.get<std::string>();
            } else {
                ReportDamage("current skin of ", engine::EnumName(unit), " is not a text; kept");
                if (auto old = SkinData::currentSkinForEachUnit.find(unit); old != SkinData::currentSkinForEachUnit.end())
                    next[unit] = old->second;
            }
        });
        SkinData::currentSkinForEachUnit = std::move(next);
    } else {
        // Reached when the member is missing or not an object. The empty callback is never run;
        // the call serves only to report the second case, and the map in memory stays unchanged.
        ReadByUnit(*parsed, "currentSkins", [](Skin::SkinableUnit, const engine::Json&) {});
    }

    engine::Log::Debug("Load purchase data");
    if (auto bought = parsed->find("purchasedSkins"); bought != parsed->end() && bought->is_object()) {
        std::map<Skin::SkinableUnit, std::vector<std::string>> next;
        ReadByUnit(*parsed, "purchasedSkins", [&](Skin::SkinableUnit unit, const engine::Json& value) {
            // The entry is created before the value is checked, so a unit with an empty or damaged
            // list still gets one, possibly empty.
            auto& names = next[unit];
            if (!value.is_array()) {
                ReportDamage("purchased skins of ", engine::EnumName(unit), " are not a list; kept");
                if (auto old = SkinData::purchasedSkins.find(unit); old != SkinData::purchasedSkins.end()) names = old->second;
                return;
            }
            for (const auto& name : value) {
                if (name.is_string()) names.push_back(name.get<std::string>());
                else ReportDamage("a purchased skin of ", engine::EnumName(unit), " is not a text; skipped");
            }
        });
        SkinData::purchasedSkins = std::move(next);
    } else {
        ReadByUnit(*parsed, "purchasedSkins", [](Skin::SkinableUnit, const engine::Json&) {});
    }
}

/// The skin of the unit's catalogue with that name; null when it has none.
const Skin* FindInCatalogue(Skin::SkinableUnit unit, std::string_view name) {
    const SkinData::SkinList* list = SkinData::GetSkins(unit);
    if (!list) return nullptr;
    for (const Skin* skin : *list)
        if (skin->name == name) return skin;
    return nullptr;
}

} // namespace

void SkinData::Load() {
    if (isLoaded) return;
    // Set before any work because Save() calls Load() while this is false; saving the missing
    // record below would otherwise recurse without end.
    isLoaded = true;
    LoadCatalogue();

    // Without a store the catalogue is still usable, and purchases and choices last only in
    // memory.
    auto* store = engine::PreferenceStore::Current();
    if (!store) {
        engine::Log::Warning("SkinData: no preference store; skins are not saved");
        return;
    }
    // Only a missing record is written at once.
    if (!store->HasKey(RECORD_KEY) && !store->HasUnreadableValue(RECORD_KEY)) {
        Save();
        return;
    }
    ReadRecordText(*store);
}

void SkinData::Save() {
    // Saving an unloaded store would write its empty state over the saved record.
    if (!isLoaded) Load();
    auto* store = engine::PreferenceStore::Current();
    if (!store) {
        engine::Log::Warning("SkinData: no preference store; skins are not saved");
        return;
    }
    engine::Json record = engine::Json::object();
    engine::Json current = engine::Json::object();
    for (const auto& [unit, name] : currentSkinForEachUnit) current[std::string(engine::EnumName(unit))] = name;
    engine::Json bought = engine::Json::object();
    for (const auto& [unit, names] : purchasedSkins) bought[std::string(engine::EnumName(unit))] = names;
    record["currentSkins"] = std::move(current);
    record["purchasedSkins"] = std::move(bought);
    // Writes compact JSON and replaces invalid UTF-8 in a name with the replacement character; the
    // default handler would throw instead.
    const std::string text = record.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    engine::Log::Debug(text);
    store->SetString(RECORD_KEY, text);
    store->Flush();
    // The record has just been rewritten whole from memory, so entries skipped while reading are
    // gone from it and automatic saves may resume.
    recordDamaged = false;
}

SkinData::SkinList* SkinData::GetSkins(UnitType unitType) {
    auto unit = Skin::GetSkinnableUnitFromType(unitType);
    return unit ? GetSkins(*unit) : nullptr;
}

// An empty list also answers null, so a non-null result has at least one skin. The pointer leads
// into the shared map and must not be used after Unload().
SkinData::SkinList* SkinData::GetSkins(Skin::SkinableUnit unit) {
    Load();
    auto found = skinsForUnit.find(unit);
    return found == skinsForUnit.end() || found->second.empty() ? nullptr : &found->second;
}

// Accepts a null list, so the result of GetSkins can be passed straight in. It does not load
// anything itself.
const Skin& SkinData::GetSkinFromName(const SkinList* list, std::string_view name) {
    if (list)
        for (const Skin* skin : *list)
            if (skin->name == name) return *skin;
    return None();
}

bool SkinData::IsPurchased(UnitType unit, std::string_view skinName) {
    auto skinnable = Skin::GetSkinnableUnitFromType(unit);
    return skinnable && IsPurchased(*skinnable, skinName);
}

// The skin must exist in the catalogue even if the record lists its name. A cost of 0 counts as
// owned without any entry in the record.
bool SkinData::IsPurchased(Skin::SkinableUnit unit, std::string_view skinName) {
    Load();
    const Skin* skin = FindInCatalogue(unit, skinName);
    if (!skin) return false;
    if (skin->cost == 0) return true;
    auto found = purchasedSkins.find(unit);
    return found != purchasedSkins.end() &&
           std::find(found->second.begin(), found->second.end(), skinName) != found->second.end();
}

// None() has cost 0 like a free skin, so it is ruled out by address first.
bool SkinData::IsPurchased(const Skin& skin) {
    if (&skin == &None()) return false;
    return IsPurchased(skin.unit, skin.name);
}

bool SkinData::Purchase(UnitType unit, std::string_view skinName, bool isFree) {
    auto skinnable = Skin::GetSkinnableUnitFromType(unit);
    if (!skinnable) {
        engine::Log::Warning("SkinData.Purchase: ", engine::EnumName(unit), " wears no skins");
        return false;
    }
    return Purchase(*skinnable, skinName, isFree);
}

// Returns true when the skin is owned afterwards, whether bought now or before. The refusals come
// before any change, so a false result leaves the gems and the owned skins as they were.
bool SkinData::Purchase(Skin::SkinableUnit unit, std::string_view skinName, bool isFree) {
    Load();
    const Skin* skin = FindInCatalogue(unit, skinName);
    if (!skin) {
        engine::Log::Warning("SkinData.Purchase: no skin '", skinName, "' for ", engine::EnumName(unit));
        return false;
    }
    // Prevents a second charge and a duplicate name in the list. Free skins also end here, so they
    // are never written to the record as bought.
    if (IsPurchased(unit, skinName)) return true;
    // The gem store is loaded before its balance is read or lowered.
    ShopData::Load();
    // With 50 gems a skin costing 80 is refused; with 100 it leaves 20. A call with isFree skips
    // both the check and the charge.
    if (!isFree && ShopData::gems < skin->cost) return false;
    if (!isFree) {
        ShopData::gems -= skin->cost;
        ShopData::gemsToDisplay = static_cast<float>(ShopData::gems);
    }
    purchasedSkins[unit].emplace_back(skinName);
    if (skin->cost > 0)
        KorrathAnalytics::ReportEvent("Purchase Skin",
                                      {{"skin", std::string(skinName)}, {"cost", static_cast<int64_t>(skin->cost)}}, "");
    // The gems paid and the skin owned reach the disk together or not at all.
    engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
    ShopData::Save();
    Save();
    return true;
}

bool SkinData::Purchase(const Skin& skin, bool isFree) {
    if (&skin == &None()) return false;
    return Purchase(skin.unit, skin.name, isFree);
}

bool SkinData::SetSkin(UnitType unit, std::string_view skinName, bool isUserAction) {
    auto skinnable = Skin::GetSkinnableUnitFromType(unit);
    return skinnable && SetSkin(*skinnable, skinName, isUserAction);
}

// IsPurchased also loads the store, so the choice is made on top of the saved state. On false the
// worn skin stays as it was. isUserAction decides only whether the event is reported, not whether
// the choice is saved.
bool SkinData::SetSkin(Skin::SkinableUnit unit, std::string_view skinName, bool isUserAction) {
    if (!IsPurchased(unit, skinName)) return false;
    currentSkinForEachUnit[unit] = std::string(skinName);
    engine::Log::Debug("Set skin for: ", engine::EnumName(unit), " as ", skinName);
    Save();
    if (isUserAction) KorrathAnalytics::ReportEvent("Equip Skin", {{"skin", std::string(skinName)}}, "");
    return true;
}

const Skin& SkinData::GetCurrentSkin(UnitType unit) {
    auto skinnable = Skin::GetSkinnableUnitFromType(unit);
    return skinnable ? GetCurrentSkin(*skinnable) : None();
}

// A read that may write: the first request for a unit without a choice stores its first free skin.
// A recorded name that the catalogue lacks gives None() and does not fall back to a free skin.
const Skin& SkinData::GetCurrentSkin(Skin::SkinableUnit unit) {
    Load();
    if (auto found = currentSkinForEachUnit.find(unit); found != currentSkinForEachUnit.end())
        return GetSkinFromName(GetSkins(unit), found->second);
    if (const SkinList* list = GetSkins(unit))
        for (const Skin* skin : *list)
            if (skin->cost == 0) {
                // SetSkin would save and so overwrite the damaged record, hence the map is changed
                // directly here.
                if (recordDamaged) {
                    // Worn for now; saved with the record's next real save.
                    currentSkinForEachUnit[unit] = skin->name;
                } else {
                    SetSkin(unit, skin->name, false);
                }
                return *skin;
            }
    return None();
}

// nullopt means the unit has no skins or the slot is not one of the five; an empty text means the
// skin has nothing for that slot. An unknown skin name resolves to None(), whose lists are empty,
// so it gives the empty text for a known slot.
std::optional<std::string> SkinData::GetAttachment(Skin::SkinableUnit unit, std::string_view skinName,
                                                   std::string_view slot, int32_t level) {
    const SkinList* list = GetSkins(unit);
    if (!list) return std::nullopt;
    const Skin& skin = GetSkinFromName(list, skinName);
    for (const Skin::SlotMapping& mapping : skin.GetAllSlotMappings()) {
        if (mapping.slotName != slot) continue;
        if (mapping.attachments.empty()) return std::string();
        const size_t last = mapping.attachments.size() - 1;
        // Levels past the end use the last name: with three names, level 5 gives index 2 and level
        // -1 gives index 0. The sign is tested before the cast, because -1 as size_t is huge and
        // would select the last name.
        const size_t at = level < 0 ? 0 : std::min(static_cast<size_t>(level), last);
        return mapping.attachments[at];
    }
    return std::nullopt;
}

const Skin& SkinData::None() { return DefaultSkin(); }

// Drops everything without saving, including a default skin worn only in memory. Pointers and
// references to catalogue skins become invalid, while None() stays valid. The next call that loads
// reads the assets and the record again.
void SkinData::Unload() {
    skinsForUnit.clear();
    skins.clear();
    purchasedSkins.clear();
    currentSkinForEachUnit.clear();
    isLoaded = false;
    recordDamaged = false;
}

} // namespace game
