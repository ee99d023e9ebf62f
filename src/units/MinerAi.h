#pragma once
// The miner's behaviour: chooses a gold mine with a free working spot and holds it,
// walks to the spot and strikes, runs home with a full bag (or with any gold once
// close to the own wall, so a trip home is finished), and fights like any unit when
// it cannot mine (garrison stance, or no mine with gold and space).
#include "core/Ai.h"
#include "core/Mine.h"
#include "engine/object/Handle.h"

namespace game {

class Miner;

class MinerAi : public Ai, public Mine::Worker {
public:
    /// A miner with gold this close to its own wall (in x) finishes the trip home.
    static constexpr float FINISH_TRIP_DISTANCE = 4.0f;
    /// Closer than this to the working spot (in x and in y) counts as standing on it.
    static constexpr float SPOT_DISTANCE = 0.1f;
    /// A later mine is preferred while it is less than this times as far.
    static constexpr float NEARER_MINE_FACTOR = 1.2f;
    /// Beyond this distance in x the walk does not steer in depth yet.
    static constexpr float STEER_DEPTH_DISTANCE = 7.0f;
    static constexpr float SLOW_DOWN_DISTANCE = 0.5f;

    explicit MinerAi(Unit* unit);

    bool isMining = true; ///< no decision reads it
    Mine::Claim currentMine; ///< the mine chosen, where the miner holds a spot
    bool isAbleToMine = true; ///< false would leave the miner only fighting

    const Mine* CurrentMine() const override { return currentMine.Get(); }
    const Mine::Worker* AsMineWorker() const override { return this; }
    bool ClaimsAreCounted() const override { return true; }

    void Update() override;
    /// Drops a dry mine, keeps one in reach, else picks the nearest with space (a later
    /// mine wins while less than 1.2 times as far) and reserves a spot there.
    void UpdateMineTarget();
    /// Turns at once; steers in depth only within 7 units in x, slows over the last half unit.
    void RunToTarget(Unit* unit, engine::Vec2 target, bool adjustYEarly) override;

private:
    Miner* miner = nullptr;
};

} // namespace game
