#pragma once
// The achievement banner's queue: names of achievements waiting to be shown while
// the user is not signed in to game services. The banner component drains it.
#include <deque>
#include <string>

namespace game {

class AchievementPopup {
public:
    /// Achievement names (AchievementsData::AchievementType names), oldest first.
    static inline std::deque<std::string> achievementsToShow;

    /// Queues `achievement` for the banner.
    static void AddShowAchievement(const std::string& achievement);
};

} // namespace game
