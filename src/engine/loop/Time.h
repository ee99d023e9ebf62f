#pragma once
// The clocks. Game time is scaled by the one global time scale and summed over the
// whole process (never reset by a scene or a match); "paused" means a time scale of
// exactly 0. Inside physics-step hooks Time::time() and DeltaTime() read the fixed
// step's own time and length, so simulation sees the same numbers in every run.
#include <cstdint>

namespace engine {

class Time {
public:
    /// The fixed step, in seconds of game time.
    static constexpr float FIXED_DELTA = 0.02f;
    /// At most this many fixed steps run in one frame.
    static constexpr int MAX_FIXED_STEPS = 8;
    /// A longer real frame is cut to this (a stall never becomes a jump).
    static constexpr float MAX_REAL_DELTA = 1.0f / 3.0f;

    /// Game time now (the current fixed step's time inside physics-step hooks).
    static double time() { return inFixedStep ? fixedTime : gameTime; }
    /// Game-time length of this frame, or FIXED_DELTA inside physics-step hooks.
    static float DeltaTime() { return inFixedStep ? FIXED_DELTA : deltaTime; }
    static float FixedDeltaTime() { return FIXED_DELTA; }
    /// Game time of the last fixed step that ran.
    static double FixedTime() { return fixedTime; }
    /// Real seconds since start, and this frame's real length (capped).
    static double UnscaledTime() { return unscaledTime; }
    static float UnscaledDeltaTime() { return unscaledDelta; }
    /// Game time since the active scene took over.
    static double TimeSinceLevelLoad() { return gameTime - sceneStartTime; }
    static float TimeScale() { return timeScale; }
    /// Negative scales are refused (logged) and leave the scale as it was.
    static void SetTimeScale(float scale);
    static uint64_t FrameCount() { return frameCount; }
    static bool InFixedStep() { return inFixedStep; }

private:
    friend class Engine;
    friend class SceneManager;
    static void Reset();

    static inline double gameTime = 0;
    static inline double fixedTime = 0;
    static inline double unscaledTime = 0;
    static inline double sceneStartTime = 0;
    static inline double fixedAccumulator = 0;
    static inline float deltaTime = 0;
    static inline float unscaledDelta = 0;
    static inline float timeScale = 1;
    static inline uint64_t frameCount = 0;
    static inline bool inFixedStep = false;
};

} // namespace engine
