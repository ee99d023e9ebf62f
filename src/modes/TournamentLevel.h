#pragma once
// The tournament round's level: the enemy side plays the opponent of
// Game::personalityToLoad, applied in OnCreate so that its statue, statue health
// and starting gold count when the match start-up reads the set-ups.
#include "core/Level.h"

namespace engine { class TypeRegistry; }

namespace game {

class TournamentLevel : public Level {
public:
    GAME_TYPE GetGameType() const override { return GAME_TYPE::TOURNAMENT; }
    void OnCreate() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
