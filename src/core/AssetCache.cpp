/*
 * Builds and serves the game's template cache from one state object shared by the whole process.
 * Init decides whether a build is needed, and Build scans the resource folders, keeps an inactive
 * copy of each unit and power template for reading, and gives each unit kind and effect a pool
 * that is created from its path. The getters only look things up in the maps and the list that
 * Build filled. Units and effects go when OnDisable runs, while powers and weapon sprites stay for
 * later scenes, so the two groups must not be cleared together there.
 */
#include "core/AssetCache.h"

#include "core/Spell.h"
#include "core/Unit.h"
#include "engine/anim/SkeletonData.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Sprite.h"

namespace game {

namespace {

constexpr std::string_view UNITS_FOLDER = "Units";
constexpr std::string_view EFFECTS_FOLDER = "Effects";
constexpr std::string_view SPELLS_FOLDER = "Spells";
constexpr std::string_view WEAPONS_AND_ARMOR_SHEET = "Universal/universal";
/// Without a sheet, the pieces the units wear are their skeletons' own attachments.
constexpr std::string_view PIECE_SKELETONS[] = {"Skeletons/Humanoid", "Skeletons/Giant"};
constexpr std::string_view PIECE_SLOTS[] = {"weapon", "bag", "helm", "Quiver1", "Arrow1"};

struct EffectEntry {
    std::string path;
    std::unique_ptr<ObjectPool> pool;
};

struct SpellEntry {
    std::string path;
    ShopData::Item item = ShopData::Item::MINER_GOLD_RUSH;
    engine::Handle<Spell> prefab;
};

// "Effects/Blood/Hit" gives "Hit", and a path without a slash comes back whole. The result is a
// view into the argument, so it must not outlive that string.
std::string_view LastSegment(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

/// Skeletons and other data files may sit beside the templates; only a tree that
/// builds something counts as a template.
bool LooksLikeTemplate(const engine::Json* tree) {
    return tree && tree->is_object() && (tree->contains("components") || tree->contains("children"));
}

// Resolves each JSON resource under the folder and keeps those that pass LooksLikeTemplate.
// Without an index or a template store the list is empty, so Build's loops simply do nothing.
std::vector<std::string> TemplatePaths(std::string_view folder) {
    std::vector<std::string> out;
    engine::ResourceIndex* index = engine::ResourceIndex::Current();
    engine::Templates* templates = engine::Templates::Current();
    if (!index || !templates) return out;
    for (std::string& path : index->LoadAll(folder, {"json"}))
        if (LooksLikeTemplate(templates->Resolve(path))) out.push_back(std::move(path));
    return out;
}

/// An inactive object that is never activated: template copies kept under it can be
/// read without any of their hooks running.
engine::GameObject* MakeHolder(const char* name) {
    engine::GameObject* holder = engine::GameObject::Create(name);
    // Must happen before a copy is placed under the holder, or the copy's hooks could run.
    holder->SetActive(false);
    return holder;
}

} // namespace

// Pairs the readable template copy with the pool that hands out playable ones. The handle does not
// own the copy: it lives under templateHolder and goes with it.
struct AssetCache::UnitEntry {
    std::string path;
    engine::Handle<Unit> prefab;
    std::unique_ptr<ObjectPool> pool;
};

// The std::less<> maps can be searched with a string_view without building a std::string first.
struct AssetCache::State {
    std::map<UnitType, UnitEntry> units;
    std::map<std::string, EffectEntry, std::less<>> effects;
    std::vector<SpellEntry> spells;
    /// Unit templates, in the scene that built the cache.
    engine::Handle<engine::GameObject> templateHolder;
    /// Power templates outlive the scene, as the power list does.
    engine::Handle<engine::GameObject> spellHolder;
    // Raised at the first attempt, not on success, and lowered only by ResetProcessState.
    bool hasInitedWeaponsAndArmor = false;
    std::map<std::string, std::shared_ptr<const engine::Sprite>, std::less<>> weaponsAndArmor;
};

// The state is created on the first call, so it does not depend on the order in which other static
// objects are set up.
AssetCache::State& AssetCache::GetState() {
    static State state;
    return state;
}

// lightInitForShop matters only when a build really happens. While the present holder is alive, a
// call with the other value returns without changing the cache.
void AssetCache::Init(bool lightInitForShop) {
    State& state = GetState();
    if (didInit) {
        if (state.templateHolder) return;
        // The scene that built it closed without an AssetCache component to empty it.
        engine::Log::Warning("AssetCache: the scene that built the cache is gone; building it again");
    }
    // Leaves didInit as it was, so a later call can still build once the templates exist.
    if (!engine::Templates::Current()) {
        engine::Log::Error("AssetCache.Init: no templates; the cache stays empty");
        return;
    }
    Build(lightInitForShop);
}

void AssetCache::Build(bool lightInitForShop) {
    State& state = GetState();
    engine::Log::Debug("Init the asset cache");
    InitWeaponsAndArmorSprites();
    // A rebuild can find entries of a closed scene here, whose handles point at copies that no
    // longer exist.
    state.units.clear();
    state.effects.clear();

    engine::Templates& templates = *engine::Templates::Current();
    engine::GameObject* holder = MakeHolder("AssetCacheTemplates");
    // Init reads this handle to tell whether the building scene still lives, and OnDisable
    // destroys the copies through it.
    state.templateHolder = holder;

    const int32_t unitPoolSize = lightInitForShop ? SHOP_POOL_SIZE : POOL_SIZE;
    for (const std::string& path : TemplatePaths(UNITS_FOLDER)) {
        // The copy is needed to learn the key: prefabType is read from its Unit component, not
        // from the path.
        engine::GameObject* copy = templates.Instantiate(path, holder);
        Unit* unit = copy ? copy->GetComponent<Unit>() : nullptr;
        if (!unit) {
            // A template without a Unit is no error, but its copy must not stay behind under the
            // holder.
            if (copy) engine::GameObject::Destroy(copy);
            continue;
        }
        // The first path scanned for a kind wins. The test must come before the indexing below,
        // which inserts an empty entry for a new key.
        if (state.units.contains(unit->prefabType)) {
            engine::Log::Error("AssetCache: \"", path, "\" declares the kind ", engine::EnumName(unit->prefabType),
                               " of \"", state.units[unit->prefabType].path, "\"; skipped");
            engine::GameObject::Destroy(copy);
            continue;
        }
        UnitEntry& entry = state.units[unit->prefabType];
        entry.path = path;
        entry.prefab = unit;
        entry.pool = std::make_unique<ObjectPool>(path, unitPoolSize);
    }

    // A light build leaves the effects empty, as cleared above, and does not touch powers loaded
    // by an earlier full build.
    if (!lightInitForShop) {
        for (const std::string& path : TemplatePaths(EFFECTS_FOLDER)) {
            // Only the last segment is the key, so "Effects/A/Hit" and "Effects/B/Hit" clash and
            // the second is skipped. GetEffect must therefore be given "Hit", not the path.
            const std::string name(LastSegment(path));
            if (state.effects.contains(name)) {
                engine::Log::Error("AssetCache: effect \"", path, "\" has the name of \"", state.effects[name].path,
                                   "\"; skipped");
                continue;
            }
            EffectEntry& entry = state.effects[name];
            entry.path = path;
            entry.pool = std::make_unique<ObjectPool>(path, POOL_SIZE);
        }

        // The old power holder survives scene changes, so nothing else removes it. It is destroyed
        // here before its handle is overwritten, or each rebuild would leave one more behind.
        if (engine::GameObject* old = state.spellHolder.Get()) engine::GameObject::Destroy(old);
        state.spells.clear();
        engine::GameObject* spellHolder = MakeHolder("AssetCacheSpells");
        engine::GameObject::DontDestroyOnLoad(spellHolder);
        state.spellHolder = spellHolder;
        for (const std::string& path : TemplatePaths(SPELLS_FOLDER)) {
            engine::GameObject* copy = templates.Instantiate(path, spellHolder);
            Spell* spell = copy ? copy->GetComponent<Spell>() : nullptr;
            if (!spell) {
                if (copy) engine::GameObject::Destroy(copy);
                continue;
            }
            // Powers with the same item are all kept. The lookups walk the list from the front, so
            // the earliest one answers.
            state.spells.push_back(SpellEntry{path, spell->item, spell});
        }
    }
    didInit = true;
}

void AssetCache::InitWeaponsAndArmorSprites() {
    State& state = GetState();
    if (state.hasInitedWeaponsAndArmor) return;
    state.hasInitedWeaponsAndArmor = true;
    engine::ResourceIndex* index = engine::ResourceIndex::Current();
    if (!index) return;
    for (const std::string& path : index->LoadAll("", {"json"})) {
        // Accepts the exact path or one where a slash comes right before the suffix:
        // "Art/Universal/universal" matches, "NotUniversal/universal" does not. The equality test
        // must come first, because for an equal length the index in the last test would wrap below
        // zero.
        const bool isSheet = path == WEAPONS_AND_ARMOR_SHEET ||
                             (path.ends_with(WEAPONS_AND_ARMOR_SHEET) &&
                              path[path.size() - WEAPONS_AND_ARMOR_SHEET.size() - 1] == '/');
        if (!isSheet) continue;
        for (auto& sprite : engine::Sprite::LoadSheet(path))
            if (sprite) state.weaponsAndArmor[sprite->name] = sprite;
        // The first matching sheet ends the search, even if it yielded no sprites, so the skeleton
        // pieces are not mixed in.
        return;
    }
    engine::Log::Debug("AssetCache: no weapon-and-armour sheet \"", WEAPONS_AND_ARMOR_SHEET,
                       "\"; the skeletons' pieces stand in");
    for (std::string_view path : PIECE_SKELETONS) {
        if (!index->Contains(path)) continue;
        const auto data = engine::SkeletonData::Load(*index, path);
        if (!data) continue;
        for (std::string_view slotName : PIECE_SLOTS) {
            const int slot = data->FindSlot(slotName);
            // The slot number indexes the skin's attachment list, which may be shorter than the
            // number suggests.
            if (slot < 0 || slot >= static_cast<int>(data->DefaultSkin().attachments.size())) continue;
            for (const auto& [name, attachment] : data->DefaultSkin().attachments[slot]) {
                if (!attachment || attachment->type != engine::Attachment::Type::SHAPES || attachment->shapes.empty()) continue;
                auto sprite = std::make_shared<engine::Sprite>();
                sprite->name = name;
                sprite->shapes = attachment->shapes;
                sprite->pivot = {0, 0};
                // The first piece of a name stays, so "Skeletons/Humanoid" wins over
                // "Skeletons/Giant". The sheet branch above does the opposite and overwrites.
                state.weaponsAndArmor.try_emplace(name, std::move(sprite));
            }
        }
    }
}

// The caller shares ownership, so a sprite it holds stays valid after the map is cleared.
std::shared_ptr<const engine::Sprite> AssetCache::GetWeaponAndArmorSprite(std::string_view n) {
    State& state = GetState();
    auto it = state.weaponsAndArmor.find(n);
    return it == state.weaponsAndArmor.end() ? nullptr : it->second;
}

engine::GameObject* AssetCache::GetUnit(UnitType unitType) {
    State& state = GetState();
    auto it = state.units.find(unitType);
    if (it == state.units.end()) {
        engine::Log::Error("Couldn't load prefab for: ", engine::EnumName(unitType));
        return nullptr;
    }
    return it->second.pool->Get();
}

engine::GameObject* AssetCache::GetEffect(std::string_view effect) {
    State& state = GetState();
    auto it = state.effects.find(effect);
    if (it == state.effects.end()) {
        engine::Log::Error("Couldn't load prefab for: ", effect);
        return nullptr;
    }
    return it->second.pool->Get();
}

// The result lives under the inactive holder and is meant for reading values. For a unit to put on
// the field, use GetUnit.
Unit* AssetCache::GetUnitPrefab(UnitType unitType) {
    State& state = GetState();
    auto it = state.units.find(unitType);
    return it == state.units.end() ? nullptr : it->second.prefab.Get();
}

// A miss returns a reference to a static empty string, so the reference is valid either way. On a
// hit it refers into the map and lasts until the effects are cleared.
const std::string& AssetCache::GetEffectPrefab(std::string_view effectName) {
    static const std::string none;
    State& state = GetState();
    auto it = state.effects.find(effectName);
    return it == state.effects.end() ? none : it->second.path;
}

std::string AssetCache::GetSpellPrefab(ShopData::Item item) {
    for (const SpellEntry& entry : GetState().spells)
        if (entry.item == item) return entry.path;
    return {};
}

// Searches in the same order as GetSpellPrefab, so both answer from the same entry for a given
// item.
Spell* AssetCache::GetSpellTemplate(ShopData::Item item) {
    for (const SpellEntry& entry : GetState().spells)
        if (entry.item == item) return entry.prefab.Get();
    return nullptr;
}

// The cache owns the pool, so the pointer must not be kept past OnDisable or a rebuild.
const ObjectPool* AssetCache::GetUnitPool(UnitType unitType) {
    State& state = GetState();
    auto it = state.units.find(unitType);
    return it == state.units.end() ? nullptr : it->second.pool.get();
}

const ObjectPool* AssetCache::GetEffectPool(std::string_view effectName) {
    State& state = GetState();
    auto it = state.effects.find(effectName);
    return it == state.effects.end() ? nullptr : it->second.pool.get();
}

// For a unit "X" this loads "Units/X" as a fresh object each time. It works without Init, and no
// pool keeps track of the result.
engine::GameObject* AssetCache::GetUnitPrefabForArmory(std::string_view unit) {
    engine::Templates* templates = engine::Templates::Current();
    const std::string path = std::string(UNITS_FOLDER) + "/" + std::string(unit);
    engine::GameObject* object = templates ? templates->Instantiate(path) : nullptr;
    if (!object) engine::Log::Error("Couldn't load prefab for: ", path);
    return object;
}

void AssetCache::OnDisable() {
    State& state = GetState();
    state.units.clear();
    state.effects.clear();
    if (engine::GameObject* holder = state.templateHolder.Get()) engine::GameObject::Destroy(holder);
    state.templateHolder.Reset();
    // Lets the next scene's Init build again.
    didInit = false;
    engine::Log::Debug("Destroy the asset cache");
}

void AssetCache::Register(engine::TypeRegistry& registry) { registry.Add<AssetCache>("AssetCache"); }

// Goes further than OnDisable by also forgetting powers and sprites. It only drops the holder
// handles and does not destroy the objects behind them.
void AssetCache::ResetProcessState() {
    State& state = GetState();
    state.units.clear();
    state.effects.clear();
    state.spells.clear();
    state.templateHolder.Reset();
    state.spellHolder.Reset();
    state.hasInitedWeaponsAndArmor = false;
    state.weaponsAndArmor.clear();
    didInit = false;
}

} // namespace game
