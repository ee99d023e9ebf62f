#pragma once
// The desktop stand-in of the game services. Authenticate signs in (answered in the
// next frame) when the sign-in option is on and fails otherwise, every time it is
// asked. While signed in, reports are kept in "social.json" in the data folder:
// each achievement's best progress (clamped to 0..100) and each leaderboard's best
// score, so they survive restarts. A report answers false when not signed in, with
// an empty identifier or a progress that is not a number.
//
// The achievements and leaderboard screens are a plain overlay, clearly labelled as
// a stand-in, listing that state; it closes on a click (HandleClick) or after
// `overlaySeconds` of real time. It draws itself on the running RenderSystem when
// there is one (headless tests need none). Every call and answer is one line of
// "social.jsonl" in the state folder.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Json.h"
#include "engine/platform/DeferredCalls.h"
#include "engine/platform/ServiceJournal.h"
#include "engine/platform/SocialPlatform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

class LocalSocialPlatform : public SocialPlatform, public OverlayPass {
public:
    static constexpr const char* JOURNAL = "social.jsonl";
    static constexpr const char* STATE_FILE = "social.json";
    static constexpr const char* LABEL = "local stand-in for the game services";
    /// Over the interface, under a placeholder ad.
    static constexpr int OVERLAY_ORDER = 900000;

    struct Options {
        bool signIn = true;        ///< whether Authenticate succeeds
        double overlaySeconds = 5; ///< real seconds a screen stays up unless clicked
    };

    LocalSocialPlatform();
    explicit LocalSocialPlatform(Options options);
    ~LocalSocialPlatform() override;

    void Authenticate(Callback done) override;
    bool IsAuthenticated() const override { return authenticated; }
    void ReportProgress(const std::string& achievementId, double percent, Callback done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId, Callback done) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;

    bool HandleClick(float x, float y) override;
    bool IsShowing() const override { return showing; }

    int Order() const override { return OVERLAY_ORDER; }
    void DrawOverlay(SDL_Renderer* renderer, int width, int height) override;

    /// What the open screen lists: its title, then one line per entry.
    const std::string& OverlayTitle() const { return title; }
    const std::vector<std::string>& OverlayLines() const { return lines; }
    /// The kept state as far as it is known: it is read from the file at the first
    /// sign-in answer, report answer or screen.
    double Progress(const std::string& achievementId) const;
    int64_t BestScore(const std::string& leaderboardId, int64_t fallback = 0) const;

private:
    void Note(Json line);
    void LoadState();
    bool SaveState();
    void Answer(const char* event, const Json& subject, bool success, const Callback& done);
    void Open(std::string screenTitle, std::vector<std::string> screenLines, const char* call);
    void Close(const char* how);
    void AttachOverlay();
    void DetachOverlay();

    Options options;
    DeferredCalls later;
    ServiceJournal journal{JOURNAL};
    bool authenticated = false;
    bool loaded = false;
    std::map<std::string, double> achievements;
    std::map<std::string, int64_t> scores;

    bool showing = false;
    uint64_t showSerial = 0;
    std::string title;
    std::vector<std::string> lines;
    RenderSystem* attachedTo = nullptr;
    struct TextCache;
    std::unique_ptr<TextCache> text; // the overlay's font, opened on first draw
};

} // namespace engine
