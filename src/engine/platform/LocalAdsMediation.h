#pragma once
// The desktop stand-in for the ads-mediation service. An interstitial is ready one
// second of real time after each load; a rewarded video loads by itself after Init
// and after each show. A show covers the screen with an overlay clearly labelled
// PLACEHOLDER ADVERTISEMENT for a few seconds of real time, or until its close
// button is clicked (an interstitial also ends when its body is clicked), and then
// raises the sequence a real SDK would:
//   interstitial  opened and show succeeded when it appears; clicked (if so), closed;
//   rewarded      availability false, opened and started when it appears; ended,
//                 rewarded (amount, name) and closed when it goes.
// The outcome option (setting "services.ads.localOutcome") exercises the other paths:
//   REWARD  as above (closing early still counts as a finished view);
//   CLOSE   a rewarded video closes without ended or rewarded (an interstitial is
//           unaffected);
//   FAIL    every show answers show failed with ERROR_PLACEHOLDER_FAILURE and uses up
//           the ad.
// Real time (Time::UnscaledTime) drives it, so ads run while the game is paused.
// Each call and event is one line of "ads.jsonl" in the state folder; the
// application key never is. The overlay draws itself on the running RenderSystem
// when there is one (headless tests need none). Clicks reach it through HandleClick,
// and it also reads engine input while it shows (a new touch or left click, one
// frame late; the back key works as its close button). Blocking that input from the
// game beneath is the caller's: HandleClick answers whether the ad took a click.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/content/Json.h"
#include "engine/object/Math.h"
#include "engine/platform/AdsMediation.h"
#include "engine/platform/DeferredCalls.h"
#include "engine/platform/ServiceJournal.h"
#include "engine/render/RenderSystem.h"

namespace engine {

class LocalAdsMediation : public AdsMediation, public OverlayPass {
public:
    enum class Outcome { REWARD, CLOSE, FAIL };

    struct Options {
        Outcome outcome = Outcome::REWARD;
        double showSeconds = 3; ///< real seconds a placeholder stays up unless closed
        double loadSeconds = 1; ///< real seconds from a load to ready
        int rewardAmount = 1;
        std::string rewardName = "reward";
    };

    static constexpr const char* LABEL = "PLACEHOLDER ADVERTISEMENT";
    static constexpr const char* JOURNAL = "ads.jsonl";
    /// Above every other overlay, the loading screen's included.
    static constexpr int OVERLAY_ORDER = 1000000;

    LocalAdsMediation();
    explicit LocalAdsMediation(Options options);
    ~LocalAdsMediation() override;

    /// "reward", "close" or "fail"; false for anything else.
    static bool ParseOutcome(std::string_view text, Outcome& outcome);

    void Init(const std::string& appKey, const std::string& interstitialUnit, const std::string& rewardedUnit) override;
    void ValidateIntegration() override;
    bool IsInterstitialReady() const override { return interstitialLoaded; }
    void LoadInterstitial() override;
    void ShowInterstitial(const std::string& placement = "") override;
    bool IsRewardedVideoAvailable() const override { return rewardedLoaded; }
    void LoadRewardedVideo() override;
    void ShowRewardedVideo(const std::string& placement = "") override;

    bool HandleClick(float x, float y) override;
    bool IsShowing() const override { return screen == Screen::SHOWING; }

    int Order() const override { return OVERLAY_ORDER; }
    void DrawOverlay(SDL_Renderer* renderer, int width, int height) override;
    /// The close button in window pixels (origin bottom-left) of the current layout.
    Rect CloseButtonArea() const;

    const Options& GetOptions() const { return options; }

private:
    enum class Kind { INTERSTITIAL, REWARDED };
    enum class Screen {
        NONE,     ///< nothing on the screen
        OPENING,  ///< a show was asked for; the overlay appears next frame
        SHOWING,  ///< the overlay is up
    };
    enum class Ending { TIME_UP, CLOSE_BUTTON, CLICKED };

    void Note(Json line);
    void LoadRewarded();
    /// Shared checks of both shows; false when the show failed (answered later).
    bool CanShow(Kind kind, const std::string& placement);
    void Open(Kind kind, std::string placement);
    void Finish(uint64_t show, Ending ending);
    void PollInput(uint64_t show);
    void Close(uint64_t show, Ending ending);
    void AttachOverlay();
    void DetachOverlay();

    Options options;
    DeferredCalls later;
    ServiceJournal journal{JOURNAL};

    bool initialised = false;
    bool appKeySet = false;
    std::string interstitialUnit;
    std::string rewardedUnit;

    bool interstitialLoaded = false;
    bool interstitialLoading = false;
    bool rewardedLoaded = false;
    bool rewardedLoading = false;

    Screen screen = Screen::NONE;
    Kind showing = Kind::INTERSTITIAL;
    std::string placement;
    uint64_t showSerial = 0;
    bool closing = false;
    double closesAt = 0;
    bool overlayAttached = false;
    int layoutWidth = 1280;
    int layoutHeight = 720;
};

} // namespace engine
