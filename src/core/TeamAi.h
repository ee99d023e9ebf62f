#pragma once
// The computer's commander of one side: builds units toward the level's targets and
// switches the stance. Run by the level's per-frame driver once the match started.
namespace game {

class Team;

class TeamAi {
public:
    explicit TeamAi(Team* team);
    virtual ~TeamAi() = default;
    virtual void Update();

    Team* team = nullptr;
};

} // namespace game
