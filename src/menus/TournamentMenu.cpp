/*
 * Runs the tournament scene by switching its objects on and off to match TournamentData. Start
 * loads the stores, picks a screen and queues the picture names; FrameStep then loads one picture
 * per call and handles the keys. ShowRelevantScreen maps the stored state to a screen, so code
 * that changes the state, such as SkipTimer, calls it again afterwards. HideScreens is the common
 * reset: it also turns the back button and top right menu on, so a screen that hides those must do
 * so after it.
 */
#include "menus/TournamentMenu.h"

#include <algorithm>
#include <cctype>

#include "core/LoadingScreen.h"
#include "engine/content/ResourceIndex.h"
#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "menus/MenuFlow.h"
#include "menus/Shop.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"
#include "progress/TournamentData.h"
#include "services/AnalyticsController.h"
#include "services/KorrathAnalytics.h"
#include "services/StringConfig.h"

namespace game {

namespace {

const std::string PROFILES_FOLDER = "Tournament/Profiles/";
constexpr const char* AVATAR_TYPE_NAMES[] = {"NONE", "MINER", "RIVOREZURA", "VEVOZAVA", "VUVIVAZU", "VEVERORO", "GIANT"};
// Seven names require GIANT to be 6; a value inserted before it stops the build until the table
// gets its name.
static_assert(std::size(AVATAR_TYPE_NAMES) == static_cast<size_t>(TournamentData::AvatarType::GIANT) + 1);

// An unset reference is skipped, so a scene may leave out a screen without breaking the others.
void Show(const engine::ObjectRef<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.Get()) target->SetActive(shown);
}

void ShowNumber(const engine::ObjectRef<engine::Text>& text, int32_t value) {
    if (engine::Text* target = text.Get()) target->SetText(std::to_string(value));
}

} // namespace

void TournamentMenu::OnCreate() { instance = this; }

void TournamentMenu::OnDestroy() {
    // If another menu was created before this one is destroyed, instance already points to that
    // one and must be kept.
    if (instance == this) instance = nullptr;
}

void TournamentMenu::Start() {
    AnalyticsController::LogScene(StringConfig::Scene_Tournament);
    engine::Time::SetTimeScale(1);
    // Both stores are loaded before ShowRelevantScreen and ShowCrowns read the state and the
    // crowns.
    ShopData::Load();
    TournamentData::Load();
    ShowRelevantScreen();
    // HideScreens does not cover the trophy room, so it is hidden separately here.
    Show(trophyRoom, false);
    engine::Log::Info("Is in tournament mode: ", CampaignData::IsInTournamentMode() ? "true" : "false");
    ShowCrowns();

    // Queues PERSONALITY_TYPE_COUNT opponent names, then the seven avatar names. Names A, B, C are
    // turned into C, B, A, and taking from the back yields A first.
    pendingProfiles.clear();
    for (int value = 0; value < PERSONALITY_TYPE_COUNT; ++value)
        pendingProfiles.push_back(ProfileName(TournamentData::PersonalityTypeName(static_cast<PersonalityType>(value))));
    for (const char* name : AVATAR_TYPE_NAMES) pendingProfiles.push_back(ProfileName(name));
    // Polled from the back; reversed so the pictures arrive in value order.
    std::reverse(pendingProfiles.begin(), pendingProfiles.end());
    // Comes last, so the loading screen lifts on a screen already chosen and filled.
    LoadingScreen::HideLoadingScreen();
}

void TournamentMenu::FrameStep() {
    LoadNextProfile();
    if (engine::Input::BackKeyDown()) {
        Back();
        // Leaves before the development key is looked at, so a frame that goes back does not also
        // change the tournament.
        return;
    }
    if (engine::Application::IsEditor() && engine::Input::GetKeyDown(engine::KeyCode::N)) {
        // N advances a running bracket by a round and in the other states ends the wait; the
        // screen is then chosen anew from the changed state.
        if (TournamentData::GetTournamentState() == TournamentData::STATE::IN_PROGRESS)
            TournamentData::ProgressToNextRound();
        else
            TournamentData::SkipWaiting();
        ShowRelevantScreen();
    }
}

void TournamentMenu::LoadNextProfile() {
    // One picture a frame, so a scene start never stalls on forty files.
    if (pendingProfiles.empty()) return;
    // The name is moved out before pop_back destroys the element. As it has left the queue, a
    // missing or failing picture is not tried again.
    const std::string name = std::move(pendingProfiles.back());
    pendingProfiles.pop_back();
    const std::string path = PROFILES_FOLDER + name;
    const engine::ResourceIndex* index = engine::ResourceIndex::Current();
    if (!index || !index->Contains(path)) return; // an absent picture is simply not in the map
    // The entry is made after a successful load, so avatars holds no null pictures.
    if (auto sprite = engine::Sprite::Load(path)) avatars[name] = std::move(sprite);
}

std::string TournamentMenu::ProfileName(const std::string& valueName) {
    std::string name = valueName;
    // The first character is raised and the rest lowered, whatever they follow: "A_B" gives "A_b".
    // Digits and underscores stay as they are, and an empty name stays empty.
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        name[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return name;
}

void TournamentMenu::ShowCrowns() {
    // The top counter counts the Normal crowns; the trophy room shows each difficulty.
    ShowNumber(crownsText, TournamentData::crownsNormal);
    ShowNumber(normalCrowns, TournamentData::crownsNormal);
    ShowNumber(hardCrowns, TournamentData::crownsHard);
    ShowNumber(insaneCrowns, TournamentData::crownsInsane);
}

// Leaves the main canvas, the music and the trophy room alone.
void TournamentMenu::HideScreens() {
    for (auto* screen : {&winLossCanvas, &avatarSelection, &tournamentScreen, &timerScreen, &tournamentBoard,
                         &resumeScreen, &startScreen})
        Show(*screen, false);
    Show(backButton, true);
    Show(topRightMenu, true);
}

void TournamentMenu::ShowRelevantScreen() {
    // Needed even though several of the screen methods call it too, because ShowWinLossScreen does
    // not.
    HideScreens();
    Show(mainCanvas, true);
    Show(tournamentMusic, true);
    switch (TournamentData::GetTournamentState()) {
    case TournamentData::STATE::WAITING: ShowTimerScreen(); break;
    case TournamentData::STATE::READY_TO_START: ShowStartScreen(); break;
    case TournamentData::STATE::IN_PROGRESS:
        // Arriving from the main menu shows the resume screen first; arriving from elsewhere, such
        // as a finished match, goes straight to the bracket.
        if (LoadingScreen::previousLevel == "MainMenu") ShowTournamentScreen();
        else ShowLadderScreen();
        break;
    case TournamentData::STATE::WIN_LOSS: ShowWinLossScreen(); break;
    }
}

void TournamentMenu::ShowTimerScreen() {
    HideScreens();
    Show(timerScreen, true);
    Show(tournamentBoard, true);
    engine::Log::Info("Show timer screen");
}

void TournamentMenu::ShowStartScreen() {
    HideScreens();
    Show(startScreen, true);
    Show(tournamentBoard, true);
    engine::Log::Info("Show start screen");
}

// The bracket takes the scene without the back button and the top right menu; they are hidden
// after HideScreens, which has just shown them.
void TournamentMenu::ShowLadderScreen() {
    HideScreens();
    Show(tournamentScreen, true);
    Show(backButton, false);
    Show(topRightMenu, false);
    engine::Log::Info("Show ladder screen");
}

// Despite its name this shows resumeScreen; the object called tournamentScreen belongs to
// ShowLadderScreen.
void TournamentMenu::ShowTournamentScreen() {
    HideScreens();
    Show(resumeScreen, true);
    Show(tournamentBoard, true);
    engine::Log::Info("Show tournament screen");
}

// Relies on its caller to have hidden the other screens. ShowRelevantScreen turns the music on
// before calling this, so the music ends up off.
void TournamentMenu::ShowWinLossScreen() {
    Show(winLossCanvas, true);
    Show(tournamentMusic, false);
    engine::Log::Info("Show win loss screen");
}

// This and ShowTrophyRoom hide each other's object, so the two overlays do not stack; the screen
// beneath is left as it is.
void TournamentMenu::ShowAvatarSelection() {
    Show(trophyRoom, false);
    Show(avatarSelection, true);
}

void TournamentMenu::ShowTrophyRoom() {
    Show(avatarSelection, false);
    ShowCrowns();
    Show(trophyRoom, true);
}

void TournamentMenu::HideOverlays() {
    Show(avatarSelection, false);
    Show(trophyRoom, false);
}

void TournamentMenu::StartTournament(int32_t difficulty) {
    TournamentData::StartTournament(difficulty);
    KorrathAnalytics::ReportEvent("Start Tournament");
    // Goes to the bracket directly: ShowRelevantScreen would pick the resume screen for a player
    // who came from the main menu.
    ShowLadderScreen();
}

void TournamentMenu::SkipTimer() {
    // Read once, before the wait ends, so the check, the payment and the reported event use the
    // same number. With a cost of 5, 5 gems pay and leave 0, while 4 open the shop.
    const int32_t cost = TournamentData::GemCostToSkip();
    if (ShopData::gems < cost) {
        OpenShop();
        return;
    }
    {
        // The gems paid and the wait ended are one commit: a kill never keeps one without the other.
        engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
        ShopData::gems -= cost;
        ShopData::Save();
        TournamentData::SkipWaiting();
    }
    // Stands outside the braces, so the commit scope has closed before the event is sent and the
    // screen redrawn.
    KorrathAnalytics::ReportEvent("Skip Wait", "", cost);
    ShowRelevantScreen();
}

void TournamentMenu::Load(const std::string& scene) { menuflow::LoadScene(*this, scene, false); }

void TournamentMenu::OpenShop() {
    // Set before the load, so the flag is in place when the shop scene starts.
    Shop::shouldOpenGemShop = true;
    Load("Shop");
}

void TournamentMenu::OpenAchievements() { Load("Achievements"); }

void TournamentMenu::Back() { Load("MainMenu"); }

// avatars and pendingProfiles are left out, as Start and LoadNextProfile fill them at run time.
void TournamentMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<TournamentMenu>("TournamentMenu")
        .Field("tournamentBoard", &TournamentMenu::tournamentBoard, "the board behind the start, wait and resume screens")
        .Field("tournamentScreen", &TournamentMenu::tournamentScreen, "holds the bracket")
        .Field("timerScreen", &TournamentMenu::timerScreen, "the wait")
        .Field("resumeScreen", &TournamentMenu::resumeScreen, "a tournament in progress, from the main menu")
        .Field("startScreen", &TournamentMenu::startScreen, "the choice of difficulty")
        .Field("mainCanvas", &TournamentMenu::mainCanvas, "the screens' canvas")
        .Field("winLossCanvas", &TournamentMenu::winLossCanvas, "the result of a finished tournament")
        .Field("avatarSelection", &TournamentMenu::avatarSelection, "the avatar choice")
        .Field("trophyRoom", &TournamentMenu::trophyRoom, "the crowns by difficulty")
        .Field("tournamentMusic", &TournamentMenu::tournamentMusic, "the scene's music, silent on the result")
        .Field("backButton", &TournamentMenu::backButton, "to the main menu")
        .Field("topRightMenu", &TournamentMenu::topRightMenu, "the counters and shop buttons")
        .Field("crownsText", &TournamentMenu::crownsText, "the top counter: Normal crowns")
        .Field("normalCrowns", &TournamentMenu::normalCrowns, "Normal crowns")
        .Field("hardCrowns", &TournamentMenu::hardCrowns, "Hard crowns")
        .Field("insaneCrowns", &TournamentMenu::insaneCrowns, "Insane crowns")
        .Method("ShowRelevantScreen", &TournamentMenu::ShowRelevantScreen)
        .Method("ShowTimerScreen", &TournamentMenu::ShowTimerScreen)
        .Method("ShowStartScreen", &TournamentMenu::ShowStartScreen)
        .Method("ShowLadderScreen", &TournamentMenu::ShowLadderScreen)
        .Method("ShowTournamentScreen", &TournamentMenu::ShowTournamentScreen)
        .Method("ShowWinLossScreen", &TournamentMenu::ShowWinLossScreen)
        .Method("HideScreens", &TournamentMenu::HideScreens)
        .Method("ShowAvatarSelection", &TournamentMenu::ShowAvatarSelection)
        .Method("ShowTrophyRoom", &TournamentMenu::ShowTrophyRoom)
        .Method("HideOverlays", &TournamentMenu::HideOverlays)
        .Method("StartTournament", &TournamentMenu::StartTournament)
        .Method("SkipTimer", &TournamentMenu::SkipTimer)
        .Method("OpenShop", &TournamentMenu::OpenShop)
        .Method("OpenAchievements", &TournamentMenu::OpenAchievements)
        .Method("Back", &TournamentMenu::Back);
}

} // namespace game
