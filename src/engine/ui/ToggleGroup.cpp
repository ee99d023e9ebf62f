/*
 * Holds the enabled toggles that exclude each other and turns the rest off when one goes on.
 * Toggles add and remove themselves; the list keeps handles, so a destroyed toggle reads as null
 * and is skipped.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/object/TypeRegistry.h"
#include "engine/ui/Toggle.h"

namespace engine {

Toggle* ToggleGroup::ActiveToggle() const {
    for (const Handle<Toggle>& h : toggles)
        if (Toggle* t = h.Get(); t && t->isOn) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    // SetIsOn runs listeners that may add or remove toggles, so the loop needs a copy.
    const std::vector<Handle<Toggle>> copy = toggles;
    for (const Handle<Toggle>& h : copy)
        if (Toggle* t = h.Get()) t->SetIsOn(false);
}

void ToggleGroup::Add(Toggle* toggle) {
    // Dead handles are dropped here and in Remove, which keeps the list from growing with them.
    std::erase_if(toggles, [](const Handle<Toggle>& h) { return !h; });
    if (std::find(toggles.begin(), toggles.end(), toggle) == toggles.end()) toggles.push_back(Handle<Toggle>(toggle));
}

void ToggleGroup::Remove(Toggle* toggle) {
    std::erase_if(toggles, [toggle](const Handle<Toggle>& h) { return !h || h.Get() == toggle; });
}

void ToggleGroup::NotifyOn(Toggle* toggle) {
    const std::vector<Handle<Toggle>> copy = toggles;
    for (const Handle<Toggle>& h : copy)
        if (Toggle* t = h.Get(); t && t != toggle && t->isOn) t->SetIsOn(false);
}

void ToggleGroup::Register(TypeRegistry& registry) {
    registry.Add<ToggleGroup>("ToggleGroup")
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff, "a click may turn the last toggle off");
}

} // namespace engine
