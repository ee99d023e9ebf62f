#pragma once
// The endless night-survival level: one match is one night. The user's side holds
// its statue against waves of the dead (the computer's side) until the night's clock
// runs out; the dawn save then carries the survivors, the gold and the statue's
// damage into the next night. The level also draws the night: a sinking moon, a
// brightening sky, fading stars, rain, lightning and the sunrise.
//
// The night's states and sky live in EndlessDeads.cpp; the wave generator and the
// spawning of the dead (risers included) in EndlessDeadsWaves.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Level.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine {
class GameObject;
class Light2D;
class ParticleSystem;
class Renderer;
class TypeRegistry;
} // namespace engine

namespace game {

class EndlessDeadsNightBackground;
class Game;
class Unit;

class EndlessDeads : public Level {
public:
    /// One state of the night, run once per frame.
    using State = void (EndlessDeads::*)();

    /// A kind of dead the rating can buy, and its cost. The list's order is the
    /// order the budget is shared out in.
    struct WaveUnit {
        UnitType unitType = UnitType::ZOMBIE;
        int32_t value = 1;                ///< rating cost of one unit
        int32_t levelBeforeCanBeSeen = 0; ///< not read
        int32_t maxNumber = 0;            ///< not read
        static void Describe(engine::FieldTable<WaveUnit>& t);
    };
    using Wave = std::vector<UnitType>;

    inline static const std::string LEVEL_NAME = "Endless Deads/EndlessDeads";
    inline static const std::string MOON_TEMPLATE = "LevelBackgrounds/Moon";
    inline static const std::string SUN_TEMPLATE = "LevelBackgrounds/Sun";
    inline static const std::string SUN_TAG = "Sun";

    // Template fields.
    float nightTime = 180.0f;
    float sunSetPositionY = -1.85f;
    float lightIntensityNormal = 1.0f;
    float lightIntensityPeak = 2.0f;
    float sunriseCameraPosition = 2.0f;
    engine::Vec3 sunPositionBeforeRising{};
    engine::Vec3 sunPositionEnd{};
    std::vector<engine::ResourceRef> endlessLevelMusic;
    float scalingFactor = 1.5f;
    int32_t scalingPeriod = 4;
    std::vector<WaveUnit> waveUnits;

    // Runtime.
    engine::Handle<engine::GameObject> moon, sun;
    engine::Handle<engine::Light2D> light;
    engine::Handle<EndlessDeadsNightBackground> deadsBackground;
    std::vector<engine::Handle<engine::Renderer>> starRenderers;
    engine::Handle<engine::ParticleSystem> rain;
    engine::Vec3 originalSunPosition{};
    State state = nullptr;
    float timeInState = 0.0f;
    int32_t currentDay = 0;
    int32_t numUnitsToSpawn = 0;
    int32_t numUnitsSpawned = 0;
    float nextLightningStrike = 0.0f;
    engine::Vec3 lightningTop{}, lightningBottom{};

    static inline int32_t zombiesKilledBefore = 0; ///< the run's kills when this night began

    GAME_TYPE GetGameType() const override { return GAME_TYPE::ENDLESS_DEADS; }
    void LoadBackground() override;
    void DestroyBackground() override;
    void UpdateWinCondition() override;
    void EndOfGameCheeringAndStatueFall() override {}
    void Start() override;
    void FrameStep() override;
    void OnDestroy() override;

    /// The dawn save, then the match's win.
    void Win();
    /// One bolt with its thunder between lightningTop and lightningBottom (also by name).
    void LightningStrike();

    // The night's states.
    void Begin();
    void SpawnWaves();
    void Night();
    void WaitForWin();
    void Sunrise();
    void End();
    void GoTo(State next);

    // The wave generator and spawning (EndlessDeadsWaves.cpp).
    void SpawnWave(float timeToSpawnOver, float delay, bool isNight);
    Wave PickWaveToSpawn(int32_t day);
    static int32_t GetWaveRating(int32_t day);
    Wave StandardWave(int32_t rating, int32_t day);
    Wave BuildWave(int32_t rating, const std::vector<UnitType>& kinds, bool shouldThrowInAFewDeads);
    static std::vector<UnitType> PickN(const std::vector<UnitType>& kinds, int32_t n);
    static std::vector<UnitType> PickUnseen(const std::vector<UnitType>& kinds);
    std::vector<WaveUnit> GetWaveUnitsFromTypes(const std::vector<UnitType>& kinds) const;
    /// Brings one dead out after `delay` seconds of game time (a routine of the level).
    void BuildUnitDelayed(UnitType kind, float delay);
    Unit* BuildUnit(UnitType kind);
    /// One dead for the computer's side with the night's health and damage scaling.
    Unit* SpawnUnit(UnitType kind);
    /// The night's scaling of the dead's health and damage.
    float NightScaling() const;
    /// One riser raised out of the ground ahead of the dead, or inside the user's army.
    Unit* RiserSpawn(bool insideFriendlyArmy);
    /// Lets the summoning dead raise risers through this level while it lives.
    void HookRiserSpawner();
    void UnhookRiserSpawner();

    static void ResetProcessState() { zombiesKilledBefore = 0; }
    static void Register(engine::TypeRegistry& registry);

private:
    void RestoreRun();
    void NightStep();
    void SunriseStep();
    void LightningStep();
    void DawnSave(Game& game);
    /// The first night's scenery: a dead mage lying behind the statue, on no side.
    void LayFallenMage(engine::Vec3 statuePosition);
    engine::Handle<engine::Renderer> skyRenderer; ///< the background's sky, tinted by the night
    bool loggedSpeedUp = false; ///< "Speed up" is logged once per speed-up
};

/// Marks the night background's stars for the level to fade.
class EndlessDeadsNightBackground : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> stars;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
