/*
 * Activates the spear model whose index equals the given level and deactivates the others.
 */
#include "units/SpearUpgradePicker.h"

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void SpearUpgradePicker::SetSpear(int32_t upgradeLevel) {
    // The sign is tested first because a negative level cast to size_t would become a huge index.
    // A bad level is only logged: the loop still runs and matches nothing, so with three models
    // level 3 hides all of them.
    if (upgradeLevel < 0 || static_cast<size_t>(upgradeLevel) >= spears.size())
        engine::Log::Warning("SpearUpgradePicker on ", Owner().Name(), ": no spear model ", upgradeLevel, " of ",
                             spears.size());
    for (size_t i = 0; i < spears.size(); ++i)
        if (engine::GameObject* model = spears[i].Get())
            model->SetActive(static_cast<int32_t>(i) == upgradeLevel);
}

void SpearUpgradePicker::Register(engine::TypeRegistry& registry) {
    registry.Add<SpearUpgradePicker>("SpearUpgradePicker")
        .Field("spears", &SpearUpgradePicker::spears, "the spear models (children), by look index");
}

} // namespace game
