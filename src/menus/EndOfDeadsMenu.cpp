/*
 * Fills the end screen from the day count the last run left in EndlessDeadsData, then leaves the
 * sounds to two timed calls set up in Start. Invoke takes each method by its name, and the same
 * names stand in Register, so renaming StartTrumpet or StartMusic means changing both places.
 */
#include "menus/EndOfDeadsMenu.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/object/TypeRegistry.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "menus/EndlessDeadsMenu.h"
#include "menus/MenuFlow.h"
#include "modes/EndlessDeadsData.h"
#include "services/AnalyticsController.h"
#include "services/StringConfig.h"

namespace game {

namespace {
// Without a current localization the key itself comes back, so the screen still reads in the
// English words used as keys.
std::string Translate(const char* key) {
    engine::Localization* localization = engine::Localization::Current();
    return localization ? localization->Translate(key) : std::string(key);
}
} // namespace

void EndOfDeadsMenu::Start() {
    // With no localization and a count of 3 this gives "You have survived for 3 nights!".
    if (endOfDeadText)
        endOfDeadText->SetText(Translate("You have survived for") + " " +
                               std::to_string(EndlessDeadsData::daysSurvivedInLastRun) + " " + Translate("nights") + "!");
    Invoke("StartTrumpet", TRUMPET_DELAY);
    // Both delays count from this moment, not from each other, so changing TRUMPET_DELAY leaves
    // the music's time where it is.
    Invoke("StartMusic", MUSIC_DELAY);
    AnalyticsController::LogScene(StringConfig::Scene_EndOfDeads);
}

void EndOfDeadsMenu::StartTrumpet() {
    engine::Log::Debug("Start trumpet");
    // The reference is resolved when the sound is due; an absent source leaves the screen silent.
    if (engine::AudioSource* source = trumpet.Get()) source->Play();
}

void EndOfDeadsMenu::StartMusic() {
    engine::Log::Debug("Start music");
    if (engine::AudioSource* source = music.Get()) source->Play();
}

void EndOfDeadsMenu::FrameStep() {
    if (engine::Input::BackKeyDown()) MainMenuButton();
}

void EndOfDeadsMenu::MainMenuButton() { menuflow::LoadScene(*this, "MainMenu", true); }

void EndOfDeadsMenu::ShowLeaderboard() { EndlessDeadsMenu::LogLeaderboardButton(); }

void EndOfDeadsMenu::Register(engine::TypeRegistry& registry) {
    using E = EndOfDeadsMenu;
    registry.Add<E>("EndOfDeadsMenu")
        .Field("endOfDeadText", &E::endOfDeadText, "the nights the run lasted")
        .Field("trumpet", &E::trumpet, "played a second after the screen opens")
        .Field("music", &E::music, "played three seconds after the screen opens")
        .Method("StartTrumpet", &E::StartTrumpet)
        .Method("StartMusic", &E::StartMusic)
        .Method("MainMenuButton", &E::MainMenuButton)
        .Method("ShowLeaderboard", &E::ShowLeaderboard);
}

} // namespace game
