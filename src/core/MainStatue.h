#pragma once
// The statue that wears the armory's upgrades: a crown per statue-income level, a
// taller statue per statue-health level, and on the user's side a sash when the five
// kinds of the build bar wear skins of one style, which brings extra gold and slow
// healing. The armory and the skin shop call the same operations on their previews.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Statue.h"
#include "engine/object/FieldTable.h"

namespace engine { class SpriteRenderer; class TypeRegistry; }

namespace game {

class MainStatue : public Statue {
public:
    /// The sash picture of one skin style.
    struct SashSkin {
        std::string name; ///< the style name ("golden", "viking", ...)
        engine::ObjectRef<engine::SpriteRenderer> sprite;
        static void Describe(engine::FieldTable<SashSkin>& t);
    };

    static constexpr int32_t SASH_INCOME = 4;
    static constexpr int32_t SASH_HEAL = 5;

    std::vector<engine::ObjectRef<engine::GameObject>> crowns; ///< one per income level, the first for level 1
    float scaleIncreasePerLevel = 0.1f;                         ///< growth per statue-health level
    std::vector<SashSkin> sashSkins;
    bool isAllSameSkin = false; ///< the sash bonus is active
    float lastSashIncomeUpdate = 2.0f;
    int32_t passiveSashIncomeAwardPeriod = 10;
    float lastSashHealTime = 1.0f;
    int32_t sashHealPeriod = 5;

    void Init(Team* team) override;
    void PhysicsStep() override;

    /// Shows the crown of the income level and sizes the statue by the health level.
    /// The sign of the x scale is kept, so a statue mirrored to face left stays so.
    static void SetUpgrades(MainStatue* statue);
    /// Decides the sash bonus from the current skins and shows the matching sash.
    void SetupSkinSash();
    /// The preview's size: the same growth on all three axes.
    void SetScaleForUpgradeMenu();
    /// 1 + growth per level × statue-health level.
    float UpgradeScale() const;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
