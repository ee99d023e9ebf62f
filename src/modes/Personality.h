#pragma once
// The tournament opponent: a template under "Personalities" held by the level during
// a tournament match. Its kind is stored under "personalityType" because "type"
// names the component class in a template.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/TournamentData.h"

namespace engine { class TypeRegistry; }

namespace game {

class Personality : public engine::Component {
public:
    enum class UserControlSkill : int32_t { LIMITED = 0, USES_IT_BUT_NOT_WELL = 1, PRO = 2 };

    PersonalityType type = PersonalityType::FILLER;
    PersonalityTier tier = PersonalityTier::BOTTOM;
    std::string name;
    engine::ResourceRef statue;          ///< the enemy statue template
    std::vector<std::string> aiWon;      ///< shown as stored
    std::vector<std::string> aiLost;
    UserControlSkill userControlSkill = UserControlSkill::LIMITED;
    int32_t statueHealth = 0;            ///< the enemy statue's health; 0 keeps the level's
    int32_t startingGold = 0;            ///< the enemy side's starting gold; 0 keeps the level's

    /// One random line in the display's opponent bubble; nothing for an empty list.
    void Say(const std::vector<std::string>& sayings);
    /// The opponent's kind in lower case (names its profile picture).
    std::string TypeName() const;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game

namespace engine {
template <> struct EnumNames<game::Personality::UserControlSkill> {
    using E = game::Personality::UserControlSkill;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::LIMITED, "LIMITED"}, {E::USES_IT_BUT_NOT_WELL, "USES_IT_BUT_NOT_WELL"}, {E::PRO, "PRO"}};
};
} // namespace engine
