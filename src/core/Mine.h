#pragma once
// A gold mine on the field (template "Mine"). At most two miners hold a working
// spot beside it at a time, one on each side; the gold picture shrinks with the
// gold left and the mine hides itself for good once it is empty.
//
// Spots are freed lazily: a listed miner that is gone, dead, without behaviour or
// working another mine loses its spot at the next space check or release, so the
// order of the list (and with it each miner's side of the mine) shifts then. A
// check after which no claim anywhere changed and every listed miner lives with the
// same behaviour is answered without asking the behaviours again.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine { class Renderer; class TypeRegistry; }

namespace game {

class Ai;
class Miner;
class Team;
class Unit;

class Mine : public engine::Component {
public:
    /// What a mine asks of the behaviour of a unit that works it: the mine it has
    /// chosen. A miner's behaviour implements it and answers it from
    /// Ai::AsMineWorker; a behaviour that does not is taken to keep its spot.
    class Worker {
    public:
        virtual ~Worker() = default;
        /// The mine the unit works or heads for; null for none.
        virtual const Mine* CurrentMine() const = 0;
        /// True when the worker holds its choice in a Claim, so every change of it is
        /// seen; a mine asks any other worker again on each check.
        virtual bool ClaimsAreCounted() const { return false; }
    };

    /// A worker's chosen mine: a handle whose every change (set, copied, made or gone)
    /// is counted, so a mine knows when its list may hold a miner gone elsewhere.
    class Claim {
    public:
        Claim() { ++changes; }
        Claim(const Claim& other) : mine(other.mine) { ++changes; }
        Claim& operator=(const Claim& other) {
            mine = other.mine;
            ++changes;
            return *this;
        }
        ~Claim() { ++changes; }
        Claim& operator=(Mine* chosen) {
            Reset(chosen);
            return *this;
        }
        void Reset(Mine* chosen = nullptr) {
            mine.Reset(chosen);
            ++changes;
        }
        Mine* Get() const { return mine.Get(); }
        explicit operator bool() const { return static_cast<bool>(mine); }
        /// Every change of every claim so far.
        static uint64_t Changes() { return changes; }

    private:
        engine::Handle<Mine> mine;
        static inline uint64_t changes = 0;
    };

    static constexpr int32_t MAX_MINERS_PER_MINE = 2;
    static constexpr float MINING_OFFSET = 1.0f; ///< distance of a working spot from the centre

    int32_t gold = 2500;       ///< gold left (template value)
    int32_t startingGold = 0;  ///< gold when the mine started
    float startingScale = 1.0f; ///< x scale of goldToScale when the mine started
    engine::ObjectRef<engine::Renderer> rocksSprite;
    engine::ObjectRef<engine::Renderer> goldSprite;
    engine::ObjectRef<engine::GameObject> goldToScale; ///< the part that shrinks as the gold runs out
    /// The miners holding a spot, in reservation order.
    std::vector<engine::Handle<Unit>> miners;
    Team* team = nullptr; ///< the side it was placed for; none for a neutral mine

    void Start() override;

    /// False before the mine has started; otherwise true while fewer than two miners
    /// hold a spot, or when this miner holds one.
    bool HasSpaceForMiner(Unit* miner);
    bool MinerAlreadyHasSpot(const Unit* miner) const;
    /// Lists the miner when there is space and it holds no spot yet.
    bool ReserveSpotForMiner(Unit* miner);
    /// The first listed miner works on its own side of the mine, every other one
    /// (and a miner not listed) on the enemy's side.
    engine::Vec3 GetMiningSpotForMiner(const Unit* miner) const;
    void RelinquishSpotForMiner(Unit* miner);
    /// Takes up to `amount` gold (never more than is left); answers what was taken.
    int32_t ExtractGold(int32_t amount);
    bool HasGold() const { return gold > 0; }
    /// Drops the miners that lost their claim (see the top of this file).
    void UpdateMiners();

    static void Register(engine::TypeRegistry& registry);

private:
    /// Whether the list is as the last full check left it, with nothing it depends on changed.
    bool ListUnchangedSinceCheck() const;

    // What the last full check saw: the claims' count and each listed miner's
    // behaviour (null for none or one whose claims are not counted, which always asks again).
    uint64_t checkedClaims = 0;
    bool checked = false;
    std::array<const Ai*, MAX_MINERS_PER_MINE> checkedAis{};
};

} // namespace game
