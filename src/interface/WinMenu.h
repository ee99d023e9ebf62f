#pragma once
// The win screen's parts that the end-of-match step shows, hides and fills. A part
// left unset in the scene is looked up by its default child name below the screen
// ("Title", "WinMessage", "Time", "Gems", "GemsEndless", "TournamentModeProfiles",
// "EndlessBackground", "StandardBackground", "GemLandingPad",
// "GemLandingPadTournament"), so the screen's template works wherever it is placed.
#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class Text; class TypeRegistry; }

namespace game {

class WinMenu : public engine::Component {
public:
    engine::ObjectRef<engine::Text> gemsText, winMessageText, timeText, titleText, gemsEndlessText;
    engine::ObjectRef<engine::GameObject> tournamentModeProfiles, endlessBackground, standardBackground,
        gemLandingPad, gemLandingPadTournament;

    void OnCreate() override;
    /// Fills the parts left unset (OnCreate does; callers may repeat it).
    void FindParts();
    /// The first object of that name below `root` (inactive ones included), or null.
    static engine::GameObject* FindDescendant(const engine::GameObject& root, std::string_view name);
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
