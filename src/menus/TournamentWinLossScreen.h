#pragma once
// A finished tournament's result. Won: the first click or touch returns to the
// tournament (its wait). Lost: give up (the wait runs on) or pay gems to play the
// lost round again; gems and tournament are saved in one commit.
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class Text; class TypeRegistry; }

namespace game {

class TournamentWinLossScreen : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> winScreen, lossScreen;
    engine::ObjectRef<engine::Text> gemsToContinueText;
    int32_t gemCostToContinue = 100;

    void OnEnable() override;
    void FrameStep() override;
    void GiveUp();
    /// Pays `gemCostToContinue` (or opens the gem shop when gems are short).
    void ContinueAfterLosing();
    static void Register(engine::TypeRegistry& registry);

private:
    bool leaving = false; ///< one scene change per result
};

} // namespace game
