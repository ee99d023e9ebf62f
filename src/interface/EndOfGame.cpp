/*
 * Fills the summary once in Start from CampaignData and afterwards only waits for the back key or
 * a button. The order in Start matters: the campaign data must be loaded before a text reads it.
 */
#include "interface/EndOfGame.h"

#include <algorithm>
#include <cmath>

#include "core/LoadingScreen.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "progress/CampaignData.h"
#include "services/AnalyticsController.h"
#include "services/StringConfig.h"

namespace game {

namespace {
constexpr const char* TOTAL_TIME_TRIGGER = "DoesHaveTotalPlayTime";
constexpr const char* FADE_TAG = "Fade";

// 7 becomes "07" and 123 stays "123". FormatTime passes no negative values.
std::string TwoDigits(long value) { return (value <= 9 ? "0" : "") + std::to_string(value); }
} // namespace

std::string EndOfGame::FormatTime(float seconds) {
    // The finite test is needed besides the sign test, since NaN < 0 is false and NaN would reach
    // the integer conversion.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Long enough for any real campaign; beyond it the minutes stop growing.
    const double whole = std::floor(std::min<double>(seconds, 1e9));
    // There is no hours part: 3725.8 s becomes 3725, then 62 and 5, and reads "62:05". The cap
    // limits the minutes to 16666666, which fits a 32-bit long.
    const auto minutes = static_cast<long>(whole / 60);
    const auto rest = static_cast<long>(std::fmod(whole, 60.0));
    return TwoDigits(minutes) + ":" + TwoDigits(rest);
}

void EndOfGame::Start() {
    engine::Time::SetTimeScale(1.0f);
    // Data already in memory is kept as it is and not read again.
    if (!CampaignData::isLoaded) CampaignData::Load();
    if (difficlty) difficlty->SetText(CampaignData::DifficultyToString(CampaignData::difficulty));
    if (timeToFinish) timeToFinish->SetText(FormatTime(CampaignData::time));
    // Without tracking, neither the trigger nor the text is touched, so the panel stays in its
    // normal state.
    if (CampaignData::isTrackingTotalPlayTime) {
        if (panelAnimator) panelAnimator->SetTrigger(TOTAL_TIME_TRIGGER);
        if (totalTimeToFinish) totalTimeToFinish->SetText(FormatTime(CampaignData::totalTime));
    }
    // The overlay is optional: a scene without the tagged object, or with one lacking FadeOutIn,
    // just starts without the fade.
    if (engine::GameObject* fade = engine::GameObject::FindWithTag(FADE_TAG))
        if (auto* overlay = fade->GetComponent<FadeOutIn>()) overlay->StartFadeOut();
    AnalyticsController::LogScene(StringConfig::Scene_EndOfGame);
}

void EndOfGame::FrameStep() {
    if (engine::Input::BackKeyDown()) BackToMainMenu();
}

void EndOfGame::BackToMainMenu() { engine::Engine::Require().Scenes().LoadScene("MainMenu"); }

void EndOfGame::BackToMap() { engine::Engine::Require().Scenes().LoadScene("Map"); }

void EndOfGame::Register(engine::TypeRegistry& registry) {
    registry.Add<EndOfGame>("EndOfGame")
        .Field("timeToFinish", &EndOfGame::timeToFinish, "the campaign's time")
        .Field("totalTimeToFinish", &EndOfGame::totalTimeToFinish, "the total play time")
        .Field("difficlty", &EndOfGame::difficlty, "the campaign's difficulty")
        .Field("panelAnimator", &EndOfGame::panelAnimator, "its trigger \"DoesHaveTotalPlayTime\" shows the total")
        .Method("BackToMainMenu", &EndOfGame::BackToMainMenu)
        .Method("BackToMap", &EndOfGame::BackToMap);
}

} // namespace game
