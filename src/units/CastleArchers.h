#pragma once
// The archers on a side's wall.
namespace game {

class Team;

class CastleArchers {
public:
    explicit CastleArchers(Team* team);
    virtual ~CastleArchers() = default;
    /// One physics step of the wall's archers.
    virtual void Update();
    Team* team = nullptr;
};

} // namespace game
