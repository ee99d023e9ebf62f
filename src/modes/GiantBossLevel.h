#pragma once
// The campaign's last level: an ordinary match until the enemy statue is nearly
// gone, then the statue breaks apart, a giant boss steps out of it, and killing the
// boss plays the scripted end (a Vuvivazu runs in, the giant grabs him, the player
// taps to keep the struggle going) before the screen fades and the match is won.
// The statue's fall alone never wins here.
#include <cstdint>
#include <string>

#include "core/Level.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"

namespace engine { class GameObject; class TypeRegistry; }

namespace game {

class Statue;
class Unit;

class GiantBossLevel : public Level {
public:
    /// The current step of the end cinematic, run once per frame from the win rule.
    using State = void (GiantBossLevel::*)();

    bool hasSpawnedSuperGiant = false;
    bool isGiantAlive = false;
    engine::Handle<Unit> giant;
    engine::Handle<Unit> vuvivazu;
    bool hasStartedWinSequence = false;
    float timeOfStateChange = 0.0f;
    bool isCameraLookingAtVuvivazu = false;
    engine::ResourceRef giantBossMusic;
    State state = nullptr;
    /// 0 none, 1 "EndSequence1", 2 "GiantBossLaugh", 3..5 "EndSequence2..4", 6 "GiantBossDeath".
    int32_t endSequenceAudio = 0;
    float lastScreenTapTime = 0.0f;
    bool screenTapped = false;
    float totalTaps = 0.0f;

    static constexpr float BREAK_HEALTH_SHARE = 0.05f;
    static constexpr float SHOCK_WAVE_DAMAGE = 20.0f;
    static constexpr float SHOCK_WAVE_REACH = 5.0f;

    bool ShouldUnitCheer(const Unit& unit) const override;
    bool ShouldUnitStandStill(const Unit& unit) const override;
    void FrameStep() override;
    void UpdateSpawnGroups() override;
    void UpdateWinCondition() override;

    // Called by name after delays, from the break-out on.
    void ExplosionParticleEffect();
    void SwitchGiantWithRigUnit();
    void HitUnits();
    void backgroundParticleChange();
    void SpawnGiant();
    void EnableGiantRenderer();
    void StartAudioEndSequence();

    // The end cinematic's steps.
    void EndSequenceBegin();
    void MoveCameraToFocusOnGiant();
    void SpawnVuvivazu();
    void RunVuvivazuTowardsGiant();
    void StopAndStartTheGrab();
    void WaitForAnimationToPlayOut();
    void FadeOut();
    void Finish();

    /// The shock wave: the user's units left of the enemy statue and within reach.
    void FindTargetsToHit(float damage);
    void HitTarget(Unit* targetHit, float damage);

    static void Register(engine::TypeRegistry& registry);

private:
    void BreakOut();
    /// A tenth of the way toward x, kept inside the camera's travel.
    void PanToward(float x);
    static float Now();
    static void ClearSelection();
    /// The camera's size and place before the closing zoom, restored when the win
    /// shows the ordinary win screen (a replay of a finished campaign).
    float cameraSizeBeforeZoom = 0.0f;
    float cameraYBeforeZoom = 0.0f;
    bool hasCameraBeforeZoom = false;
    bool hasAskedForFirstLine = false;
    void RememberCamera();
    void RestoreCamera();
};

} // namespace game
