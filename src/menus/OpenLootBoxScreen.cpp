#include "menus/OpenLootBoxScreen.h"

#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/TypeRegistry.h"

namespace game {

namespace {
// The screen most recently created; the scene holds one at a time.
engine::Handle<OpenLootBoxScreen> instance;
} // namespace

OpenLootBoxScreen* OpenLootBoxScreen::Active() {
    OpenLootBoxScreen* screen = instance.Get();
    return screen && screen->Owner().ActiveInHierarchy() ? screen : nullptr;
}

void OpenLootBoxScreen::Show(bool) {
    engine::Log::Debug("Show");
    if (Active()) return;
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* object = templates ? templates->Instantiate(TEMPLATE) : nullptr;
    if (!object) {
        engine::Log::Warning("Couldn't load prefab for: ", TEMPLATE);
        return;
    }
    object->SetActive(true);
}

bool OpenLootBoxScreen::IsShowing() { return Active() != nullptr; }

void OpenLootBoxScreen::StartChestAnimation() {}

void OpenLootBoxScreen::OnCreate() { instance = this; }

void OpenLootBoxScreen::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void OpenLootBoxScreen::Register(engine::TypeRegistry& registry) {
    registry.Add<OpenLootBoxScreen>("OpenLootBoxScreen")
        .Method("StartChestAnimation", &OpenLootBoxScreen::StartChestAnimation);
}

} // namespace game
