/*
 * Hides the popup on each frame and gives both ad buttons one path, Follow, which differs only in
 * the event name it logs.
 */
#include "services/PopupAd.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Links.h"
#include "engine/platform/Settings.h"
#include "services/AnalyticsController.h"

namespace game {

void PopupAd::FrameStep() {
    if (engine::GameObject* popup = pindrelAd.Get()) popup->SetActive(false);
}

// Read anew for each click, so a changed setting takes effect without a restart of this component.
std::string PopupAd::Link() { return engine::Settings::Current().GetString(LINK_SETTING); }

void PopupAd::Follow(const std::string& event) {
    // Reported first, so the click is logged even when the link service then opens nothing.
    AnalyticsController::LogEvent(event);
    engine::Links::Open(Link());
}

void PopupAd::PindrelAdButton() { Follow(POPUP_EVENT); }

void PopupAd::PindrelAdButtonFullScreen() { Follow(FULL_SCREEN_EVENT); }

void PopupAd::Register(engine::TypeRegistry& registry) {
    registry.Add<PopupAd>("PopupAd")
        .Field("pindrelAd", &PopupAd::pindrelAd, "the popup, kept hidden")
        .Method("PindrelAdButton", &PopupAd::PindrelAdButton)
        .Method("PindrelAdButtonFullScreen", &PopupAd::PindrelAdButtonFullScreen);
}

} // namespace game
