/*
 * Runs a repeating check that turns the first unannounced kind of dead past the wall into one
 * visible alert. Start decides whether the strip runs at all, and each check then plans the next
 * by name. Alerts are a fixed pool of child objects: an inactive one is free, and a tap makes it
 * inactive again. EndlessDeadsData holds the announced flags, so they do not depend on this
 * component's life.
 */
#include "modes/EndlessDeadAlertManager.h"

#include <string>

#include "core/Game.h"
#include "core/Level.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "modes/EndlessDeadAlert.h"
#include "modes/EndlessDeadsData.h"
#include "modes/EndlessDeadsNewUnitMenu.h"

namespace game {

namespace {
// Start and CheckNotifications invoke the check by this name, and Register binds it; both sides
// must use the same string.
constexpr const char* CHECK = "CheckNotifications";
} // namespace

void EndlessDeadAlertManager::Start() {
    if (!Level::instance || Level::instance->GetGameType() != Level::GAME_TYPE::ENDLESS_DEADS) {
        Owner().SetActive(false);
        return;
    }
    for (EndlessDeadAlert* alert : Owner().GetComponentsInChildren<EndlessDeadAlert>(true))
        alert->Owner().SetActive(false);
    Invoke(CHECK, CHECK_PERIOD);
}

void EndlessDeadAlertManager::OnDestroy() { CancelInvoke(); }

bool EndlessDeadAlertManager::ShouldShowNotificationForUnit(UnitType kind) const {
    if (EndlessDeadsData::IsDiscovered(kind)) return false;
    const Game* match = Game::instance;
    if (!match || !match->enemyTeam) return false;
    // Without a wall object every dead on the field has come through.
    const engine::GameObject* wall = match->enemyWall.Get();
    for (const Unit* unit : match->enemyTeam->units) {
        if (!unit || unit->type != kind) continue;
        // The computer's side lies towards greater x, so a dead counts once its x is strictly
        // below the wall's.
        if (!wall || unit->Owner().GetTransform().Position().x < wall->GetTransform().Position().x) return true;
    }
    return false;
}

void EndlessDeadAlertManager::CheckNotifications() {
    // Planned before the search, because the returns below would otherwise end the repeating
    // checks.
    Invoke(CHECK, CHECK_PERIOD);
    for (UnitType kind : unitsToCheckFor) {
        if (!ShouldShowNotificationForUnit(kind)) continue;
        // Walked in place: with every alert in use this runs each check, and builds no list.
        EndlessDeadAlert* free = nullptr;
        Owner().VisitTree(true, [&](const engine::GameObject& object) {
            object.ForEachComponent<EndlessDeadAlert>([&](EndlessDeadAlert* alert) {
                if (!free && !alert->Owner().ActiveInHierarchy()) free = alert;
            });
            // Keeps the walk going only until a free alert is found.
            return free == nullptr;
        });
        // Every alert in use: the kind waits for the next check, its flag unwritten.
        if (!free) return;
        free->Owner().SetActive(true);
        engine::Log::Info("Set this one active");
        if (engine::Button* button = free->Owner().GetComponent<engine::Button>()) {
            // Alerts are reused, so a listener left from an earlier kind would also fire and show
            // the wrong panel.
            button->onClick.RemoveAllListeners();
            engine::Handle<EndlessDeadAlert> alert(free);
            button->onClick.AddListener([alert, kind] {
                engine::Log::Info("Show notification for: ", engine::EnumName(kind));
                if (alert) alert->Owner().SetActive(false);
                if (EndlessDeadsNewUnitMenu::instance) EndlessDeadsNewUnitMenu::instance->Show(kind);
            });
        }
        if (free->image) {
            const EndlessDeadsNewUnitMenu* menu = newUnitMenu.Get();
            free->image->sprite = menu ? menu->GetNewUnitData(kind).notificationImage : engine::ResourceRef{};
        }
        // Written when the alert is raised, not when it is tapped; otherwise the next check would
        // raise a second alert for the same kind.
        EndlessDeadsData::SetDiscovered(kind, true);
        return;
    }
}

void EndlessDeadAlertManager::Register(engine::TypeRegistry& registry) {
    registry.Add<EndlessDeadAlertManager>("EndlessDeadAlertManager")
        .Field("newUnitMenu", &EndlessDeadAlertManager::newUnitMenu, "the scene's new-dead panel")
        .Method(CHECK, &EndlessDeadAlertManager::CheckNotifications);
}

} // namespace game
