#pragma once
// The achievement banner (template "AchievementPopup"): shows newly unlocked
// achievements one after another while the user is not signed in to game services,
// each for DISPLAY_SECONDS of game time (so one shown while the match is paused
// stays until time runs again). One banner for the process: made on the first
// queued achievement, kept across scene loads, hidden between achievements.
//
// The queue holds AchievementsData::AchievementType names; a name already waiting
// is not queued again. A banner registers when it starts; a second banner made
// before the first started destroys itself when it starts. A name the table does
// not hold is skipped with a log line.
#include <deque>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"

namespace engine { class Image; class Text; class TypeRegistry; }

namespace game {

class AchievementPopup : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "AchievementPopup";
    static constexpr const char* PICTURES = "Achievements/";
    /// Game seconds one achievement is shown.
    static constexpr double DISPLAY_SECONDS = 7.0;

    /// Achievement names waiting to be shown, oldest first.
    static inline std::deque<std::string> achievementsToShow;

    /// The registered banner; null when none.
    static AchievementPopup* Instance() { return instance.Get(); }

    engine::ObjectRef<engine::Text> title;
    engine::ObjectRef<engine::Text> description;
    engine::ObjectRef<engine::Image> achievementImage;

    /// Queues `achievement` for the banner (AchievementsData::Unlock calls it).
    static void AddShowAchievement(const std::string& achievement);
    /// Shows the next waiting achievement when the banner is free; makes the banner
    /// when there is none.
    static void ShowAchievement();
    void FinishShowingAchievement();
    /// An achievement is on screen.
    bool IsShowing() const;

    void Start() override;
    void OnDestroy() override;

    /// Back to the process-start state (tests): empty queue, no banner.
    static void ResetProcessState();
    static void Register(engine::TypeRegistry& registry);

private:
    static inline engine::Handle<AchievementPopup> instance;
};

} // namespace game
