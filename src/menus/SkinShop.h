#pragma once
// The shop's skins tab: a row of previews of the five kinds of the build bar, each
// wearing its skin (tap one to choose the kind), the chosen kind's picture and name,
// its skins as cards cheapest first, the selected-skin panel, and the statue with
// the sash that all five kinds of one style earn. A tapped card shows its skin on
// its kind's preview until the tab is rebuilt (choosing a kind, buying, equipping),
// which puts every preview back on the skin worn.
//
// The tab rebuilds itself from the skin store each time it is enabled. Sorting by
// cost works on a copy of the kind's catalogue list, stably, so the catalogue's own
// order, which decides a kind's free first skin, never changes.
// Limits: at most as many skins per kind as the tab has cards (more are left out,
// logged); the statue preview is a hidden copy of the statue template.
#include <map>
#include <memory>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace engine { class Image; class Sprite; class Text; class TypeRegistry; }

namespace game {

class MainStatue;
class SelectedSkinPanel;
class SkinCard;
class UnitSkinDisplay;

class SkinShop : public engine::Component {
public:
    static constexpr const char* STATUE_TEMPLATE = "Statues/Statue";

    Skin::SkinableUnit selectedUnitToSkin = Skin::SkinableUnit::MINER;
    /// One image per kind, each named by the kind's lower-case name ("miner", ...).
    engine::ObjectRef<engine::GameObject> selectedImage;
    engine::ObjectRef<engine::Text> selectedUnitTitle;
    engine::ObjectRef<SelectedSkinPanel> selectedSkinPanel;
    /// The statue whose sash the tab shows; a hidden copy of the statue template when unset.
    engine::ObjectRef<MainStatue> mainStatue;
    /// Where the statue is drawn.
    engine::ObjectRef<engine::Image> statuePicture;
    std::vector<Skin::SkinableUnit> units{Skin::SkinableUnit::MINER, Skin::SkinableUnit::RIVOREZURA,
                                          Skin::SkinableUnit::ARCHER, Skin::SkinableUnit::VUVIVAZU,
                                          Skin::SkinableUnit::VEVERORO};
    /// Filled when enabled: the preview of each unit.
    std::map<Skin::SkinableUnit, engine::Handle<UnitSkinDisplay>> unitsToDisplays;

    void OnEnable() override;
    void Start() override;

    void SelectUnit(Skin::SkinableUnit unit);
    void SelectSkin(const Skin& skin);
    /// Every preview of the skin's unit wears it.
    void DisplaySkin(const Skin& skin);
    /// Every preview wears its unit's current skin again.
    void SetDisplaysToDefaultSkins();
    void BackButton();

    /// The kind's skins cheapest first, equal costs in catalogue order; empty for a
    /// kind without skins. The catalogue itself is left as it is.
    static std::vector<const Skin*> SortedSkins(Skin::SkinableUnit unit);
    /// The icon of a skin: the last look of one of its attachment lists (weapon for
    /// the swordsman and the miner, arrow for the spearman, helmet for the mage, else
    /// the first non-empty of helmet, bag, weapon, quiver); null when there is none.
    static std::shared_ptr<const engine::Sprite> GetSpriteForSkin(UnitType unitType, const Skin& skin);
    static void Register(engine::TypeRegistry& registry);

private:
    void Rebuild();
    void ShowStatue();
    std::vector<UnitSkinDisplay*> Displays() const;

    bool started = false;
};

} // namespace game
