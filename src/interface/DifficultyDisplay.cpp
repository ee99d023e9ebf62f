/*
 * Decides once, at start, whether to deactivate its object or to give its image one of three
 * configured pictures. No later step follows a change of CampaignData::difficulty.
 */
#include "interface/DifficultyDisplay.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "progress/CampaignData.h"

namespace game {

void DifficultyDisplay::Start() {
    if (!engine::Application::IsEditor()) {
        Owner().SetActive(false);
        return;
    }
    auto* image = Owner().GetComponentInChildren<engine::Image>(true);
    if (!image) return;
    // Stays null only until the switch: each case sets it and the default leaves the method, so
    // the dereference below is valid.
    const engine::ResourceRef* chosen = nullptr;
    switch (CampaignData::difficulty) {
    case 0: chosen = &normal; break;
    case 1: chosen = &hard; break;
    case 2: chosen = &insane; break;
    default: return; // an unknown difficulty leaves the picture as it is
    }
    image->sprite = *chosen;
    // Emptied together with the change of sprite, so that no shapes set for the earlier picture
    // remain.
    image->shapes.clear();
}

void DifficultyDisplay::Register(engine::TypeRegistry& registry) {
    registry.Add<DifficultyDisplay>("DifficultyDisplay")
        .Field("normal", &DifficultyDisplay::normal, "picture for the difficulty Normal")
        .Field("hard", &DifficultyDisplay::hard, "picture for the difficulty Hard")
        .Field("insane", &DifficultyDisplay::insane, "picture for the difficulty Insane");
}

} // namespace game
