/*
 * Logs the screen on start, returns to the guide scene from the button or the back key, and opens
 * a configured web page once its scheme has been checked.
 */
#include "menus/Credits.h"

#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Links.h"
#include "engine/platform/Settings.h"
#include "menus/MenuFlow.h"
#include "services/AnalyticsController.h"

namespace game {

namespace {
constexpr const char* SCENE_LABEL = "Credits";
constexpr const char* GUIDE_SCENE = "GameGuide";
constexpr std::string_view HTTPS = "https://";
} // namespace

void Credits::Start() { AnalyticsController::LogScene(SCENE_LABEL); }

void Credits::FrameStep() {
    if (engine::Input::BackKeyDown()) BackButton();
}

void Credits::BackButton() { menuflow::LoadScene(*this, GUIDE_SCENE, false); }

void Credits::PrivacyPolicyButton() {
    const std::string address = engine::Settings::Current().GetString(PRIVACY_POLICY_SETTING);
    // Only a web page: a store link or anything else is no privacy policy.
    if (address.compare(0, HTTPS.size(), HTTPS) != 0 || address.size() == HTTPS.size()) {
        engine::Log::Warning("Credits: the setting ", PRIVACY_POLICY_SETTING,
                             address.empty() ? " is empty" : " is not an https address", "; nothing opens");
        return;
    }
    engine::Links::Open(address);
}

void Credits::Register(engine::TypeRegistry& registry) {
    registry.Add<Credits>("Credits")
        .Method("BackButton", &Credits::BackButton)
        .Method("PrivacyPolicyButton", &Credits::PrivacyPolicyButton);
}

} // namespace game
