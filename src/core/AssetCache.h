#pragma once
// The match's template cache: every unit template under "Units" (keyed by the kind
// it declares), every effect template under "Effects" (keyed by name) and every
// power template under "Spells", with one pool of ready copies per unit kind and per
// effect. Built once by Init, emptied when the scene's AssetCache component is
// disabled. Lookups of a key the cache does not hold answer null (GetUnit and
// GetEffect log it); callers test the answer.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ObjectPool.h"
#include "engine/object/Component.h"
#include "progress/ShopData.h"
#include "progress/Skin.h"

namespace engine { class GameObject; class Sprite; class TypeRegistry; }

namespace game {

class Spell;
class Unit;

class AssetCache : public engine::Component {
public:
    static constexpr int32_t POOL_SIZE = 10;
    static constexpr int32_t SHOP_POOL_SIZE = 1;

    /// Builds the cache once (light: one copy per unit kind, no effects or powers).
    static void Init(bool lightInitForShop);
    static engine::GameObject* GetUnit(UnitType unitType);
    static engine::GameObject* GetEffect(std::string_view effect);
    /// The kind's template Unit (never instantiated in the scene), or null.
    static Unit* GetUnitPrefab(UnitType unitType);
    /// The effect's template path, or empty when the cache does not hold it.
    static const std::string& GetEffectPrefab(std::string_view effectName);
    /// The first power template whose item matches; its resource path, or empty.
    static std::string GetSpellPrefab(ShopData::Item item);
    /// The template Spell of that path (for its cooldown and AiShouldCast), or null.
    static Spell* GetSpellTemplate(ShopData::Item item);
    /// Loads the shared weapon-and-armour sheet (the resource ending in
    /// "Universal/universal") once per process; a later sprite of a name replaces an earlier.
    /// Without that sheet, the shape attachments of the unit skeletons' piece slots
    /// (weapon, bag, helm, quiver, arrow) stand in, by attachment name.
    static void InitWeaponsAndArmorSprites();
    /// The weapon-and-armour sprite of that name, or null (skin shop cards).
    static std::shared_ptr<const engine::Sprite> GetWeaponAndArmorSprite(std::string_view n);
    /// Instantiates "Units/<unit>" anew, outside the cache (armory previews).
    static engine::GameObject* GetUnitPrefabForArmory(std::string_view unit);
    static bool DidInit() { return didInit; }
    /// The pool of a unit kind or of an effect, null when the cache holds none (tests, diagnostics).
    static const ObjectPool* GetUnitPool(UnitType unitType);
    static const ObjectPool* GetEffectPool(std::string_view effectName);

    void OnDisable() override;
    static void Register(engine::TypeRegistry& registry);

    /// Back to the process-start state (tests).
    static void ResetProcessState();

private:
    struct UnitEntry;
    struct State;
    static State& GetState();
    static void Build(bool lightInitForShop);
    static inline bool didInit = false;
};

} // namespace game
