/*
 * Rewrites both widgets from the stored count on every frame, so nothing has to notify the panel
 * when the count changes; either widget may be unset.
 */
#include "interface/StarsPanel.h"

#include <string>

#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/LootBoxData.h"

namespace game {

void StarsPanel::Start() { Show(); }

void StarsPanel::FrameStep() { Show(); }

void StarsPanel::Show() {
    const int32_t stars = LootBoxData::GetCurrentStars();
    constexpr int32_t perChest = LootBoxData::CHEST_UNLOCK_WITH_STARS_AMOUNT;
    if (engine::Text* text = currentStars.Get()) text->SetText(std::to_string(stars) + "/" + std::to_string(perChest));
    // Both sides are cast because integer division would give 0 below a full chest: 5 of 20 fills
    // 0.25.
    if (engine::Image* bar = currentStarsBar.Get())
        bar->fillAmount = static_cast<float>(stars) / static_cast<float>(perChest);
}

void StarsPanel::Register(engine::TypeRegistry& registry) {
    registry.Add<StarsPanel>("StarsPanel")
        .Field("currentStars", &StarsPanel::currentStars, "\"n/20\"")
        .Field("currentStarsBar", &StarsPanel::currentStarsBar, "filled n/20");
}

} // namespace game
