/*
 * Sign-in and reports end in one deferred refusal, while a requested screen leaves just a debug
 * line.
 */
#include "engine/platform/NullSocialPlatform.h"

#include "engine/loop/Log.h"

namespace engine {

void NullSocialPlatform::Fail(Callback done) {
    // An empty callback queues nothing.
    if (done) later.NextFrame([done = std::move(done)] { done(false); });
}

void NullSocialPlatform::ShowAchievementsUI() { Log::Debug("Social: no platform, no achievements screen"); }

void NullSocialPlatform::ShowLeaderboardUI() { Log::Debug("Social: no platform, no leaderboard screen"); }

} // namespace engine
