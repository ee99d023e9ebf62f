#include "interface/AchievementPopup.h"

namespace game {

void AchievementPopup::AddShowAchievement(const std::string& achievement) {
    achievementsToShow.push_back(achievement);
}

} // namespace game
