/*
 * Keeps a toggle's value, its check mark and its group in step. Clicks and code both change the
 * value through SetIsOn, which tells the group before raising its own event. The group answers by
 * calling SetIsOn(false) on the others; that path never notifies the group, so the calls end
 * there.
 */
#include "engine/ui/Toggle.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::OnEnable() {
    if (ToggleGroup* g = group.Get()) {
        g->Add(this);
        // A toggle enabled while on wins over the ones already in the group.
        if (isOn) g->NotifyOn(this);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group.Get()) g->Remove(this);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group.Get()) old->Remove(this);
    group.target.Reset(newGroup);
    group.path.clear();
    if (newGroup && IsActiveAndEnabled()) {
        newGroup->Add(this);
        if (isOn) newGroup->NotifyOn(this);
    }
}

void Toggle::SetIsOn(bool value, bool notify) {
    if (value == isOn) return;
    // Stored first, so listeners of the toggles being turned off already see this one on.
    isOn = value;
    ShowGraphic();
    if (isOn)
        if (ToggleGroup* g = group.Get()) g->NotifyOn(this);
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::Click() {
    if (isOn) {
        if (ToggleGroup* g = group.Get(); g && !g->allowSwitchOff) return;
        SetIsOn(false);
    } else {
        SetIsOn(true);
    }
}

void Toggle::ShowGraphic() {
    if (GameObject* g = graphic.Get(); g && g->ActiveSelf() != isOn) g->SetActive(isOn);
}

void Toggle::Register(TypeRegistry& registry) {
    registry.Add<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::isOn, "on")
        .Field("group", &Toggle::group, "a ToggleGroup making it exclusive (empty: none)")
        .Field("graphic", &Toggle::graphic, "an object shown while on (the check mark)");
}

} // namespace engine
