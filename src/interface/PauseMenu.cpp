/*
 * Freezes the match while the pause screen is active and lets the player switch music and effects.
 * OnEnable records the time scale and sets it to 0, FrameStep holds it there and OnDisable puts it
 * back, with `opened` pairing the two ends. A toggle's change is stored in SoundSettingsData first
 * and then applied to the mixer.
 */
#include "interface/PauseMenu.h"

#include "core/Level.h"
#include "core/SoundManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ResourceIndex.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Toggle.h"
#include "progress/SoundSettingsData.h"

namespace game {

namespace {
void Show(const engine::ObjectRef<engine::GameObject>& ref, bool shown) {
    if (engine::GameObject* object = ref.Get(); object && object->ActiveSelf() != shown) object->SetActive(shown);
}
} // namespace

// Bound once here and not in OnEnable, which runs at every opening and would add another listener
// each time.
void PauseMenu::OnCreate() {
    if (toggleMusic) toggleMusic->onValueChanged.AddListener(this, [this](bool) { MusicToggle(); });
    if (toggleSound) toggleSound->onValueChanged.AddListener(this, [this](bool) { SoundToggle(); });
}

void PauseMenu::OnEnable() {
    // Read before the scale is zeroed, and only when not already open: a second reading would
    // record 0 and closing would leave the match frozen. Paused at a scale of 0.5, the match
    // resumes at 0.5.
    if (!opened) scaleWhenOpened = engine::Time::TimeScale();
    opened = true;
    engine::Time::SetTimeScale(0.0f);
    // Showing the stored switches must not store them again.
    if (toggleMusic) toggleMusic->SetIsOn(SoundSettingsData::IsMusicEnabled(), false);
    if (toggleSound) toggleSound->SetIsOn(SoundSettingsData::IsSoundEnabled(), false);
    // Without a level the three menus stay as they were.
    if (const Level* level = Level::instance) {
        const Level::GAME_TYPE type = level->GetGameType();
        Show(campaignMenu, type == Level::GAME_TYPE::CAMPAIGN);
        Show(tournamentMenu, type == Level::GAME_TYPE::TOURNAMENT);
        Show(endlessDeadMenu, type == Level::GAME_TYPE::ENDLESS_DEADS);
    }
    Show(areyouSure, false);
}

// Repeated every frame so that a scale set elsewhere during the pause does not set the match
// going.
void PauseMenu::FrameStep() { engine::Time::SetTimeScale(0.0f); }

void PauseMenu::OnDisable() {
    // Without a matching OnEnable there is no recorded scale to restore, so the current one is
    // left alone.
    if (!opened) return;
    opened = false;
    engine::Time::SetTimeScale(scaleWhenOpened);
}

void PauseMenu::MusicToggle() {
    if (!toggleMusic) return;
    // Stored before ApplySnapshot, which passes on only the mixer and not the new state.
    SoundSettingsData::SetMusicEnabled(toggleMusic->isOn);
    ApplySnapshot();
}

void PauseMenu::SoundToggle() {
    if (!toggleSound) return;
    SoundSettingsData::SetEffectsEnabled(toggleSound->isOn);
    ApplySnapshot();
}

// Once shown, the confirmation is hidden here only by the next OnEnable.
void PauseMenu::AskAreYouSure() { Show(areyouSure, true); }

void PauseMenu::ApplySnapshot() const { SoundManager::ApplySoundSettings(audioMixer); }

void PauseMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<PauseMenu>("PauseMenu")
        .Field("toggleMusic", &PauseMenu::toggleMusic, "the music switch")
        .Field("toggleSound", &PauseMenu::toggleSound, "the effects switch")
        .Field("audioMixer", &PauseMenu::audioMixer, "the mixer resource with the sound-setting snapshots")
        .Field("campaignMenu", &PauseMenu::campaignMenu, "shown only in a campaign match")
        .Field("tournamentMenu", &PauseMenu::tournamentMenu, "shown only in a tournament match")
        .Field("endlessDeadMenu", &PauseMenu::endlessDeadMenu, "shown only in the endless mode")
        .Field("areyouSure", &PauseMenu::areyouSure, "the confirmation, hidden when the screen opens")
        .Method("MusicToggle", &PauseMenu::MusicToggle)
        .Method("SoundToggle", &PauseMenu::SoundToggle)
        .Method("AskAreYouSure", &PauseMenu::AskAreYouSure);
}

} // namespace game
