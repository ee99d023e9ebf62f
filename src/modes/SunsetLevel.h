#pragma once
// The base of the levels held until sunset: a sun from "LevelBackgrounds/Sun" hung
// under the camera sinks from where it was made to `sunSetPositionY` as the level's
// clock runs toward `timeForSunToSet`. Each variant decides when the clock runs
// (AdvanceSun) and what the sunset means for its win.
//
// The sky's painted sun (a child named "Sun" of the background layer) is hidden
// while the sinking one is up, so only one sun shows.
#include "core/Level.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine { class TypeRegistry; }

namespace game {

class SunsetLevel : public Level {
public:
    inline static const std::string SUN_TEMPLATE = "LevelBackgrounds/Sun";
    inline static const std::string SUN_TAG = "Sun";

    float timeForSunToSet = 145.0f;
    float timeElapsed = 0.0f;     ///< seconds of game time the sun has been sinking
    float sunSetPositionY = -1.65f;
    engine::Vec3 originalSunPosition{};
    engine::Handle<engine::GameObject> sun;

    void LoadBackground() override;
    void DestroyBackground() override;

    /// Runs the clock by `seconds` and places the sun; with --dev the key T sets it at once.
    void AdvanceSun(float seconds);
    bool HasSunSet() const { return timeElapsed > timeForSunToSet; }
    /// The user's statue has fallen (the match is then lost).
    static bool FriendlyStatueFell();
    /// Every enemy fighter is gone (miners do not count).
    static bool EnemyArmyGone();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
