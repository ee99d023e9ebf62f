#include "interface/UnitUnlocked.h"

#include "core/Game.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void UnitUnlocked::AddUnitToUnlock(UnitType unit) { unitsToUnlock.push_back(unit); }

void UnitUnlocked::OnEnable() {
    if (presentedBeforeShowing) {
        presentedBeforeShowing = false;
        return;
    }
    PresentNext();
}

void UnitUnlocked::PresentBeforeShowing() { presentedBeforeShowing = PresentNext(); }

bool UnitUnlocked::PresentNext() {
    if (unitsToUnlock.empty()) return false;
    shown = unitsToUnlock.front();
    unitsToUnlock.pop_front();
    const std::string name(engine::EnumName(shown));
    if (groups.empty()) {
        // Unset in the scene: the groups are the children named after the kinds.
        for (engine::GameObject* child : Owner().GetTransform().Children()) {
            for (const auto& [kind, kindName] : engine::EnumNames<UnitType>::VALUES)
                if (child->Name() == kindName) child->SetActive(kind == shown);
        }
        return true;
    }
    for (auto& group : groups)
        if (group) group->SetActive(group->Name() == name);
    return true;
}

void UnitUnlocked::Close() {
    if (PresentNext()) return;
    if (Game::instance) Game::instance->Quit();
    else engine::Log::Warning("UnitUnlocked: closed outside a match");
}

void UnitUnlocked::Register(engine::TypeRegistry& registry) {
    registry.Add<UnitUnlocked>("UnitUnlocked")
        .Field("groups", &UnitUnlocked::groups)
        .Method("Close", &UnitUnlocked::Close);
}

} // namespace game
