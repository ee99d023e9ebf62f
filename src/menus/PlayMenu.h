#pragma once
// The play menu (scene "PlayMenu"): the choice between the campaign, the endless
// night and the tournament. The back key acts as its back button.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class PlayMenu : public engine::Component {
public:
    /// The confirmation popup shown before the first tournament.
    engine::ObjectRef<engine::GameObject> areYouSureForTournamentMenu;

    void PlayButton();
    void EndlessDeadsButton();
    void PlayTournamentButton();
    void BackButton();

    /// Hides the popup and sends the screen event.
    void Start() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
