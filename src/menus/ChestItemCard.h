#pragma once
// One prize card of the chest-opening screen. Init prepares it hidden for a prize
// of a chest already granted; the opening sequence reveals it (Reveal, or showing
// it), which plays its sounds and, for a skin the player already owned and got as
// gems, shows those gems a second later. Nothing here grants anything.
//
// A card given no prize stays hidden when the sequence reaches it.
#include <optional>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/LootBoxData.h"

namespace engine {
class Image;
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

class ChestItemCard : public engine::Component {
public:
    /// Seconds (game time) before an owned skin shows the gems it turned into.
    static constexpr double ALREADY_OWNED_DELAY = 1.0;
    /// The item panel's alpha under the already-owned note.
    static constexpr float ALREADY_OWNED_ALPHA = 0.7f;

    /// The prize shown; cleared when the card is hidden.
    std::optional<LootBoxData::LootBoxItem> item;
    /// The reveal (its sounds and notes) is still to come.
    bool canGive = false;
    /// The prize was a skin already owned and came as its gem cost.
    bool alreadyOwned = false;
    int32_t index = 0;
    engine::ObjectRef<engine::Image> mainImage;
    engine::ObjectRef<engine::Text> amount;
    engine::ObjectRef<engine::Text> gemAmount;
    engine::ObjectRef<engine::GameObject> gemPanel;
    engine::ObjectRef<engine::GameObject> skinOrItemPanel;
    engine::ObjectRef<engine::GameObject> skinPanel;
    engine::ObjectRef<engine::GameObject> alreadyOwnedText;
    /// Parent of one preview per skinnable unit, named like the unit in lower case.
    engine::ObjectRef<engine::GameObject> skinParentTransform;
    /// The card's face behind its panels; hidden on a card without a prize.
    engine::ObjectRef<engine::GameObject> frame;
    engine::ObjectRef<engine::GameObject> animator; ///< not touched by the code

    /// Prepares the card, hidden, for `prize` (null: none) at position `index`;
    /// `ownedBefore` marks a skin prize that came as gems.
    void Init(const LootBoxData::LootBoxItem* prize, int32_t index, bool ownedBefore = false);
    /// The sequence's reveal: shows the card when it has a prize.
    void Reveal();
    /// An owned skin's gems appear on the card and fly to the counter.
    void DelayedAlreadyOwnedSkin();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Register(engine::TypeRegistry& registry);

private:
    void BindParts();
    void PrepareSkin(const LootBoxData::LootBoxItem& prize);
};

} // namespace game
