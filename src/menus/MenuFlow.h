#pragma once
// What the front-end menus share when they lead somewhere: the scene change through
// the loading screen, the end of the menu music before a match or the shop, and the
// tournament's gate on the tutorial.
#include <string>

namespace engine { class Component; class GameObject; }

namespace game::menuflow {

/// The minimum time of every menu's scene change, seconds of real time.
constexpr float MINIMUM_LOADING_TIME = 0.25f;
/// The tournament's first scene.
inline const std::string TOURNAMENT_SCENE = "Tournament";
/// The preference that is 1 once the user has reached the tutorial's statue step.
inline const std::string SEEN_TUTORIAL_KEY = "hasSeenTheTutorial";

/// Loads `scene` through the loading screen, the routine running on `host`.
void LoadScene(engine::Component& host, const std::string& scene, bool showImage);
/// Removes the menu music's whole object when one plays.
void DestroyMenuMusic();
/// The tournament when the user has seen the tutorial's statue step; otherwise
/// shows `confirmation` (when set) and loads nothing.
void OpenTournamentOrAsk(engine::Component& host, engine::GameObject* confirmation);

} // namespace game::menuflow
