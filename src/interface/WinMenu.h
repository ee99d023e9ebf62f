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
    engine::ObjectRef<engine::Text> gemsText;       ///< the match's gems: "0" until the gems have landed
    engine::ObjectRef<engine::Text> winMessageText; ///< the message under the title
    engine::ObjectRef<engine::Text> timeText;       ///< the match time, minutes and seconds
    /// One profile picture per tournament opponent, each named after the opponent's kind.
    engine::ObjectRef<engine::GameObject> tournamentModeProfiles;
    engine::ObjectRef<engine::GameObject> titleText;
    engine::ObjectRef<engine::GameObject> endlessBackground, standardBackground;
    engine::ObjectRef<engine::Text> gemsEndlessText;
    /// Where the gems fly to: in the campaign and tournament, and in the endless mode.
    engine::ObjectRef<engine::GameObject> gemLandingPad, gemLandingPadTournament;

    void OnCreate() override;
    /// Fills the parts left unset (OnCreate does; callers may repeat it).
    void FindParts();
    /// The first object of that name below `root` (inactive ones included), or null.
    static engine::GameObject* FindDescendant(const engine::GameObject& root, std::string_view name);
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
