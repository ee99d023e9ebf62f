// The endless night's wave generator: the night's rating, the kinds it may bring,
// the budget shared among them, and the dead brought out over the night.
#include <algorithm>
#include <cmath>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Routine.h"
#include "engine/object/GameObject.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsData.h"
#include "units/Zombie.h"

namespace game {

namespace {

using Kinds = std::vector<UnitType>;

// The number in each pool's name is its count of kinds, and each pool contains the one before it.
// ZOMBIE_RUV is in none of them; StandardWave adds it separately.
const Kinds K3{UnitType::ZOMBIE, UnitType::ZOMBIE_RISER, UnitType::ZOMBIE_THROWER};
const Kinds K4{UnitType::ZOMBIE, UnitType::ZOMBIE_RISER, UnitType::ZOMBIE_RISER_CRAWLER, UnitType::ZOMBIE_THROWER};
const Kinds K5{UnitType::ZOMBIE, UnitType::ZOMBIE_RUNNER, UnitType::ZOMBIE_RISER, UnitType::ZOMBIE_RISER_CRAWLER,
               UnitType::ZOMBIE_THROWER};
const Kinds K6{UnitType::ZOMBIE,       UnitType::ZOMBIE_TANK,          UnitType::ZOMBIE_RUNNER,
               UnitType::ZOMBIE_RISER, UnitType::ZOMBIE_RISER_CRAWLER, UnitType::ZOMBIE_THROWER};
const Kinds K8{UnitType::ZOMBIE_LEADER, UnitType::ZOMBIE_TANK_LEADER,  UnitType::ZOMBIE,
               UnitType::ZOMBIE_TANK,   UnitType::ZOMBIE_RUNNER,       UnitType::ZOMBIE_RISER,
               UnitType::ZOMBIE_RISER_CRAWLER, UnitType::ZOMBIE_THROWER};
const Kinds LEADERS{UnitType::ZOMBIE_LEADER, UnitType::ZOMBIE_TANK_LEADER};

constexpr int32_t MAX_GROUP = 6;
constexpr float GROUP_SPREAD_SECONDS = 2.0f;
constexpr float PASS_OVER_CHANCE = 0.5f;
constexpr float INSIDE_ARMY_CHANCE = 0.35f;
constexpr float RISER_REACH = 12.0f;
constexpr float INSIDE_ARMY_OFFSET = 6.0f;
constexpr int32_t RISE_SOUND_PRIORITY = 128;
constexpr const char* RISE_EFFECT = "DirtRise";
constexpr const char* RISE_SOUND = "DeadsRiseDirt";

float R() { return engine::Random::Value(); }
int32_t CeilToInt(float v) { return static_cast<int32_t>(std::ceil(v)); }
bool Contains(const Kinds& kinds, UnitType kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }
bool IsLeader(UnitType kind) { return Contains(LEADERS, kind); }

Kinds Join(Kinds a, const Kinds& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Adds the kind about half the time. The pools passed in never hold it, so it cannot appear twice.
void MaybeAddRuv(Kinds& kinds) {
    if (R() > 0.5f) kinds.push_back(UnitType::ZOMBIE_RUV);
}

/// Whether the template cache can build the kind; a cache not made yet cannot tell,
/// and the build itself answers then.
bool CacheHolds(UnitType kind) {
    if (!AssetCache::DidInit() || AssetCache::GetUnitPrefab(kind)) return true;
    engine::Log::Warning("Endless wave: the template cache has no ", engine::EnumName(kind), "; skipped");
    return false;
}

float XOf(const engine::GameObject& object) { return object.GetTransform().Position().x; }

// The level is held by reference across the wait, so the routine must not outlive it;
// BuildUnitDelayed starts it on that same level. Kind and delay are copies, as a reference to an
// argument could dangle by the time the wait ends.
engine::Routine DelayedBuild(EndlessDeads& level, UnitType kind, float delay) {
    ++level.numUnitsToSpawn;
    co_await engine::WaitSeconds(delay);
    // Counted before the build, so a build that returns null still counts and the two counters can
    // meet.
    ++level.numUnitsSpawned;
    level.BuildUnit(kind);
}

/// The summoners' way to raise a riser through one level; recognisable, so only
/// that level takes it away again.
struct RiserHook {
    EndlessDeads* level;
    void operator()() const {
        // A level destroyed without unhooking is no longer the current one.
        if (Level::instance == level) level->RiserSpawn(false);
    }
};

} // namespace

// Only schedules: the whole wave is picked up front and each chosen entry gets its own delayed
// routine, so the call returns before the dead appear.
void EndlessDeads::SpawnWave(float timeToSpawnOver, float delay, bool /*isNight*/) {
    engine::Log::Info("Spawn wave");
    const Wave wave = PickWaveToSpawn(currentDay);
    const float t = timeToSpawnOver;
    const size_t length = wave.size();
    size_t i = 0;
    while (i < length) {
        // Passing over drops one entry for good, while the other half of the draws take a group of
        // 1 to 6 neighbours. With an average group of 3.5, about 3.5 of every 4.5 entries are
        // built, leaving aside the cut at the wave's end.
        if (R() >= PASS_OVER_CHANCE) {
            ++i;
            continue;
        }
        // At least one, so a draw of exactly 0 cannot stall the walk.
        const size_t n = std::min(length - i, static_cast<size_t>(std::clamp(CeilToInt(MAX_GROUP * R()), 1, MAX_GROUP)));
        engine::Log::Debug("Spawn a group wave of size: ", n);
        const float v = R();
        float at;
        // The group's first entry alone sets the time for all of it, even if later members are of
        // another kind. With a delay of 10 and t of 100, leaders come at 10 to 35, risers at 10 to
        // 85, runners at 35 to 110 and the rest at 10 to 110.
        switch (wave[i]) {
        case UnitType::ZOMBIE_LEADER:
        case UnitType::ZOMBIE_TANK_LEADER: at = delay + R() * t * 0.25f; break;
        case UnitType::ZOMBIE_RISER: at = delay + R() * t * 0.75f; break;
        case UnitType::ZOMBIE_RUNNER: at = delay + 0.25f * t + R() * t * 0.75f; break;
        default: at = delay + v * t; break;
        }
        // Each member gets its own offset of up to 2 seconds, so the last may arrive that much
        // after delay plus t.
        for (size_t k = 0; k < n; ++k) BuildUnitDelayed(wave[i + k], at + GROUP_SPREAD_SECONDS * R());
        i += n;
    }
}

EndlessDeads::Wave EndlessDeads::PickWaveToSpawn(int32_t day) {
    const int32_t rating = GetWaveRating(day);
    engine::Log::Info("Spawn wave with rating: ", rating);
    return StandardWave(rating, day);
}

// Day 0 gives 50 to 80 and day 1 gives 65 to 95. From day 2 the rating climbs with the day: about
// 103 to 126 on day 2, and a steady 250 from day 15, where the clamp holds t at 1.
int32_t EndlessDeads::GetWaveRating(int32_t day) {
    const float r = R();
    if (day <= 0) return CeilToInt(30.0f * r + 50.0f);
    if (day == 1) return CeilToInt(30.0f * r + 65.0f);
    const float t = engine::math::Clamp01((2.0f * r + static_cast<float>(day)) / 15.0f);
    return CeilToInt(170.0f * t + 80.0f);
}

// The day decides which kinds may come, the rating how many of them. Kinds picked here are not yet
// marked as seen; BuildWave does that, so PickUnseen must run before it.
EndlessDeads::Wave EndlessDeads::StandardWave(int32_t rating, int32_t day) {
    Kinds kinds;
    bool extras = false;
    if (day <= 0) {
        kinds = {UnitType::ZOMBIE};
    } else if (day == 1) {
        // A night built on a single picked kind also sets `extras`, which adds plain zombies
        // beside it.
        kinds = PickUnseen(K3);
        extras = true;
    } else if (day == 2) {
        kinds = PickUnseen(K4);
        extras = true;
    } else if (day == 3) {
        kinds = K4;
    } else if (day == 4) {
        kinds = PickUnseen(K5);
        extras = true;
    } else if (day == 5) {
        kinds = PickN(K5, 3);
    } else if (day == 6) {
        kinds = PickUnseen(K6);
        extras = true;
    } else if (day == 7) {
        // The two picks are independent and may name the same kind. It still gets one share,
        // because GetWaveUnitsFromTypes walks its table rather than this list.
        kinds = Join(PickUnseen(K6), PickN(K6, 2));
    } else if (day == 8) {
        kinds = PickN(K6, 3);
        extras = true;
    } else if (day == 9) {
        kinds = Join(PickN(K6, 3), {UnitType::ZOMBIE_RUV});
    } else if (day == 10) {
        kinds = PickN(K6, 3);
        MaybeAddRuv(kinds);
    } else if (day == 11) {
        kinds = Join(PickN(K6, 3), PickUnseen(LEADERS));
        MaybeAddRuv(kinds);
    } else if (day == 12) {
        kinds = PickN(K8, 4);
        MaybeAddRuv(kinds);
    } else if (day == 13) {
        kinds = PickN(K8, 3);
        MaybeAddRuv(kinds);
    } else if (day < 20) {
        const float v = R();
        // One draw picks the variety: 10% one kind, 20% two, 30% three and 40% four.
        kinds = PickN(K8, v < 0.1f ? 1 : v < 0.3f ? 2 : v < 0.6f ? 3 : 4);
        MaybeAddRuv(kinds);
    } else {
        const float v = R();
        // 10% two kinds, 20% three, and 70% the whole pool.
        kinds = v < 0.1f ? PickN(K8, 2) : v < 0.3f ? PickN(K8, 3) : K8;
        MaybeAddRuv(kinds);
    }
    return BuildWave(rating, kinds, extras);
}

// Leaders and ZOMBIE_RUV are added by chance and cost nothing of the rating; the ordinary kinds
// share the rating by random weights. The extra zombies also come on top of it.
EndlessDeads::Wave EndlessDeads::BuildWave(int32_t rating, const std::vector<UnitType>& kinds,
                                           bool shouldThrowInAFewDeads) {
    // Done before the counts are known, so a picked kind is marked even if its share rounds down
    // to no units.
    for (UnitType kind : kinds) EndlessDeadsData::SeenUnit(kind);

    Wave wave;
    Kinds ordinary;
    for (UnitType kind : kinds) {
        if (IsLeader(kind)) {
            if (!CacheHolds(kind)) continue;
            wave.push_back(kind);
            // Gives one leader in 50% of cases, two in 35% and three in 15%.
            if (R() < 0.5f) {
                wave.push_back(kind);
                if (R() < 0.3f) wave.push_back(kind);
            }
        } else if (kind == UnitType::ZOMBIE_RUV) {
            if (!CacheHolds(kind)) continue;
            wave.push_back(kind);
            // Two in 20% of cases, otherwise one.
            if (R() < 0.2f) wave.push_back(kind);
        } else {
            ordinary.push_back(kind);
        }
    }

    const std::vector<WaveUnit> entries = GetWaveUnitsFromTypes(ordinary);
    std::vector<float> weights;
    weights.reserve(entries.size());
    float sum = 0.0f;
    for (size_t k = 0; k < entries.size(); ++k) {
        weights.push_back(R());
        sum += weights.back();
    }
    engine::Log::Debug("Choose to spawn units from: ", entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        // All weights drawn as 0 share the budget evenly rather than dividing by 0.
        const float share = sum > 0.0f ? weights[k] / sum : 1.0f / static_cast<float>(entries.size());
        // With a rating of 100, weights 0.75 and 0.25 and costs 5 and 10, the counts are 75 / 5 =
        // 15 and 25 / 10 rounded down to 2. What rounding leaves over is not spent.
        const int32_t count =
            engine::math::FloorToInt(share * static_cast<float>(rating) / static_cast<float>(entries[k].value));
        engine::Log::Debug(engine::EnumName(entries[k].unitType), ": ", count, " ", share);
        // Equal kinds stay next to each other in the wave, so the groups that SpawnWave cuts from
        // it are mostly of one kind.
        wave.insert(wave.end(), static_cast<size_t>(std::max(count, 0)), entries[k].unitType);
    }

    if (shouldThrowInAFewDeads) {
        // A tenth of the rating, rounded up when added: a rating of 95 brings 10 more.
        const float extra = static_cast<float>(rating) * 0.1f;
        engine::Log::Debug("Spawn extra deads: ", engine::math::FloorToInt(extra));
        wave.insert(wave.end(), static_cast<size_t>(std::max(CeilToInt(extra), 0)), UnitType::ZOMBIE);
    }
    return wave;
}

// Draws without putting back, from a copy, so a kind is not repeated unless the pool repeats it.
// An n above the pool's size gives the whole pool in random order.
std::vector<UnitType> EndlessDeads::PickN(const std::vector<UnitType>& kinds, int32_t n) {
    Kinds left = kinds;
    Kinds picked;
    for (int32_t k = 0; k < n && !left.empty(); ++k) {
        const int at = engine::Random::Range(0, static_cast<int>(left.size()));
        picked.push_back(left[static_cast<size_t>(at)]);
        left.erase(left.begin() + at);
    }
    return picked;
}

// Returns a single kind, preferring those not yet met in this run; once all in the pool are met,
// any of them may come. An empty pool gives an empty list, as there would be nothing to index.
std::vector<UnitType> EndlessDeads::PickUnseen(const std::vector<UnitType>& kinds) {
    if (kinds.empty()) return {};
    const Kinds seen = EndlessDeadsData::GetUnitsSeen().units;
    Kinds unseen;
    for (UnitType kind : kinds)
        if (!Contains(seen, kind)) unseen.push_back(kind);
    const Kinds& from = unseen.empty() ? kinds : unseen;
    return {from[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(from.size())))]};
}

// Walks the level's table, so the result has the table's order and a kind missing from the table
// is left out without a warning.
std::vector<EndlessDeads::WaveUnit> EndlessDeads::GetWaveUnitsFromTypes(const std::vector<UnitType>& kinds) const {
    std::vector<WaveUnit> entries;
    for (const WaveUnit& entry : waveUnits) {
        if (!Contains(kinds, entry.unitType)) continue;
        // BuildWave divides by this cost, so zero or less must not get through.
        if (entry.value <= 0) {
            engine::Log::Warning("Endless wave: ", engine::EnumName(entry.unitType), " costs ", entry.value,
                                 "; skipped");
            continue;
        }
        if (CacheHolds(entry.unitType)) entries.push_back(entry);
    }
    return entries;
}

void EndlessDeads::BuildUnitDelayed(UnitType kind, float delay) { StartRoutine(DelayedBuild(*this, kind, delay)); }

Unit* EndlessDeads::BuildUnit(UnitType kind) {
    // The chance is drawn for risers alone; about 35% of them come up around the user's army.
    if (kind == UnitType::ZOMBIE_RISER) return RiserSpawn(R() < INSIDE_ARMY_CHANCE);
    return SpawnUnit(kind);
}

// Null is an ordinary result that callers must expect: there may be no match, no enemy team, or no
// unit built.
Unit* EndlessDeads::SpawnUnit(UnitType kind) {
    Team* dead = Game::instance ? Game::instance->enemyTeam.get() : nullptr;
    if (!dead) {
        engine::Log::Warning("Endless wave: no match to build ", engine::EnumName(kind), " in");
        return nullptr;
    }
    Unit* unit = dead->BuildUnit(kind, true);
    if (!unit) return nullptr;
    const float m = NightScaling();
    unit->SetMultipliers(m, m);
    return unit;
}

float EndlessDeads::NightScaling() const {
    if (currentDay <= 4) return 1.0f;
    // Keeps a period of 0 from dividing by zero.
    const int32_t period = std::max(scalingPeriod, 1);
    return std::pow(scalingFactor, static_cast<float>((currentDay - 4) / period));
}

Unit* EndlessDeads::RiserSpawn(bool insideFriendlyArmy) {
    Unit* unit = SpawnUnit(UnitType::ZOMBIE_RISER);
    if (!unit) return nullptr;
    // Needs no null test: SpawnUnit returns a unit only after finding both the match and this
    // team.
    Team& dead = *Game::instance->enemyTeam;
    Team* user = Game::instance->friendlyTeam.get();

    float a = dead.AverageMilitaryPositionX();
    if (dead.mostForwardUnit) a = XOf(dead.mostForwardUnit->Owner());
    // Taking 6 off before adding up to 12 centres the spread on the army: an average of 20 puts
    // the riser between 14 and 26.
    if (insideFriendlyArmy && user) a = user->AverageMilitaryPositionX() - INSIDE_ARMY_OFFSET;
    float x = a + RISER_REACH * R();
    // Applied after the draw, so with the wall at 10 a riser meant for 7 comes up at 10.
    if (user && user->wall) x = std::max(x, XOf(*user->wall));
    const float y = Game::BATTLEFIELD_TOP + (Game::BATTLEFIELD_BOTTOM - Game::BATTLEFIELD_TOP) * R();
    // The depth the unit was built with is kept; only x and y change.
    const float z = unit->Owner().GetTransform().Position().z;
    unit->SetPosition({x, y, z});
    unit->FaceDirection(-1);

    // A missing cache or effect costs only the dirt; the riser is already in place.
    if (engine::GameObject* dirt = AssetCache::DidInit() ? AssetCache::GetEffect(RISE_EFFECT) : nullptr)
        dirt->GetTransform().SetPosition({x, y + 0.1f, z + y - 0.1f});
    SoundManager::PlayRandomSound(RISE_SOUND, Owner().GetTransform().Position(), 1.0f, false, RISE_SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::DEFAULT);
    if (auto* zombie = dynamic_cast<Zombie*>(unit)) zombie->KnockBackAroundRise();
    return unit;
}

// Replaces whichever spawner was set, so the level that hooks last receives the summoners' risers.
void EndlessDeads::HookRiserSpawner() { Zombie::riserSpawner = RiserHook{this}; }

void EndlessDeads::UnhookRiserSpawner() {
    // `target` gives null when the spawner is empty or holds another type of callable. With the
    // level compared as well, a hook set since by another level stays in place.
    if (const RiserHook* hook = Zombie::riserSpawner.target<RiserHook>(); hook && hook->level == this)
        Zombie::riserSpawner = nullptr;
}

} // namespace game
