/*
 * Fills the win screen's part references by searching the tree below the screen's own object.
 * OnCreate runs FindParts, which sends each part through a helper that keeps a reference already
 * set, so parts assigned in the scene win over the lookup. Both helpers share FindDescendant; when
 * it finds nothing, the part simply stays unset.
 */
#include "interface/WinMenu.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
void FillObject(engine::ObjectRef<engine::GameObject>& ref, const engine::GameObject& root, std::string_view name) {
    if (!ref) ref.target = WinMenu::FindDescendant(root, name);
}
// A text part needs the component as well as the name: an object called "Time" without a Text
// leaves the reference empty, and the search does not go on to a second object of that name.
void FillText(engine::ObjectRef<engine::Text>& ref, const engine::GameObject& root, std::string_view name) {
    if (ref) return;
    if (engine::GameObject* found = WinMenu::FindDescendant(root, name))
        ref.target = found->GetComponent<engine::Text>();
}
} // namespace

void WinMenu::OnCreate() { FindParts(); }

void WinMenu::FindParts() {
    const engine::GameObject& root = Owner();
    FillText(gemsText, root, "Gems");
    FillText(winMessageText, root, "WinMessage");
    FillText(timeText, root, "Time");
    FillObject(tournamentModeProfiles, root, "TournamentModeProfiles");
    FillObject(titleText, root, "Title");
    FillObject(endlessBackground, root, "EndlessBackground");
    FillObject(standardBackground, root, "StandardBackground");
    FillText(gemsEndlessText, root, "GemsEndless");
    FillObject(gemLandingPad, root, "GemLandingPad");
    FillObject(gemLandingPadTournament, root, "GemLandingPadTournament");
}

engine::GameObject* WinMenu::FindDescendant(const engine::GameObject& root, std::string_view name) {
    engine::GameObject* found = nullptr;
    root.VisitTree(true, [&](const engine::GameObject& object) {
        // The root itself is skipped, so a screen that happens to be called "Title" is not taken
        // for its own title. The comparison is exact: "Gems" does not match "GemsEndless".
        if (&object != &root && object.Name() == name) {
            // The walk hands out const objects, while the parts are shown, hidden and filled
            // later, hence the cast.
            found = const_cast<engine::GameObject*>(&object);
            return false;
        }
        return true;
    });
    return found;
}

void WinMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<WinMenu>("WinMenu")
        .Field("gemsText", &WinMenu::gemsText, "the match's gem reward")
        .Field("winMessageText", &WinMenu::winMessageText, "the message under the title")
        .Field("timeText", &WinMenu::timeText, "the match time")
        .Field("tournamentModeProfiles", &WinMenu::tournamentModeProfiles, "one profile per opponent, named by its kind")
        .Field("titleText", &WinMenu::titleText, "the title")
        .Field("endlessBackground", &WinMenu::endlessBackground, "the endless mode's background")
        .Field("standardBackground", &WinMenu::standardBackground, "the other background")
        .Field("gemsEndlessText", &WinMenu::gemsEndlessText, "the endless mode's gem counter")
        .Field("gemLandingPad", &WinMenu::gemLandingPad, "where the gems land (campaign, tournament)")
        .Field("gemLandingPadTournament", &WinMenu::gemLandingPadTournament, "where the gems land (endless)");
}

} // namespace game
