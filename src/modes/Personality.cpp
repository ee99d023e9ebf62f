#include "modes/Personality.h"

#include <algorithm>
#include <cctype>

#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"

namespace game {

void Personality::Say(const std::vector<std::string>& sayings) {
    if (sayings.empty()) return;
    Hud* hud = Hud::instance;
    engine::GameObject* bubble = hud ? hud->personalityMessage.Get() : nullptr;
    if (!bubble) return;
    const std::string& line = sayings[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sayings.size())))];
    bubble->SetActive(false);
    bubble->SetActive(true); // restarts the bubble's appearance
    if (auto* text = bubble->GetComponentInChildren<engine::Text>(true)) text->SetText(line);
}

std::string Personality::TypeName() const {
    std::string name = TournamentData::PersonalityTypeName(type);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

void Personality::Register(engine::TypeRegistry& registry) {
    registry.Add<Personality>("Personality")
        .Field("personalityType", &Personality::type, "the opponent's kind (names its profile picture)")
        .Field("tier", &Personality::tier, "strength class in the bracket")
        .Field("name", &Personality::name, "shown as stored")
        .Field("statue", &Personality::statue, "the enemy statue template")
        .Field("aiWon", &Personality::aiWon, "lines said when the opponent wins, shown as stored")
        .Field("aiLost", &Personality::aiLost, "lines said when the opponent loses, shown as stored")
        .Field("userControlSkill", &Personality::userControlSkill, "how well it drives its selected unit")
        .Field("statueHealth", &Personality::statueHealth, "the enemy statue's health; 0 keeps the level's")
        .Field("startingGold", &Personality::startingGold, "the enemy's starting gold; 0 keeps the level's");
}

} // namespace game
