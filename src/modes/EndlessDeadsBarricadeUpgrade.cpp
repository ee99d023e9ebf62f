/*
 * Shows or hides one armory entry when it starts and sets its gauges full or empty from the saved
 * barricade flag; a later change of the flag is not followed here.
 */
#include "modes/EndlessDeadsBarricadeUpgrade.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "modes/EndlessDeadsData.h"
#include "progress/CampaignData.h"

namespace game {

void EndlessDeadsBarricadeUpgrade::Start() {
    // The gauges below are set even when this hides the entry.
    Owner().SetActive(CampaignData::IsInEndlessDeadsMode());
    const float fill = EndlessDeadsData::GetHasBarricade() ? 1.0f : 0.0f;
    for (engine::Image* image : Owner().GetComponentsInChildren<engine::Image>(true))
        if (image->Owner().Tag() == UPGRADE_FILL_TAG) image->fillAmount = fill;
}

void EndlessDeadsBarricadeUpgrade::Register(engine::TypeRegistry& registry) {
    registry.Add<EndlessDeadsBarricadeUpgrade>("EndlessDeadsBarricadeUpgrade")
        .Method("Upgrade", &EndlessDeadsBarricadeUpgrade::Upgrade);
}

} // namespace game
