#pragma once
// The tournament scene's controller: it shows one screen from the tournament
// store's state (wait, start, resume, bracket or result), fills the crown counters,
// starts and skips, and loads every opponent and avatar profile picture in the
// background for the bracket (`avatars`). TournamentMenu::instance is set while it
// exists. Limits: the development key N (next round, or the wait ended) works only
// with --dev; the Normal crowns are what the top counter shows.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class Sprite; class Text; class TypeRegistry; }

namespace game {

class TournamentMenu : public engine::Component {
public:
    static inline TournamentMenu* instance = nullptr;

    engine::ObjectRef<engine::GameObject> tournamentBoard, tournamentScreen, timerScreen, resumeScreen, startScreen,
        mainCanvas, winLossCanvas, avatarSelection, trophyRoom, tournamentMusic, backButton, topRightMenu;
    engine::ObjectRef<engine::Text> crownsText, normalCrowns, hardCrowns, insaneCrowns;
    /// Profile pictures by name ("Gamer", "Filler3", "Miner"); filled a few a frame after the start.
    std::map<std::string, std::shared_ptr<const engine::Sprite>> avatars;

    void OnCreate() override;
    void Start() override;
    void FrameStep() override;
    void OnDestroy() override;

    void ShowRelevantScreen();
    void ShowTimerScreen();
    void ShowStartScreen();
    void ShowLadderScreen();
    void ShowTournamentScreen();
    void ShowWinLossScreen();
    void HideScreens();
    /// The avatar choice and the trophy room over the board, and back.
    void ShowAvatarSelection();
    void ShowTrophyRoom();
    void HideOverlays();

    /// A new bracket at difficulty 0, 1 or 2, then the bracket.
    void StartTournament(int32_t difficulty);
    /// Pays the wait's gems (or opens the gem shop when they are short).
    void SkipTimer();
    void OpenShop();
    void OpenAchievements();
    void Back();

    /// "FILLER1" gives "Filler1", "NONE" gives "None".
    static std::string ProfileName(const std::string& valueName);
    /// Picture names still to load (tests watch them drain).
    size_t PendingProfileLoads() const { return pendingProfiles.size(); }
    static void ResetProcessState() { instance = nullptr; }
    static void Register(engine::TypeRegistry& registry);

private:
    void ShowCrowns();
    void LoadNextProfile();
    void Load(const std::string& scene);
    std::vector<std::string> pendingProfiles;
};

} // namespace game
