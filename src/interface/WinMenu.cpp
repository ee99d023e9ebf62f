#include "interface/WinMenu.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
void FillObject(engine::ObjectRef<engine::GameObject>& ref, const engine::GameObject& root, std::string_view name) {
    if (!ref) ref.target = WinMenu::FindDescendant(root, name);
}
void FillText(engine::ObjectRef<engine::Text>& ref, const engine::GameObject& root, std::string_view name) {
    if (ref) return;
    if (engine::GameObject* found = WinMenu::FindDescendant(root, name))
        ref.target = found->GetComponent<engine::Text>();
}
} // namespace

void WinMenu::OnCreate() { FindParts(); }

void WinMenu::FindParts() {
    const engine::GameObject& root = Owner();
    FillText(titleText, root, "Title");
    FillText(winMessageText, root, "WinMessage");
    FillText(timeText, root, "Time");
    FillText(gemsText, root, "Gems");
    FillText(gemsEndlessText, root, "GemsEndless");
    FillObject(tournamentModeProfiles, root, "TournamentModeProfiles");
    FillObject(endlessBackground, root, "EndlessBackground");
    FillObject(standardBackground, root, "StandardBackground");
    FillObject(gemLandingPad, root, "GemLandingPad");
    FillObject(gemLandingPadTournament, root, "GemLandingPadTournament");
}

engine::GameObject* WinMenu::FindDescendant(const engine::GameObject& root, std::string_view name) {
    engine::GameObject* found = nullptr;
    root.VisitTree(true, [&](const engine::GameObject& object) {
        if (&object != &root && object.Name() == name) {
            found = const_cast<engine::GameObject*>(&object);
            return false;
        }
        return true;
    });
    return found;
}

void WinMenu::Register(engine::TypeRegistry& registry) {
    // The end screens' buttons need the binding; registered here until the
    // folder's list names it.
    registry.Add<WinMenu>("WinMenu")
        .Field("gemsText", &WinMenu::gemsText)
        .Field("winMessageText", &WinMenu::winMessageText)
        .Field("timeText", &WinMenu::timeText)
        .Field("titleText", &WinMenu::titleText)
        .Field("gemsEndlessText", &WinMenu::gemsEndlessText)
        .Field("tournamentModeProfiles", &WinMenu::tournamentModeProfiles)
        .Field("endlessBackground", &WinMenu::endlessBackground)
        .Field("standardBackground", &WinMenu::standardBackground)
        .Field("gemLandingPad", &WinMenu::gemLandingPad)
        .Field("gemLandingPadTournament", &WinMenu::gemLandingPadTournament);
}

} // namespace game
