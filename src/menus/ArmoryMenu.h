#pragma once
// The armory screen ("Armory"): where the current slot's upgrade points are spent
// on the campaign store's upgrades, and where the user's army stands in its upgrade
// looks. One screen for the three modes, told apart by the save slot: a campaign
// slot (0 to 2), the tournament's (10) and the endless run's (11), which also sells
// the run's one barricade.
//
// The previews are interface skeletons dressed by hidden unit instances made from
// the unit templates; a kind whose template is missing keeps its preview and cards
// hidden (logged once per visit). The statue is a hidden copy of the statue
// template, drawn into `statuePicture` at its upgrade size.
//
// Development keys (R resets the slot, N wins a level) work only in the editor.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/FieldTable.h"

namespace engine {
class AudioSource;
class Button;
class Image;
class SkeletonGraphic;
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

class EndlessDeadsBarricadeUpgrade;
class MainStatue;
class Unit;

class ArmoryMenu : public engine::Component {
public:
    /// One upgrade card, authored in the scene.
    struct UpgradeButton {
        engine::ObjectRef<engine::Button> button;
        std::string upgrade; ///< the upgrade key
        int32_t minLevel = 0; ///< shown while the campaign level is above it
        static void Describe(engine::FieldTable<UpgradeButton>& t);
    };

    /// What buying the barricade came to.
    enum class BarricadePurchase { BOUGHT, ALREADY_OWNED, NO_POINTS };

    static constexpr int32_t BARRICADE_GOLD = 500;
    static constexpr const char* UPGRADE_FILL_TAG = "UpgradeFill";

    /// Set by the map's armory button; cleared when the armory scene is destroyed.
    static inline bool justCameFromMap = false;

    engine::ObjectRef<engine::Text> description, title, upgradePoints;
    std::string selectedItem;
    engine::ObjectRef<EndlessDeadsBarricadeUpgrade> endlessDeadsBarricadeUpgrade;
    engine::ObjectRef<engine::GameObject> standardModeBackground, tournamentModeBackground, endlessModeBackground;
    engine::ObjectRef<engine::SkeletonGraphic> miner, rivorezura, archer, vuvivazu, veveroro, castleArcher, giant;
    /// The statue preview's source; a hidden copy of the statue template when unset.
    engine::ObjectRef<MainStatue> statue;
    /// Where the statue preview is drawn.
    engine::ObjectRef<engine::Image> statuePicture;
    engine::Handle<Unit> minerUnit, rivorezuraUnit, archerUnit, castleArcherUnit, vuvivazuUnit, veveroroUnit, giantUnit;
    engine::ObjectRef<engine::AudioSource> audioSource;
    std::vector<UpgradeButton> upgradeButtons;
    engine::ObjectRef<engine::GameObject> youHavePointsLeftToSpend;

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void FrameStep() override;

    // Button operations.
    void SelectUpgrade(const std::string& upgrade);
    /// Buys one level of the selected upgrade (or the barricade), then checks the
    /// full-upgrade achievements and dresses the previews again.
    void Upgrade();
    /// Leaves only when no points remain; otherwise shows the reminder.
    void ReadyButton();
    /// Leads on: campaign to the map (after a won level through the shop), the
    /// tournament and the endless run into the match.
    void MapButton();
    void ShopButton();
    void SkinButton();
    void HidePointsReminder();
    bool JustCameFromMap() const { return justCameFromMap; }

    /// Dresses every preview for the current skins and upgrade levels.
    void SetSlots();
    /// Shows the cards and previews the campaign level has unlocked.
    void UpdateUnitsAndUpgradesForLevel();
    void UpdateButtonInteractability();
    /// The gauges; the card of `selectedItem` at its maximum celebrates.
    void UpdateUpgradeProgress(const std::string& selected);

    /// The barricade's point, its mark and the run's extra gold, saved in one
    /// commit; on success also the achievement. Changes nothing when refused.
    static BarricadePurchase BuyBarricade();
    /// Unlocks every full-upgrade achievement whose upgrades are all at their maximum.
    static void UnlockFullUpgradeAchievements();

    static void ResetProcessState() { justCameFromMap = false; }
    static void Register(engine::TypeRegistry& registry);

private:
    void CreatePreviewUnits();
    void CreateStatue();
    void DrawStatue();
    void LoadScene(const std::string& scene, bool showImage);
    /// The card of an upgrade is left out: its unit or statue template is missing.
    bool IsLeftOut(const std::string& upgrade) const;
    static void PlayUiSound(const char* sound);

    std::vector<std::string> leftOutUpgrades;
};

} // namespace game
