#pragma once
// The main menu's game-services controls. The sign-in and leaderboard buttons stay
// hidden (the menu's own leaderboard button stands in for them); the achievements
// and leaderboard buttons sign in and open the platform's screens.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class GooglePlayMainMenu : public engine::Component {
public:
    static inline GooglePlayMainMenu* instance = nullptr;

    engine::ObjectRef<engine::GameObject> googleLoginButton;
    engine::ObjectRef<engine::GameObject> googleLeaderboardButton;

    void Start() override;
    void FrameStep() override;
    void OnDestroy() override;

    void Login();
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    /// There are no quests to show.
    void ShowQuesetsUI() {}

    static void Register(engine::TypeRegistry& registry);
    static void ResetProcessState() { instance = nullptr; }

private:
    void HideButtons();
};

} // namespace game
