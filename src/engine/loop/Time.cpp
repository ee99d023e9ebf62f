/*
 * Sets the time scale after checking it, and returns the clocks to their starting values.
 */
#include "engine/loop/Time.h"

#include "engine/loop/Log.h"

namespace engine {

void Time::SetTimeScale(float scale) {
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(scale >= 0)) {
        Log::Error("Time scale must be 0 or more, not ", scale);
        return;
    }
    timeScale = scale;
}

void Time::Reset() {
    gameTime = fixedTime = unscaledTime = sceneStartTime = fixedAccumulator = 0;
    deltaTime = unscaledDelta = 0;
    timeScale = 1;
    frameCount = 0;
    inFixedStep = false;
}

} // namespace engine
