#pragma once
// Game services that never sign in: every callback answers false in the next frame,
// and the screens show nothing.
#include "engine/platform/DeferredCalls.h"
#include "engine/platform/SocialPlatform.h"

namespace engine {

class NullSocialPlatform : public SocialPlatform {
public:
    void Authenticate(Callback done) override { Fail(std::move(done)); }
    bool IsAuthenticated() const override { return false; }
    void ReportProgress(const std::string&, double, Callback done) override { Fail(std::move(done)); }
    void ReportScore(int64_t, const std::string&, Callback done) override { Fail(std::move(done)); }
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;

private:
    void Fail(Callback done);

    DeferredCalls later;
};

} // namespace engine
