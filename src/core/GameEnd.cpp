// The end of a match: the delayed win and loss steps, the end screens' exits, the
// shop over a match, and the scene changes through the loading screen.
#include <algorithm>
#include <cctype>
#include <string>

#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "core/Team.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Templates.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Routine.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Localization.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"
#include "interface/UnitUnlocked.h"
#include "interface/WinMenu.h"
#include "menus/Shop.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsData.h"
#include "modes/Personality.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/LootBoxData.h"
#include "progress/ShopData.h"
#include "progress/TournamentData.h"
#include "services/AdsManager.h"
#include "services/KorrathAnalytics.h"

namespace game {

namespace {
constexpr float MINIMUM_LOADING_TIME = 0.25f;
// Seconds since the level load during which SaveAndQuitForEndlessDeads() still leaves the night;
// at exactly 30.0 the request is already refused.
constexpr double SAVE_AND_QUIT_WINDOW = 30.0;
// The upgradePoints balance that unlocks DONT_NEED_NO_UPGRADES when the campaign is first
// finished. It is compared for equality, so 23 does not unlock it.
constexpr int32_t NO_UPGRADES_POINTS = 24;
constexpr int32_t ENDLESS_WIN_UPGRADE_POINTS = 2;
constexpr const char* SHOP_TEMPLATE = "Shop";
constexpr const char* FADE_TAG = "Fade";

using GameType = Level::GAME_TYPE;

/// The match's game type: the level's, else (no level, logged) the save slot's.
GameType CurrentGameType() {
    // The level decides whenever there is one. In the fallback the tournament flag is asked before
    // the endless one, and a slot with neither flag counts as campaign.
    if (Level::instance) return Level::instance->GetGameType();
    engine::Log::Warning("Game: no level in the match; the game type follows the save slot");
    if (CampaignData::IsInTournamentMode()) return GameType::TOURNAMENT;
    if (CampaignData::IsInEndlessDeadsMode()) return GameType::ENDLESS_DEADS;
    return GameType::CAMPAIGN;
}

// The helpers below accept a missing object and do nothing, so the end steps can run through a
// scene that lacks some of its screens or labels.
void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}
void SetActive(const engine::ObjectRef<engine::GameObject>& ref, bool active) { SetActive(ref.Get(), active); }
void SetActive(const engine::ObjectRef<engine::Text>& ref, bool active) {
    if (ref) ref->Owner().SetActive(active);
}
void SetText(const engine::ObjectRef<engine::Text>& ref, std::string text) {
    if (ref) ref->SetText(std::move(text));
}

std::string Translate(std::string_view key) {
    if (engine::Localization* localization = engine::Localization::Current()) return localization->Translate(key);
    // Without a localization the key itself is shown, so a label is never left blank for that
    // reason.
    return std::string(key);
}

std::string Lower(std::string text) {
    // The characters pass through unsigned char because std::tolower is undefined for negative
    // values, which a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

engine::GameObject* WinScreen() { return Hud::instance ? Hud::instance->winScreen.Get() : nullptr; }

// Returns null without a display, a win screen or a menu on it. Callers test for that and still
// grant the rewards. FindParts() runs before the menu is handed out, so callers can use its part
// references at once.
WinMenu* GetWinMenu() {
    engine::GameObject* screen = WinScreen();
    WinMenu* menu = screen ? screen->GetComponentInChildren<WinMenu>(true) : nullptr;
    if (menu) menu->FindParts();
    return menu;
}

/// Every direct child of the display is deactivated.
void HideDisplay() {
    // Callers run this before they activate an end screen; the other way round, a screen placed
    // directly under the display would be switched off again.
    if (!Hud::instance) return;
    for (engine::GameObject* child : Hud::instance->Owner().GetTransform().Children()) child->SetActive(false);
}

/// The win screen is active while the gems are granted: their animation finds its
/// target texts on it.
int32_t GemStep() {
    // Leaves the win screen inactive at the end, so a caller that wants it shown activates it
    // again afterwards. The first finish of the campaign does not, as it goes to another scene
    // instead.
    SetActive(WinScreen(), true);
    const int32_t gems =
        ShopData::GenerateGems(static_cast<int32_t>(engine::Time::time()), CampaignData::difficulty);
    CampaignData::Save();
    SetActive(WinScreen(), false);
    return gems;
}

void FadeStep() {
    // A scene without the tagged object, or a tagged object without the overlay component, simply
    // gets no fade.
    if (engine::GameObject* fade = engine::GameObject::FindWithTag(FADE_TAG))
        if (auto* overlay = fade->GetComponent<FadeOutIn>()) overlay->isFadingOut = true;
}

void ShowInterstitial() {
    if (AdsManager::adcontrol) AdsManager::adcontrol->ShowInterstitialAdNow();
}

// Fractions are cut off, not rounded: 125.9 seconds count as 125.
int32_t SecondsSinceLevelLoad() { return static_cast<int32_t>(engine::Time::TimeSinceLevelLoad()); }

void SetTimeAndGems(WinMenu& menu) {
    SetText(menu.timeText, Game::FormatTime(SecondsSinceLevelLoad()));
    // The label starts at 0 rather than at the granted amount, which DelayedWin() keeps in
    // gemReward.
    SetText(menu.gemsText, "0");
}

void StopAllSounds(engine::Scene& scene) {
    for (engine::GameObject* root : scene.Roots())
        for (engine::AudioSource* source : root->GetComponentsInChildren<engine::AudioSource>(true)) source->Stop();
}

/// Opens the shop over the match once its template is ready, one frame after the
/// request (the frame the manual loading screen shows in).
engine::Routine OpenShopRoutine(bool& shopLoading) {
    LoadingScreen::ShowLoadingScreen();
    co_await engine::WaitNextFrame{};
    engine::Templates* templates = engine::Templates::Current();
    engine::GameObject* shop = templates ? templates->Instantiate(SHOP_TEMPLATE) : nullptr;
    // Cleared on success and on failure alike, and only after the instantiation attempt, so
    // OpenShop() turns away further requests during the waiting frame.
    shopLoading = false;
    if (!shop) {
        engine::Log::Warning("Game: the template \"", SHOP_TEMPLATE, "\" is missing; the match goes on");
        LoadingScreen::HideLoadingScreen();
        // OpenShop() has already set the time scale to 0. CloseShop() sets it back to 1; without
        // it the match would stay frozen with no shop to leave.
        if (Game::instance) Game::instance->CloseShop();
        co_return;
    }
    // The display's raycasters go off so that input meant for the shop does not also reach the
    // match's buttons beneath it. CloseShop() turns them on again.
    if (Hud::instance)
        for (auto* raycaster : Hud::instance->Owner().GetComponentsInChildren<engine::GraphicRaycaster>(true))
            raycaster->SetEnabled(false);
}
} // namespace

// Books the win and shows its screen, by game type. The common order is: advance the progress,
// stop the time, hide the display, grant the gems, then show the win screen and fill its labels.
// The menu may be null, so rewards and progress stay outside the menu checks. Leaving the match is
// not done here, except on the first finish of the campaign, which loads its own closing scene.
void Game::DelayedWin() {
    // The level, its points, gems, stars and achievements of a win are one commit.
    engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
    WinMenu* menu = GetWinMenu();
    if (Hud::instance) SetActive(Hud::instance->personalityMessage, false);
    if (menu) {
        SetActive(menu->endlessBackground, false);
        SetActive(menu->gemsEndlessText, false);
        SetActive(menu->gemLandingPadTournament, false);
    }

    switch (CurrentGameType()) {
    case GameType::CAMPAIGN: {
        if (menu) {
            SetActive(menu->titleText, true);
            SetActive(menu->tournamentModeProfiles, false);
        }
        // Read before NextLevel(), so that the choices below rest on the state before this win. A
        // replay after the campaign was finished must not report the level, add time or unlock the
        // finishing achievements again.
        const bool wasFinished = CampaignData::isCampaignFinished;
        engine::Log::Debug("Was campaign already finished: ", wasFinished ? "True" : "False");
        // Has to precede NextLevel(): the event takes its number from CampaignData::level, which
        // must still be the level just won.
        if (!wasFinished) UpdateLevelFinishedEvents();
        const bool goesOn = CampaignData::NextLevel();
        engine::Log::Debug("Is not finished campaign: ", goesOn ? "True" : "False");
        if (!wasFinished) {
            const auto played = static_cast<float>(engine::Time::TimeSinceLevelLoad());
            // A win adds its playing time to both counters, while a loss or a restart adds to
            // totalTime only.
            CampaignData::time += played;
            CampaignData::totalTime += played;
        }
        engine::Time::SetTimeScale(0.0f);
        KorrathAnalytics::ReportEvent("Level Completed");
        HideDisplay();
        gemReward = GemStep();
        // A replay of a finished campaign shows the normal win screen even when NextLevel()
        // reports no further level. The other branch is therefore reached once the last level is
        // won for the first time.
        if (wasFinished || goesOn) {
            SetActive(WinScreen(), true);
            LootBoxData::AwardStars(LootBoxData::STARS_FOR_CAMPAIGN);
            if (menu) {
                SetTimeAndGems(*menu);
                if (menu->winMessageText && Level::instance) menu->winMessageText->SetKey(Level::instance->winMessage);
            }
            FadeStep();
        } else {
            using Achievement = AchievementsData::AchievementType;
            switch (CampaignData::difficulty) {
            case 0: AchievementsData::Unlock(Achievement::FINISH_NORMAL); break;
            case 1: AchievementsData::Unlock(Achievement::FINISH_HARD); break;
            case 2: AchievementsData::Unlock(Achievement::FINISH_INSANE); break;
            default: break;
            }
            LootBoxData::AwardStars(LootBoxData::STARS_FOR_COMPLETING_CAMPAIGN);
            if (CampaignData::upgradePoints == NO_UPGRADES_POINTS)
                AchievementsData::Unlock(Achievement::DONT_NEED_NO_UPGRADES);
            // Saved before the scene change is started, so the finished campaign does not depend
            // on how the load goes.
            CampaignData::Save();
            // Asked without the loading image; the loading screen shows it on every load.
            StartRoutine(LoadingScreen::LoadLevel("EndOfGame", false, MINIMUM_LOADING_TIME));
        }
        CampaignData::Save();
        break;
    }
    case GameType::TOURNAMENT: {
        engine::Log::Debug("Won a tournament level");
        const Personality* opponent = Level::instance ? Level::instance->personality : nullptr;
        // Both sides are lowercased, so a profile object named "Pro" matches a type name "PRO".
        // Without an opponent the name is empty and every named profile is switched off.
        const std::string opponentName = opponent ? Lower(opponent->TypeName()) : std::string();
        if (menu && menu->tournamentModeProfiles)
            for (engine::GameObject* profile : menu->tournamentModeProfiles->GetTransform().Children()) {
                const bool beaten = Lower(profile->Name()) == opponentName;
                profile->SetActive(beaten);
                // Labelled as the bracket names the opponent, not by its kind.
                if (beaten && !opponent->name.empty())
                    for (engine::Text* label : profile->GetComponentsInChildren<engine::Text>(true))
                        label->SetText(opponent->name);
            }
        // Comes before the stars are awarded, because HasWonTournament() must already include this
        // win: the final round then earns the tournament award instead of the one for a single
        // round.
        TournamentData::ProgressToNextRound();
        LootBoxData::AwardStars(TournamentData::HasWonTournament() ? LootBoxData::STARS_FOR_WINNING_TOURNAMNET
                                                                   : LootBoxData::STARS_FOR_TOURNAMNET);
        HideDisplay();
        engine::Time::SetTimeScale(0.0f);
        gemReward = GemStep();
        SetActive(WinScreen(), true);
        if (menu) {
            SetActive(menu->titleText, false);
            SetActive(menu->tournamentModeProfiles, true);
            SetTimeAndGems(*menu);
            if (opponent && !opponent->aiLost.empty()) {
                // The upper bound is exclusive: with three lines the pick is 0, 1 or 2, a valid
                // index each time. The check for an empty list above keeps the range from being
                // empty.
                const int pick = engine::Random::Range(0, static_cast<int>(opponent->aiLost.size()));
                SetText(menu->winMessageText, Personality::Line(opponent->aiLost[static_cast<size_t>(pick)]));
            }
        }
        FadeStep();
        break;
    }
    case GameType::ENDLESS_DEADS: {
        engine::Log::Debug("Won an endless deads day");
        LootBoxData::AwardStars(LootBoxData::STARS_FOR_ENDLESS_DEADS);
        if (menu) {
            SetActive(menu->endlessBackground, true);
            SetActive(menu->gemsEndlessText, true);
            SetActive(menu->gemsText, false);
            SetActive(menu->timeText, false);
            SetActive(menu->gemLandingPadTournament, true);
            SetActive(menu->gemLandingPad, false);
            SetActive(menu->titleText, true);
            SetActive(menu->tournamentModeProfiles, false);
        }
        HideDisplay();
        // Capped at the maximum: one point below it, a win adds one point instead of two.
        CampaignData::upgradePoints = std::clamp(CampaignData::upgradePoints + ENDLESS_WIN_UPGRADE_POINTS, 0,
                                                 CampaignData::MAX_UPGRADE_POINTS);
        CampaignData::Save();
        engine::Time::SetTimeScale(0.0f);
        gemReward = GemStep();
        SetActive(WinScreen(), true);
        if (menu) {
            const int32_t total = EndlessDeadsData::GetZombiesKilled();
            // The stored count runs across nights, so tonight's share is the difference to the
            // count taken before: 150 in total with 120 before gives 30.
            const int32_t tonight = total - EndlessDeads::zombiesKilledBefore;
            SetText(menu->winMessageText, std::to_string(tonight) + " " + Translate("deads_killed_this_night") + "\n" +
                                              std::to_string(total) + " " + Translate("deads_killed_total"));
            SetActive(menu->titleText, false);
            SetTimeAndGems(*menu);
        }
        FadeStep();
        break;
    }
    }
}

void Game::UpdateLevelFinishedEvents() {
    // A level number outside 1 to CAMPAIGN_LEVEL_COUNT sends no event.
    const int32_t level = CampaignData::level;
    if (level >= 1 && level <= CampaignData::CAMPAIGN_LEVEL_COUNT)
        KorrathAnalytics::ReportEvent("Finish Level " + std::to_string(level));
}

// Stops the time and hides the display first, then acts by game type. A campaign loss waits on the
// defeat screen for the player's choice, whereas tournament and endless losses go straight on to
// Quit(), which picks the next scene.
void Game::DelayedLose() {
    engine::Time::SetTimeScale(0.0f);
    HideDisplay();
    switch (CurrentGameType()) {
    case GameType::CAMPAIGN:
        // Once the campaign is finished, replays no longer count towards its total time.
        if (!CampaignData::isCampaignFinished) {
            CampaignData::totalTime += static_cast<float>(engine::Time::TimeSinceLevelLoad());
            CampaignData::Save();
        }
        if (Hud::instance) SetActive(Hud::instance->defeatScreen, true);
        break;
    case GameType::TOURNAMENT:
        TournamentData::FinishTournament();
        Quit();
        break;
    case GameType::ENDLESS_DEADS:
        if (Hud::instance) SetActive(Hud::instance->endlessDeadsDefeatScreen, true);
        Quit();
        break;
    }
}

void Game::ShowUnlockOrQuit() {
    using Kind = UnitUnlocked::UnitType;
    const int32_t level = CampaignData::level;
    std::vector<Kind> kinds;
    // Maps the current campaign level to the units it introduces. Level 2 brings two, levels 4, 5,
    // 7 and 10 one each; for the rest the list stays empty and the match is left directly.
    switch (level) {
    case 2: kinds = {Kind::ARCHER, Kind::CASTLE_ARCHER}; break;
    case 4: kinds = {Kind::RIVOREZURA}; break;
    case 5: kinds = {Kind::VUVIVAZU}; break;
    case 7: kinds = {Kind::VEVERORO}; break;
    case 10: kinds = {Kind::GIANT}; break;
    default: break;
    }
    engine::GameObject* menu = Hud::instance ? Hud::instance->unitUnlockedMenu.Get() : nullptr;
    // Tested before anything is queued, so no unit is left waiting in UnitUnlocked when there is
    // no menu to present it.
    if (kinds.empty() || !menu) {
        if (!kinds.empty()) engine::Log::Warning("Game: no unit-unlocked menu to show");
        Quit();
        return;
    }
    engine::Log::Debug("Show unlock: ", level);
    for (Kind kind : kinds) UnitUnlocked::AddUnitToUnlock(kind);
    menu->SetActive(true);
    SetActive(WinScreen(), false);
}

// Leaves the match for the scene that follows it. Silences the music and the sounds of both the
// active and the persistent scene, since sources in the latter are not part of the scene being
// left, then chooses the way out by game type and winner.
void Game::Quit() {
    engine::Time::SetTimeScale(0.0f);
    if (backgroundMusic) backgroundMusic->SetEnabled(false);
    if (engine::Engine* running = engine::Engine::Current()) {
        StopAllSounds(running->Scenes().ActiveScene());
        StopAllSounds(running->Scenes().PersistentScene());
    }
    // A match left before a winner is set counts as not won. The null test matters on its own:
    // without it, a missing winner would equal a missing friendly team.
    const bool userWon = winningTeam && winningTeam == friendlyTeam.get();
    switch (CurrentGameType()) {
    case GameType::ENDLESS_DEADS: {
        ShowInterstitial();
        std::string scene = "Armory";
        if (!userWon) {
            // The lost run is closed before a new one is started; the reverse order would finish
            // the fresh run instead.
            EndlessDeadsData::Finish();
            EndlessDeadsData::StartNewEndlessDeadsCampaign();
            scene = "EndOfDeads";
        }
        LoadThroughLoadingScreen(scene);
        break;
    }
    case GameType::CAMPAIGN:
        CampaignProgressToNextScreen();
        break;
    case GameType::TOURNAMENT: {
        // Must precede the state check below, so that a player who just lost is judged by the
        // ended tournament rather than the one in progress.
        if (!userWon) TournamentData::FinishTournament();
        AdsManager* ads = AdsManager::adcontrol;
        const bool running = TournamentData::GetTournamentState() == TournamentData::STATE::IN_PROGRESS ||
                             TournamentData::HasWonTournament();
        // The rewarded video is offered only while ads are enabled, a video is loaded and the
        // tournament is in progress or won. Otherwise an interstitial is requested and the scene
        // changes at once.
        if (!ShopData::hasDisabledAds && ads && ads->IsLoadedVideo() && running) {
            // The scene changes when the video ends: on its reward as on its failure.
            engine::Handle<Game> self(this);
            ads->ShowRewardedAd(
                [self] {
                    if (self) self->AdFinishedStatusCallback();
                },
                [self] {
                    engine::Log::Debug("Ad ended without a reward");
                    if (self) self->LoadThroughLoadingScreen("Tournament");
                });
            // Returning here leaves the scene change to the callbacks; going on would load the
            // next scene while the video is being shown.
            return;
        }
        ShowInterstitial();
        LoadThroughLoadingScreen("Tournament");
        break;
    }
    }
}

void Game::CampaignProgressToNextScreen() {
    ShowInterstitial();
    const bool userWon = winningTeam && winningTeam == friendlyTeam.get();
    // The armory follows only a win in an unfinished campaign. A loss, an early exit or a finished
    // campaign leads to the map.
    LoadThroughLoadingScreen(CampaignData::isCampaignFinished || !userWon ? "Map" : "Armory");
}

void Game::MainMenu() {
    ShowInterstitial();
    LoadThroughLoadingScreen("MainMenu");
}

void Game::Restart() {
    // The end steps and Quit() set the time scale to 0, and the next match needs running time.
    engine::Time::SetTimeScale(1.0f);
    ShowInterstitial();
    switch (CurrentGameType()) {
    case GameType::CAMPAIGN:
        if (!CampaignData::isCampaignFinished) {
            // The abandoned attempt is added before LoadScene(), while the time since level load
            // still belongs to it.
            CampaignData::totalTime += static_cast<float>(engine::Time::TimeSinceLevelLoad());
            CampaignData::Save();
        }
        engine::Engine::Require().Scenes().LoadScene("Game");
        break;
    case GameType::TOURNAMENT:
        TournamentData::FinishTournament();
        LoadThroughLoadingScreen("Tournament");
        break;
    case GameType::ENDLESS_DEADS:
        // What restarting a night should do is not settled: nothing beyond the above.
        break;
    }
}

void Game::AdFinishedStatusCallback() {
    engine::Log::Debug("Ad finished");
    LoadThroughLoadingScreen("Tournament");
}

void Game::SaveAndQuitForEndlessDeads() {
    if (engine::Time::TimeSinceLevelLoad() < SAVE_AND_QUIT_WINDOW) {
        LoadThroughLoadingScreen("EndlessDeadsPlay");
        return;
    }
    if (endlessDeadsCanNotSaveAndQuit) endlessDeadsCanNotSaveAndQuit->SetActive(true);
}

void Game::OpenShop() {
    // Two guards for two phases: shopLoading covers the time from the request to the
    // instantiation, Shop::instance the time the shop is open.
    if (shopLoading || Shop::instance) return;
    shopLoading = true;
    engine::Time::SetTimeScale(0.0f);
    // If the routine cannot be started nothing would clear the flag, and every later request would
    // be ignored.
    if (!StartRoutine(OpenShopRoutine(shopLoading))) shopLoading = false;
}

// Undoes what opening the shop did to the match: time runs at 1 again and the display takes input.
// The shop object itself is not removed here.
void Game::CloseShop() {
    engine::Time::SetTimeScale(1.0f);
    if (Hud::instance)
        for (auto* raycaster : Hud::instance->Owner().GetComponentsInChildren<engine::GraphicRaycaster>(true))
            raycaster->SetEnabled(true);
}

void Game::LoadThroughLoadingScreen(const std::string& scene) {
    // The routine runs on this component, with the loading image shown, unlike the load of the
    // closing campaign scene.
    StartRoutine(LoadingScreen::LoadLevel(scene, true, MINIMUM_LOADING_TIME));
}

void Game::PlayRandomSound(const std::vector<SoundEffect>& sounds) {
    // An empty list has no valid index to draw, so it is silently skipped.
    if (sounds.empty()) return;
    const auto& sound = sounds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sounds.size())))];
    std::shared_ptr<const engine::AudioClip> clip = engine::AudioClip::Load(sound.clip.path);
    if (!clip) {
        engine::Log::Warning("Game: the sound clip \"", sound.clip.path, "\" is missing");
        return;
    }
    engine::Camera* camera = engine::Camera::Main();
    // Played at the main camera's position, or at the origin when there is none.
    const engine::Vec3 where = camera ? camera->Owner().GetTransform().Position() : engine::Vec3{};
    engine::AudioSource::PlayClipAtPoint(clip, where, sound.volume);
}

} // namespace game
