#pragma once
// The endless mode's menu: continue the run kept between nights or start a new one
// (asking first when a run is in progress), the run's night, the kills of every run
// and the best run. The intro and the menu open the night the same way.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class Text; class TypeRegistry; }

namespace game {

class EndlessDeadsMenu : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> continueButton;
    engine::ObjectRef<engine::Text> currentDayText, totalZombiesKilled, bestDaysSurvived;
    /// The confirmation before a new game ends the run in progress.
    engine::ObjectRef<engine::GameObject> areYouSure;

    /// Fills the counts; continue shows only while a run is in progress.
    void Start() override;
    /// The back key leads to the main menu.
    void FrameStep() override;

    void ContinueButton();
    /// Asks first when a run is in progress; otherwise starts at once.
    void NewGameButton();
    /// Ends the stored run, starts a new one and opens its first night.
    void StartNewGame();
    void MainMenuButton();
    void ShowLeaderboard();

    /// After the run is prepared: the armory while slot 11 has points to spend, else
    /// the night itself. The scene load runs as a routine on `host`.
    static void OpenTheNight(engine::Component& host);
    /// What both leaderboard buttons do: log, and read the sign-in state.
    static void LogLeaderboardButton();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
