#pragma once
// One build button of the match display: its kind, its cost, and, while orders of
// its kind wait in the user's build queue, their count, the head order's progress
// and a cancel button. The button's click is bound to the matching Hud build action.
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace engine { class Button; class Image; class Text; class TypeRegistry; }

namespace game {

class Team;

class HudUnitButton : public engine::Component {
public:
    /// Fill: the head order's remaining share of its build time; full while the
    /// orders of this kind wait behind another kind.
    engine::ObjectRef<engine::Image> buildTimer;
    engine::ObjectRef<engine::Text> queueCount;
    engine::ObjectRef<engine::Button> cancelButton;
    UnitType unitType = UnitType::MINER;
    engine::ObjectRef<engine::Text> cost;
    /// The picture of the kind (a level may put its own on the swordsman's button).
    engine::ObjectRef<engine::Image> icon;
    bool hasLoadedUnitTypeBuildTime = false; ///< the kind's template was looked up
    int32_t numToShow = 0;                   ///< the count last written into queueCount

    /// First frame: a kind without a template hides the counters and switches the
    /// refresh off for the match. Then the counters follow the user's queue.
    void FrameStep() override;
    /// The cancel button: the newest order of the kind is taken back and refunded.
    void CancelButton();

    /// The fill for orders of `kind` in `team`'s queue: the head's remaining share
    /// when the head is of this kind, else 1; always within 0..1 (an empty queue, a
    /// zero build time or a negative remainder never shows NaN or a negative fill).
    static float BuildFill(const Team& team, UnitType kind);

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
