/*
 * Sets up shared data and services when the main menu starts, then turns button presses into scene
 * changes. Start works in a fixed order: shop data and sound are prepared before the steps that
 * use them, and the free chest check comes near the end. Scene buttons go through menuflow; the
 * shop routes meet in OpenShop and leave their wish for the next scene in static flags of Shop.
 * The music switch stores its value first and then has the sound settings applied to the mixer.
 */
#include "menus/MainMenu.h"

#include "core/AssetCache.h"
#include "core/LoadingScreen.h"
#include "core/SoundManager.h"
#include "engine/content/Templates.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Toggle.h"
#include "interface/AwardedChestPopup.h"
#include "menus/LanguageSelectMenu.h"
#include "menus/MenuFlow.h"
#include "menus/Shop.h"
#include "progress/LootBoxData.h"
#include "progress/ShopData.h"
#include "progress/SoundSettingsData.h"
#include "services/AnalyticsController.h"
#include "services/GoogleAnalyticsKorrath.h"
#include "services/GooglePlayManager.h"
#include "services/RateMenu.h"

namespace game {

namespace {
constexpr const char* SCENE_LABEL = "MainMenu";
constexpr const char* SHOP_SCENE = "Shop";
constexpr const char* DEBUG_SCENE = "Debug";
constexpr int32_t DEVELOPMENT_STARS = 3;
} // namespace

void MainMenu::OnCreate() {
    // MusicToggle reads the switch itself, so the new value passed here is ignored.
    if (engine::Toggle* toggle = musicToggle.Get())
        toggle->onValueChanged.AddListener(this, [this](bool) { MusicToggle(); });
}

void MainMenu::Start() {
    AssetCache::InitWeaponsAndArmorSprites();
    // The language menu does not call Load itself, so its cards are built from here.
    if (LanguageSelectMenu* languages = languageSelectMenu.Get()) languages->Load();
    LoadingScreen::Init();
    // The screen never sleeps and frames come at 60 a second: the desktop run loop
    // already keeps both.
    ShopData::Load();
    GooglePlayManager::Init();
    SoundManager::Init();
    if (engine::GameObject* popup = areYouSureForTournamentMenu.Get()) popup->SetActive(false);
    if (RateMenu* rate = rateMenu.Get()) {
        // Hidden before Init, so that hiding cannot undo anything Init does to its visibility.
        rate->Owner().SetActive(false);
        rate->Init();
    }
    // The menu runs at normal speed whatever time scale was set before.
    engine::Time::SetTimeScale(1.0f);

    // The services are made only while no instance exists, so a later visit with one alive adds no
    // second copy.
    if (!GoogleAnalyticsKorrath::instance) {
        engine::Templates* templates = engine::Templates::Current();
        // Instantiate is the last test and creates the services as it runs; an empty path, no
        // templates or a failed creation all end in the same warning.
        if (googleAnalyticsPrefab.Empty() || !templates || !templates->Instantiate(googleAnalyticsPrefab.path))
            engine::Log::Warning("MainMenu: the services template \"", googleAnalyticsPrefab.path, "\" is missing");
    }

    SoundManager::ApplySoundSettings(audioMixer);
    // Showing the stored switch must not store it again.
    if (engine::Toggle* toggle = musicToggle.Get()) toggle->SetIsOn(SoundSettingsData::IsMusicEnabled(), false);

    GiveLongTermUserFreeChest();
    // The services made above have not answered yet, so a first run's event is dropped.
    AnalyticsController::LogScene(SCENE_LABEL);
}

void MainMenu::GiveLongTermUserFreeChest() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    // The key's presence is the test, not its value; without a store nothing is given.
    if (!store || store->HasKey(FREE_CHEST_KEY)) return;
    // The flag and the chest land together, so a kill never leaves one without the other.
    engine::PreferenceStore::CommitScope commit(store);
    // Set whether or not the count suffices, so the decision falls once: a player below the
    // threshold gets no chest on later starts either.
    store->SetInt(FREE_CHEST_KEY, 1);
    if (store->GetInt(RateMenu::TIMES_OPENED_KEY, 0) >= TIMES_OPENED_FOR_FREE_CHEST) {
        // Relies on ShopData::Load, which Start has called by now.
        ShopData::GiveItem(ShopData::Item::BASIC_LOOT_BOX, 1, false);
        engine::Log::Info("Give longer term users a free chest");
    }
    store->Flush();
}

void MainMenu::FrameStep() {
    // The shortcuts below are for the editor; elsewhere the step ends here. S awards
    // DEVELOPMENT_STARS, so 3 stars a press.
    if (!engine::Application::IsEditor()) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::S)) LootBoxData::AwardStars(DEVELOPMENT_STARS);
    if (engine::Input::GetKeyDown(engine::KeyCode::ESCAPE)) engine::Engine::Require().Scenes().LoadScene(DEBUG_SCENE);
    if (engine::Input::GetKeyDown(engine::KeyCode::SPACE)) AwardedChestPopup::AwardedChest(false);
}

void MainMenu::PlayButton() {
    AnalyticsController::LogButtonClick("PlayButton");
    menuflow::LoadScene(*this, "CampaignMenu", false);
}

void MainMenu::PlayMenuButton() { menuflow::LoadScene(*this, "PlayMenu", false); }

void MainMenu::PlayTournamentButton() { menuflow::OpenTournamentOrAsk(*this, areYouSureForTournamentMenu.Get()); }

void MainMenu::EncylopediaButton() { menuflow::LoadScene(*this, "GameGuide", false); }

void MainMenu::AchievementsButton() { menuflow::LoadScene(*this, "Achievements", false); }

void MainMenu::LeaderboardsButton() { GooglePlayManager::ShowLeaderboards(); }

void MainMenu::OpenShop() {
    // No other method of this class drops the menu music directly; it happens before the load is
    // asked for.
    menuflow::DestroyMenuMusic();
    menuflow::LoadScene(*this, SHOP_SCENE, false);
}

void MainMenu::StoreButton() { OpenShop(); }

void MainMenu::SkinButton() {
    // The flag is static, so it outlives this scene; it is set before OpenShop, which asks for the
    // load.
    Shop::shouldOpenSkinShop = true;
    OpenShop();
}

void MainMenu::OpenChestMenu() {
    Shop::shouldOpenChestsShop = true;
    OpenShop();
}

void MainMenu::CreditsButton() { menuflow::LoadScene(*this, "Credits", false); }

void MainMenu::MusicToggle() {
    // Stored before it is applied, because ApplySoundSettings is handed only the mixer and not the
    // new value; without a switch the stored settings are simply applied again.
    if (engine::Toggle* toggle = musicToggle.Get()) SoundSettingsData::SetMusicEnabled(toggle->isOn);
    SoundManager::ApplySoundSettings(audioMixer);
}

void MainMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<MainMenu>("MainMenu")
        .Field("googleAnalyticsPrefab", &MainMenu::googleAnalyticsPrefab, "the template of the persistent services")
        .Field("musicToggle", &MainMenu::musicToggle, "the music switch")
        .Field("rateMenu", &MainMenu::rateMenu, "the rate prompt")
        .Field("languageSelectMenu", &MainMenu::languageSelectMenu, "the language menu")
        .Field("audioMixer", &MainMenu::audioMixer, "the mixer resource with the sound-setting snapshots")
        .Field("areYouSureForTournamentMenu", &MainMenu::areYouSureForTournamentMenu,
               "the confirmation popup before the first tournament")
        .Method("PlayButton", &MainMenu::PlayButton)
        .Method("PlayMenuButton", &MainMenu::PlayMenuButton)
        .Method("PlayTournamentButton", &MainMenu::PlayTournamentButton)
        .Method("EncylopediaButton", &MainMenu::EncylopediaButton)
        .Method("AchievementsButton", &MainMenu::AchievementsButton)
        .Method("LeaderboardsButton", &MainMenu::LeaderboardsButton)
        .Method("StoreButton", &MainMenu::StoreButton)
        .Method("SkinButton", &MainMenu::SkinButton)
        .Method("OpenChestMenu", &MainMenu::OpenChestMenu)
        .Method("CreditsButton", &MainMenu::CreditsButton)
        .Method("MusicToggle", &MainMenu::MusicToggle);
}

} // namespace game
