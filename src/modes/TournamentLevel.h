#pragma once
// The tournament round's level: the enemy side plays the opponent of
// Game::personalityToLoad (else the level template's own opponent), applied in
// OnCreate so that its statue, statue health and starting gold count when the match
// start-up reads the set-ups. The opponent is always a fresh copy of its template,
// held under the level, so its said lines and timers end with the match.
#include "core/Level.h"

namespace engine { class TypeRegistry; }

namespace game {

class TournamentLevel : public Level {
public:
    /// The level template's own opponent, used when no round chose one.
    engine::ResourceRef personalityTemplate;

    GAME_TYPE GetGameType() const override { return GAME_TYPE::TOURNAMENT; }
    void OnCreate() override;
    /// The load step has built the opponent's statue by now: the choice is spent.
    void Start() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
