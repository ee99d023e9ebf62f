/*
 * Simulates loading, showing and closing ads with timers and flags, and paints the placeholder
 * itself. A load sets a loaded flag after a delay; a show passes CanShow, uses that flag up and
 * moves the screen state from NONE to OPENING, then to SHOWING in Open one frame later. Time
 * running out, a click or the back key all lead to Finish, which returns the state to NONE. Events
 * are raised from deferred calls, so listeners do not run inside the request that caused them. The
 * show serial ties timers and input polling to one particular show.
 */
#include "engine/platform/LocalAdsMediation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"

namespace engine {

namespace {

constexpr const char* FAIL_TEXT = "placeholder show failed (services.ads.localOutcome is \"fail\")";

// The placeholder draws its own block letters, so it needs no font and looks the
// same on every machine and in every screenshot.
constexpr int GLYPH_COLUMNS = 5;
constexpr int GLYPH_ROWS = 7;

struct Glyph {
    char character;
    // Row 0 is the top. Each row uses its low five bits, one for each column.
    uint8_t rows[GLYPH_ROWS]; // bit 4 is the leftmost column
};

constexpr Glyph GLYPHS[] = {
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11110}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {'_', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b11111}},
    {'(', {0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010}},
    {')', {0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000}},
};

// Lower case is folded to upper because the table has capitals only. The cast to unsigned char
// matters: std::toupper is undefined for negative values, which a plain char can hold for bytes
// above 127.
const Glyph* FindGlyph(char c) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& glyph : GLYPHS)
        if (glyph.character == upper) return &glyph;
    return nullptr; // drawn as a space
}

// A character takes five columns plus one of gap, and the gap after the last one is taken off so
// that centred text does not sit too far left. Two characters at scale 2 give 2 * 6 * 2 - 2 = 22
// pixels.
int TextWidth(std::string_view text, int scale) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * (GLYPH_COLUMNS + 1) * scale - scale;
}

/// The largest cell size at which `text` fits `maxWidth` and `maxHeight`.
int FitScale(std::string_view text, int maxWidth, int maxHeight) {
    // Empty text would give -1 columns, so the floor of 1 keeps the division below valid. The 25
    // characters of LABEL need 25 * 6 - 1 = 149 columns; in 1086 by 80 pixels that allows min(7,
    // 11) = 7.
    const int columns = std::max(1, static_cast<int>(text.size()) * (GLYPH_COLUMNS + 1) - 1);
    // Never below 1, so text too long for its space overflows it rather than vanishing.
    return std::max(1, std::min(maxWidth / columns, maxHeight / GLYPH_ROWS));
}

// Gathers one square for each set bit and fills them in a single SDL call. The text is centred on
// centerX, but top is its upper edge.
void DrawBlockText(SDL_Renderer* renderer, std::string_view text, int centerX, int top, int scale, SDL_Color color) {
    std::vector<SDL_Rect> cells;
    int x = centerX - TextWidth(text, scale) / 2;
    for (char c : text) {
        if (const Glyph* glyph = FindGlyph(c))
            for (int row = 0; row < GLYPH_ROWS; ++row)
                for (int column = 0; column < GLYPH_COLUMNS; ++column)
                    if (glyph->rows[row] & (1 << (GLYPH_COLUMNS - 1 - column)))
                        cells.push_back(SDL_Rect{x + column * scale, top + row * scale, scale, scale});
        // Advances for unknown characters too, which is what makes them spaces. The step is per
        // byte, so a multi-byte UTF-8 character leaves several blanks.
        x += (GLYPH_COLUMNS + 1) * scale;
    }
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    if (!cells.empty()) SDL_RenderFillRects(renderer, cells.data(), static_cast<int>(cells.size()));
}

// The layout, in pixels with the origin top-left (SDL's).
struct Layout {
    // Gap between the window edge and the frame.
    int margin;
    // Thickness of the frame's bars.
    int frame;
    // The close button, in the top right corner inside the frame.
    SDL_Rect close;
};

// Drawing and hit testing both take their geometry from here, so the button that is seen is the
// one that is clicked. At 1280 by 720 the margin is 18, the frame 7 and the side 72; the inset is
// 18 + 2 * 7 = 32, which puts the button at x = 1280 - 32 - 72 = 1176, y = 32. The minimums keep
// it usable in small windows.
Layout LayoutFor(int width, int height) {
    Layout layout{};
    layout.margin = std::max(4, height / 40);
    layout.frame = std::max(3, height / 100);
    const int side = std::max(24, height / 10);
    const int inset = layout.margin + layout.frame * 2;
    layout.close = SDL_Rect{width - inset - side, inset, side, side};
    return layout;
}

constexpr SDL_Color BACKGROUND{18, 22, 30, 255};
constexpr SDL_Color FRAME{240, 196, 40, 255};
constexpr SDL_Color LABEL_COLOR{240, 196, 40, 255};
constexpr SDL_Color TEXT_COLOR{226, 230, 238, 255};
constexpr SDL_Color BUTTON{226, 230, 238, 255};
constexpr SDL_Color BUTTON_MARK{18, 22, 30, 255};

const char* KindName(bool rewarded) { return rewarded ? "rewardedVideo" : "interstitial"; }

} // namespace

LocalAdsMediation::LocalAdsMediation() : LocalAdsMediation(Options{}) {}

LocalAdsMediation::LocalAdsMediation(Options options) : options(std::move(options)) {}

// The deferred calls capture this, so they are dropped first; detaching then keeps the render
// system from holding a pointer to a destroyed overlay.
LocalAdsMediation::~LocalAdsMediation() {
    later.CancelAll();
    DetachOverlay();
}

// Matching is exact and case-sensitive. On false the outcome is left as it was, so a caller can
// preset a default.
bool LocalAdsMediation::ParseOutcome(std::string_view text, Outcome& outcome) {
    if (text == "reward") outcome = Outcome::REWARD;
    else if (text == "close") outcome = Outcome::CLOSE;
    else if (text == "fail") outcome = Outcome::FAIL;
    else return false;
    return true;
}

void LocalAdsMediation::Note(Json line) { journal.Append(line); }

void LocalAdsMediation::Init(const std::string& appKey, const std::string& interstitial, const std::string& rewarded) {
    Note({{"call", "Init"}, {"appKey", appKey.empty() ? "missing" : "set"},
          {"interstitialUnit", interstitial}, {"rewardedUnit", rewarded}});
    // A repeated Init is journaled above but changes no unit and starts no load.
    if (initialised) {
        Log::Warning("Ads: Init called twice; the first one stands");
        return;
    }
    initialised = true;
    // An empty key does not stop initialisation; it shows up later as a failed integration check.
    // The key itself is not kept, only whether there was one.
    appKeySet = !appKey.empty();
    interstitialUnit = interstitial;
    rewardedUnit = rewarded;
    Log::Info("Ads: local placeholder ads, interstitial unit '", interstitialUnit, "', rewarded unit '", rewardedUnit,
              "'");
    LoadRewarded();
}

void LocalAdsMediation::ValidateIntegration() {
    Note({{"call", "ValidateIntegration"}});
    // The state is read when the deferred call runs, so an Init made later in the same frame still
    // counts in the report.
    later.NextFrame([this] {
        const bool ok = initialised && appKeySet && !interstitialUnit.empty() && !rewardedUnit.empty();
        std::string report = "local placeholder ads; initialised: ";
        report += initialised ? "yes" : "no";
        report += "; application key (services.ads.appKey): ";
        report += appKeySet ? "set" : "missing";
        report += "; interstitial unit: " + (interstitialUnit.empty() ? std::string("missing") : interstitialUnit);
        report += "; rewarded unit: " + (rewardedUnit.empty() ? std::string("missing") : rewardedUnit);
        Log::Info("Ads integration check: ", ok ? "passed" : "failed", " (", report, ")");
        Note({{"event", "integrationValidated"}, {"ok", ok}, {"report", report}});
        integrationValidated.Invoke(ok, report);
    });
}

// Each request made when no load is running gets an answer: an error before Init, a ready event
// next frame if an ad is waiting, or a ready event after loadSeconds. Requests during a load share
// its single answer.
void LocalAdsMediation::LoadInterstitial() {
    Note({{"call", "LoadInterstitial"}});
    if (!initialised) {
        later.NextFrame([this] {
            const std::string text = "LoadInterstitial before Init";
            Note({{"event", "interstitialLoadFailed"}, {"code", ERROR_NOT_INITIALISED}, {"description", text}});
            interstitialLoadFailed.Invoke(ERROR_NOT_INITIALISED, text);
        });
        return;
    }
    if (interstitialLoaded) {
        // Already loaded: the SDK answers at once, which here means next frame.
        later.NextFrame([this] {
            // A show between the request and this frame may have used the ad up; announcing it
            // then would be false.
            if (!interstitialLoaded) return;
            Note({{"event", "interstitialReady"}});
            interstitialReady.Invoke();
        });
        return;
    }
    if (interstitialLoading) return; // the load in progress answers
    interstitialLoading = true;
    later.After(options.loadSeconds, [this] {
        interstitialLoading = false;
        interstitialLoaded = true;
        Note({{"event", "interstitialReady"}});
        interstitialReady.Invoke();
    });
}

void LocalAdsMediation::LoadRewardedVideo() {
    Note({{"call", "LoadRewardedVideo"}});
    // Before Init the request is journaled and gets no event, unlike LoadInterstitial; Init starts
    // the first load itself.
    if (initialised) LoadRewarded();
}

void LocalAdsMediation::LoadRewarded() {
    // Init, the public load call, a finished show and a failed show all come here, so this guard
    // keeps them from starting overlapping loads or announcing availability twice.
    if (rewardedLoaded || rewardedLoading) return;
    rewardedLoading = true;
    later.After(options.loadSeconds, [this] {
        rewardedLoading = false;
        rewardedLoaded = true;
        Note({{"event", "rewardedVideoAvailabilityChanged"}, {"available", true}});
        rewardedVideoAvailabilityChanged.Invoke(true);
    });
}

// The checks run from the most basic to the most specific, and the first that fails decides the
// code. The FAIL outcome comes last, so it takes effect, and uses an ad up, only when the show
// would otherwise have worked.
bool LocalAdsMediation::CanShow(Kind kind, const std::string& where) {
    const bool rewarded = kind == Kind::REWARDED;
    Note({{"call", rewarded ? "ShowRewardedVideo" : "ShowInterstitial"}, {"placement", where}});
    int code = 0;
    std::string text;
    // OPENING counts as an ad on the screen in the next check, so a second show in the same frame
    // is refused even though IsShowing is still false.
    if (!initialised) {
        code = ERROR_NOT_INITIALISED;
        text = "show before Init";
    } else if (screen != Screen::NONE) {
        code = ERROR_SHOW_IN_PROGRESS;
        text = "another ad is on the screen";
    } else if (!(rewarded ? rewardedLoaded : interstitialLoaded)) {
        code = ERROR_NOT_READY;
        text = rewarded ? "no rewarded video is available" : "no interstitial is loaded";
    } else if (options.outcome == Outcome::FAIL) {
        code = ERROR_PLACEHOLDER_FAILURE;
        text = FAIL_TEXT;
        // The failed show uses the ad up, as an SDK's would.
        if (rewarded) rewardedLoaded = false;
        else interstitialLoaded = false;
    }
    // Zero means that no check failed, which relies on the error codes being nonzero.
    if (code == 0) return true;

    const bool usedUp = code == ERROR_PLACEHOLDER_FAILURE;
    // Everything is captured by value because the locals are gone when this runs. For a used-up
    // rewarded video, listeners hear that availability is lost before they hear of the failure,
    // and the replacement load starts last.
    later.NextFrame([this, rewarded, code, text, usedUp] {
        if (rewarded && usedUp) {
            Note({{"event", "rewardedVideoAvailabilityChanged"}, {"available", false}});
            rewardedVideoAvailabilityChanged.Invoke(false);
        }
        const char* event = rewarded ? "rewardedVideoShowFailed" : "interstitialShowFailed";
        Note({{"event", event}, {"code", code}, {"description", text}});
        Log::Info("Ads: ", event, " (", code, ": ", text, ")");
        (rewarded ? rewardedVideoShowFailed : interstitialShowFailed).Invoke(code, text);
        if (rewarded && usedUp) LoadRewarded();
    });
    return false;
}

void LocalAdsMediation::ShowInterstitial(const std::string& where) {
    if (!CanShow(Kind::INTERSTITIAL, where)) return;
    // The ad is spent and the screen claimed at once, not in Open, so nothing else can take either
    // during the frame in between.
    interstitialLoaded = false;
    screen = Screen::OPENING;
    later.NextFrame([this, where] { Open(Kind::INTERSTITIAL, where); });
}

void LocalAdsMediation::ShowRewardedVideo(const std::string& where) {
    if (!CanShow(Kind::REWARDED, where)) return;
    rewardedLoaded = false;
    screen = Screen::OPENING;
    later.NextFrame([this, where] { Open(Kind::REWARDED, where); });
}

// All state is set before the first event, so a listener that asks IsShowing or reads the button
// area sees the ad as up.
void LocalAdsMediation::Open(Kind kind, std::string where) {
    screen = Screen::SHOWING;
    showing = kind;
    placement = std::move(where);
    closing = false;
    closesAt = Time::UnscaledTime() + options.showSeconds;
    // Gives this show its own number. If show 1 is closed after 1 second and show 2 opens at 2
    // seconds, the 3-second timer of show 1 still fires, carries 1 against a serial of 2, and is
    // ignored.
    const uint64_t show = ++showSerial;
    AttachOverlay();
    later.After(options.showSeconds, [this, show] { Finish(show, Ending::TIME_UP); });
    later.NextFrame([this, show] { PollInput(show); });

    const bool rewarded = kind == Kind::REWARDED;
    Log::Info("Ads: placeholder ", KindName(rewarded), " shown (placement '", placement, "')");
    if (rewarded) {
        Note({{"event", "rewardedVideoAvailabilityChanged"}, {"available", false}});
        rewardedVideoAvailabilityChanged.Invoke(false);
        Note({{"event", "rewardedVideoOpened"}, {"placement", placement}});
        rewardedVideoOpened.Invoke();
        Note({{"event", "rewardedVideoStarted"}});
        rewardedVideoStarted.Invoke();
    } else {
        Note({{"event", "interstitialOpened"}, {"placement", placement}});
        interstitialOpened.Invoke();
        Note({{"event", "interstitialShowSucceeded"}});
        interstitialShowSucceeded.Invoke();
    }
}

void LocalAdsMediation::Finish(uint64_t show, Ending ending) {
    // Both tests are needed: the serial catches calls left from an earlier show, and the screen
    // state catches those that arrive after this show ended but before another has raised the
    // serial.
    if (show != showSerial || screen != Screen::SHOWING) return; // ended already
    // Cleared before any event, so a listener may ask for the next show from inside one.
    screen = Screen::NONE;
    closing = false;
    DetachOverlay();
    const bool rewarded = showing == Kind::REWARDED;
    if (rewarded) {
        // The ending plays no part for a rewarded video: closing early and running out of time
        // take the same path, and the outcome option alone decides on the reward.
        if (options.outcome == Outcome::REWARD) {
            Note({{"event", "rewardedVideoEnded"}});
            rewardedVideoEnded.Invoke();
            Note({{"event", "rewardedVideoRewarded"}, {"placement", placement}, {"amount", options.rewardAmount},
                  {"name", options.rewardName}});
            rewardedVideoRewarded.Invoke(options.rewardAmount, options.rewardName);
        }
        // The next load begins before the closed event, so a listener that answers it with
        // LoadRewardedVideo finds a load already running and starts no second one.
        LoadRewarded();
        Note({{"event", "rewardedVideoClosed"}});
        rewardedVideoClosed.Invoke();
    } else {
        if (ending == Ending::CLICKED) {
            Note({{"event", "interstitialClicked"}});
            interstitialClicked.Invoke();
        }
        Note({{"event", "interstitialClosed"}});
        interstitialClosed.Invoke();
    }
}

// Takes window pixels with the origin bottom-left. True means the ad took the click, even when
// nothing happens because it hit a video's body or the ad is already closing; false comes when no
// ad is showing, the OPENING frame included.
bool LocalAdsMediation::HandleClick(float x, float y) {
    if (screen != Screen::SHOWING) return false;
    // The same click can come from the caller and again from PollInput a frame later; this keeps
    // it from scheduling a second Finish.
    if (closing) return true;
    const bool onClose = CloseButtonArea().Contains(Vec2{x, y});
    if (!onClose && showing == Kind::REWARDED) return true; // a video's body is not a link
    Note({{"call", "HandleClick"}, {"on", onClose ? "close" : "ad"}});
    Close(showSerial, onClose ? Ending::CLOSE_BUTTON : Ending::CLICKED);
    return true;
}

void LocalAdsMediation::Close(uint64_t show, Ending ending) {
    closing = true;
    // Finishing waits a frame so that closing events are not raised inside HandleClick. Until then
    // the state stays SHOWING and the overlay goes on taking clicks.
    later.NextFrame([this, show, ending] { Finish(show, ending); });
}

// Runs once a frame by rescheduling itself at its end. The first test breaks the chain when its
// show is over, so polls from an old show do not pile up on a new one.
void LocalAdsMediation::PollInput(uint64_t show) {
    if (show != showSerial || screen != Screen::SHOWING) return;
    // At the start of a frame the input still holds the last frame's sample.
    if (!closing && Input::BackKeyDown()) {
        Note({{"call", "BackKey"}});
        Close(show, Ending::CLOSE_BUTTON);
    }
    // The mouse also shows up as a touch; it is taken once, as the mouse.
    for (const Touch& touch : Input::Touches())
        if (touch.phase == TouchPhase::BEGAN && touch.fingerId != MOUSE_FINGER_ID)
            HandleClick(touch.position.x, touch.position.y);
    if (Input::GetMouseButtonDown(0)) HandleClick(Input::MousePosition().x, Input::MousePosition().y);
    later.NextFrame([this, show] { PollInput(show); });
}

Rect LocalAdsMediation::CloseButtonArea() const {
    // Works from the last known layout size, which starts at 1280 by 720 and so gives a usable
    // area even without a render system.
    const SDL_Rect close = LayoutFor(layoutWidth, layoutHeight).close;
    // Flips y from SDL's top-left origin to the bottom-left one: at 720 high, a button at y = 32
    // with side 72 gets 720 - 32 - 72 = 616.
    return Rect{static_cast<float>(close.x), static_cast<float>(layoutHeight - close.y - close.h),
                static_cast<float>(close.w), static_cast<float>(close.h)};
}

void LocalAdsMediation::AttachOverlay() {
    RenderSystem* render = RenderSystem::Current();
    if (!render) return;
    // Taken now so that clicks arriving before the first draw are tested against the real window
    // size.
    layoutWidth = render->Width();
    layoutHeight = render->Height();
    // The flag pairs each AddOverlay with one removal and prevents adding the overlay twice.
    if (!overlayAttached) render->AddOverlay(this);
    overlayAttached = true;
}

void LocalAdsMediation::DetachOverlay() {
    if (!overlayAttached) return;
    // Cleared even when the render system is already gone, since there is then nothing to be
    // removed from.
    overlayAttached = false;
    if (RenderSystem* render = RenderSystem::Current()) render->RemoveOverlay(this);
}

void LocalAdsMediation::DrawOverlay(SDL_Renderer* renderer, int width, int height) {
    if (screen != Screen::SHOWING || width <= 0 || height <= 0) return;
    // Remembered at each draw so that CloseButtonArea follows a resized window.
    layoutWidth = width;
    layoutHeight = height;
    const Layout layout = LayoutFor(width, height);
    // Without blending, the fills replace the pixels beneath, so the game does not show through.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);

    SDL_SetRenderDrawColor(renderer, BACKGROUND.r, BACKGROUND.g, BACKGROUND.b, BACKGROUND.a);
    SDL_RenderFillRect(renderer, nullptr);

    // A frame in the label's colour: the whole screen is the placeholder.
    const int m = layout.margin, f = layout.frame;
    const SDL_Rect frame[4] = {{m, m, width - 2 * m, f},
                               {m, height - m - f, width - 2 * m, f},
                               {m, m, f, height - 2 * m},
                               {width - m - f, m, f, height - 2 * m}};
    SDL_SetRenderDrawColor(renderer, FRAME.r, FRAME.g, FRAME.b, FRAME.a);
    SDL_RenderFillRects(renderer, frame, 4);

    // Leaves a button's width free on both sides, not just the right, because the text is centred.
    // At 1280 by 720 this is 1280 - 50 - 144 = 1086.
    const int inner = width - 2 * (m + f) - 2 * layout.close.w;
    const int labelScale = FitScale(LABEL, inner, height / 9);
    DrawBlockText(renderer, LABEL, width / 2, height * 36 / 100, labelScale, LABEL_COLOR);

    const bool rewarded = showing == Kind::REWARDED;
    std::string kind = rewarded ? "REWARDED VIDEO" : "INTERSTITIAL";
    if (!placement.empty()) kind += " - " + placement;
    const int bodyScale = std::max(1, labelScale / 2);
    const int lineStep = (GLYPH_ROWS + 4) * bodyScale;
    // Starts below the label with a gap of six label cells. At 720 high with label scale 7 the
    // label's top is 259 and this line is at 259 + 13 * 7 = 350; with body scale 3 the next ones
    // follow 33 pixels apart.
    int y = height * 36 / 100 + (GLYPH_ROWS + 6) * labelScale;
    // The placement can be any length, so this line may shrink below the body scale to fit the
    // width.
    DrawBlockText(renderer, kind, width / 2, y, std::min(bodyScale, FitScale(kind, inner, height)), TEXT_COLOR);
    y += lineStep;
    // Rounded up, so 2.1 seconds left reads 3 and 0 appears only once the time is up; the clamp
    // hides a negative rest in a late frame.
    const int secondsLeft = std::max(0, static_cast<int>(std::ceil(closesAt - Time::UnscaledTime())));
    DrawBlockText(renderer, "CLOSES IN " + std::to_string(secondsLeft), width / 2, y, bodyScale, TEXT_COLOR);
    y += lineStep;
    DrawBlockText(renderer, "NOT A REAL AD. CLOSE WITH X", width / 2, y, bodyScale, TEXT_COLOR);

    SDL_SetRenderDrawColor(renderer, BUTTON.r, BUTTON.g, BUTTON.b, BUTTON.a);
    SDL_RenderFillRect(renderer, &layout.close);
    // The X takes about six tenths of the button: for a side of 72, 43 / 7 gives scale 6, so the
    // mark is 42 high and sits 15 pixels below the button's top.
    const int markScale = std::max(1, layout.close.h * 6 / 10 / GLYPH_ROWS);
    DrawBlockText(renderer, "X", layout.close.x + layout.close.w / 2,
                  layout.close.y + (layout.close.h - GLYPH_ROWS * markScale) / 2, markScale, BUTTON_MARK);
}

} // namespace engine
