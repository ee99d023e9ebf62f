/*
 * Keeps achievements and leaderboard scores in a local state file and shows them in an overlay
 * drawn with SDL. Reports are journalled at once and carried out in the next frame: the state is
 * loaded, the better value kept, the file rewritten and the callback answered. The Show methods
 * turn the same two maps into text lines for Open, which attaches the overlay to the render
 * system; a click or a timer ends it through Close.
 */
#include "engine/platform/LocalSocialPlatform.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/loop/Log.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

constexpr const char* FONT_NAME = "DejaVu Sans";
// Partly transparent, so the picture behind the panel is dimmed but still visible.
constexpr SDL_Color SHADE = {0, 0, 0, 170};
constexpr SDL_Color PANEL = {238, 236, 228, 255};
constexpr SDL_Color FRAME = {60, 60, 60, 255};
constexpr SDL_Color INK = {30, 30, 30, 255};
constexpr SDL_Color NOTE = {150, 40, 30, 255};

// Asks fontconfig for the closest match to FONT_NAME, so on a machine without that font another
// one may come back. Empty when fontconfig cannot load or finds nothing.
std::string FindFontFile() {
    std::string found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(FONT_NAME));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        // The file string belongs to the match, so it is copied before the match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

// Rounds to one decimal and strips the zeros to_string adds: 33.333 becomes "33.300000" and then
// "33.3%", while 50 becomes "50.000000", "50." and then "50%".
std::string Percent(double value) {
    const double rounded = std::round(value * 10) / 10;
    std::string text = std::to_string(rounded);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + "%";
}

void Fill(SDL_Renderer* renderer, const SDL_Rect& rect, SDL_Color color) {
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer, &rect);
}
} // namespace

// One font at the size the last layout asked for.
struct LocalSocialPlatform::TextCache {
    // Empty after a failed search, start or opening; with `searched` set, that leaves the texts
    // out for good and logs the failure just once.
    std::string file;
    bool searched = false;
    TTF_Font* font = nullptr;
    int size = 0;

    // SDL_ttf stays initialised: other parts of the engine may share it.
    ~TextCache() {
        // SDL_ttf may have been shut down elsewhere by now, and a font must not be closed after
        // that.
        if (font && TTF_WasInit()) TTF_CloseFont(font);
    }

    // Answers the font at this size, or null when there is none. Only one font is held: another
    // size closes it and opens the file again, so a pointer from an earlier call must not be kept.
    TTF_Font* At(int pixelSize) {
        if (font && size == pixelSize) return font;
        if (!searched) {
            searched = true;
            file = FindFontFile();
            if (file.empty()) Log::Warning("Social overlay: no font found for \"", FONT_NAME, "\"; texts are left out");
            if (!TTF_WasInit()) {
                if (TTF_Init() != 0) {
                    Log::Warning("Social overlay: SDL_ttf: ", TTF_GetError());
                    file.clear();
                }
            }
        }
        if (file.empty()) return nullptr;
        if (font) TTF_CloseFont(font);
        font = TTF_OpenFont(file.c_str(), pixelSize);
        size = pixelSize;
        if (!font) {
            Log::Warning("Social overlay: cannot open the font: ", TTF_GetError());
            file.clear();
        }
        return font;
    }

    /// Draws `line` with its top-left at (x, y), cut to `maxWidth`; answers its height.
    int Draw(SDL_Renderer* renderer, const std::string& line, int x, int y, int maxWidth, int pixelSize, SDL_Color color) {
        // Without a font, or for an empty line, the height answered is the pixel size, so the
        // layout below keeps its spacing.
        TTF_Font* f = At(pixelSize);
        if (!f || line.empty()) return pixelSize;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(f, line.c_str(), color);
        if (!surface) return pixelSize;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        // Source and target rectangles get the same size, so a long line is cut at the right edge
        // and not squeezed. The sizes are read before the surface is freed.
        const int w = std::min(surface->w, maxWidth), h = surface->h;
        SDL_FreeSurface(surface);
        if (texture) {
            const SDL_Rect from{0, 0, w, h}, to{x, y, w, h};
            SDL_RenderCopy(renderer, texture, &from, &to);
            SDL_DestroyTexture(texture);
        }
        return h;
    }
};

LocalSocialPlatform::LocalSocialPlatform() : LocalSocialPlatform(Options{}) {}

LocalSocialPlatform::LocalSocialPlatform(Options options) : options(options) {}

LocalSocialPlatform::~LocalSocialPlatform() {
    // The deferred calls and the render system's overlay list both refer to this object, so it is
    // taken out of both.
    later.CancelAll();
    DetachOverlay();
}

void LocalSocialPlatform::Note(Json line) { journal.Append(line); }

// Reads the file into the maps on the first call only. The flag is set before anything can fail,
// so a missing or malformed file is not tried again and the maps start empty. Methods that list or
// change the state call this first.
void LocalSocialPlatform::LoadState() {
    if (loaded) return;
    loaded = true;
    const fs::path& data = Paths::Current().data;
    if (data.empty()) return;
    const fs::path file = data / STATE_FILE;
    std::error_code error;
    if (!fs::exists(file, error)) return;
    std::string why;
    const std::optional<Json> document = ReadJsonFile(file, JSON_MAX_DEPTH, &why);
    if (!document || !document->is_object()) {
        Log::Warning("Social: ", file.string(), ": ", document ? "not a JSON object" : why, "; starting empty");
        return;
    }
    if (auto list = document->find("achievements"); list != document->end() && list->is_object())
        for (auto it = list->begin(); it != list->end(); ++it) {
            // Brings a stored value into the range that ReportProgress keeps: 130 is read as 100,
            // and -5 as 0.
            if (it->is_number() && std::isfinite(it->get<double>()))
                achievements[it.key()] = std::clamp(it->get<double>(), 0.0, 100.0);
            else Log::Warning("Social: ", file.string(), ": achievement \"", it.key(), "\" is not a number; skipped");
        }
    if (auto list = document->find("leaderboards"); list != document->end() && list->is_object())
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->is_number_integer()) scores[it.key()] = it->get<int64_t>();
            else Log::Warning("Social: ", file.string(), ": leaderboard \"", it.key(), "\" is not an integer; skipped");
        }
}

// Writes both maps as a whole, so LoadState must have run before, or entries known only to the
// file would be lost. False when there is no data folder or the file cannot be replaced.
bool LocalSocialPlatform::SaveState() {
    const fs::path& data = Paths::Current().data;
    if (data.empty()) {
        Log::Warning("Social: no data folder; the reported state is not kept");
        return false;
    }
    Json document = Json::object();
    document["achievements"] = Json::object();
    for (const auto& [id, percent] : achievements) document["achievements"][id] = percent;
    document["leaderboards"] = Json::object();
    for (const auto& [id, score] : scores) document["leaderboards"][id] = score;
    const fs::path file = data / STATE_FILE;
    const std::string failure = Paths::ReplaceWhole(file, document.dump(2) + "\n");
    if (!failure.empty()) Log::Warning("Social: cannot replace ", file.string(), ": ", failure);
    return failure.empty();
}

// Journals the outcome before the callback runs, so whatever the callback journals comes after it.
// The subject is copied, and the event name and success are added to the copy.
void LocalSocialPlatform::Answer(const char* event, const Json& subject, bool success, const Callback& done) {
    Json line = subject;
    line["event"] = event;
    line["success"] = success;
    Note(std::move(line));
    if (done) done(success);
}

void LocalSocialPlatform::Authenticate(Callback done) {
    Note({{"event", "Authenticate"}});
    later.NextFrame([this, done = std::move(done)] {
        // Set when the deferred call runs, so reports carried out before that are refused. Signing
        // in also loads the state, which lets Progress and BestScore answer from the file.
        authenticated = options.signIn;
        if (authenticated) LoadState();
        else Log::Info("Social: the local sign-in is off (services.social.localSignIn)");
        Answer("authenticated", Json::object(), authenticated, done);
    });
}

void LocalSocialPlatform::ReportProgress(const std::string& achievementId, double percent, Callback done) {
    // JSON cannot hold NaN or infinity, so such a percent is journalled as null; the deferred call
    // refuses it.
    Json subject = {{"achievement", achievementId}, {"percent", std::isfinite(percent) ? Json(percent) : Json(nullptr)}};
    Json call = subject;
    call["event"] = "ReportProgress";
    Note(std::move(call));
    later.NextFrame([this, achievementId, percent, subject, done = std::move(done)] {
        bool ok = authenticated && !achievementId.empty() && std::isfinite(percent);
        if (ok) {
            LoadState();
            // A new id starts at 0, and progress never goes down: with 60 kept, a report of 40
            // leaves 60 and one of 130 gives 100.
            double& kept = achievements[achievementId];
            kept = std::max(kept, std::clamp(percent, 0.0, 100.0));
            // If saving fails, the report is answered with false, but the new value stays in
            // memory and goes out with the next save.
            ok = SaveState();
        }
        Answer("progressReported", subject, ok, done);
    });
}

void LocalSocialPlatform::ReportScore(int64_t score, const std::string& leaderboardId, Callback done) {
    const Json subject = {{"leaderboard", leaderboardId}, {"score", score}};
    Json call = subject;
    call["event"] = "ReportScore";
    Note(std::move(call));
    later.NextFrame([this, score, leaderboardId, subject, done = std::move(done)] {
        bool ok = authenticated && !leaderboardId.empty();
        if (ok) {
            LoadState();
            // The first score is stored as it is. Starting from a default of 0 would turn a first
            // score of -5 into 0. Later scores replace it only when higher.
            auto [it, fresh] = scores.emplace(leaderboardId, score);
            if (!fresh) it->second = std::max(it->second, score);
            ok = SaveState();
        }
        Answer("scoreReported", subject, ok, done);
    });
}

void LocalSocialPlatform::ShowAchievementsUI() {
    // Loads even when nobody has signed in, so stored progress is listed below the "Not signed
    // in." line.
    LoadState();
    std::vector<std::string> list;
    if (!authenticated) list.push_back("Not signed in.");
    for (const auto& [id, percent] : achievements)
        list.push_back(id + "   " + Percent(percent) + (percent >= 100 ? "   unlocked" : ""));
    if (achievements.empty()) list.push_back("No achievement reported yet.");
    Open("Achievements", std::move(list), "ShowAchievementsUI");
}

void LocalSocialPlatform::ShowLeaderboardUI() {
    LoadState();
    std::vector<std::string> list;
    if (!authenticated) list.push_back("Not signed in.");
    for (const auto& [id, score] : scores) list.push_back(id + "   " + std::to_string(score));
    if (scores.empty()) list.push_back("No score reported yet.");
    Open("Leaderboards", std::move(list), "ShowLeaderboardUI");
}

void LocalSocialPlatform::Open(std::string screenTitle, std::vector<std::string> screenLines, const char* call) {
    Note({{"event", call}, {"entries", screenLines.size()}});
    title = std::move(screenTitle);
    lines = std::move(screenLines);
    showing = true;
    // Gives this showing its own number. If another screen is opened before the time is up, the
    // older timer finds a newer number and does not close it early.
    const uint64_t serial = ++showSerial;
    AttachOverlay();
    later.After(options.overlaySeconds, [this, serial] {
        if (showing && serial == showSerial) Close("time");
    });
}

void LocalSocialPlatform::Close(const char* how) {
    showing = false;
    // Makes the timer still waiting for this showing out of date.
    ++showSerial;
    DetachOverlay();
    Note({{"event", "overlayClosed"}, {"by", how}});
}

// The position does not matter: a click anywhere closes the overlay. True tells the caller that
// the click was used up here.
bool LocalSocialPlatform::HandleClick(float, float) {
    if (!showing) return false;
    Close("click");
    return true;
}

// Looks only in memory and does not load the file, so a stored achievement reads as 0 until the
// state has been loaded.
double LocalSocialPlatform::Progress(const std::string& achievementId) const {
    auto found = achievements.find(achievementId);
    return found == achievements.end() ? 0.0 : found->second;
}

int64_t LocalSocialPlatform::BestScore(const std::string& leaderboardId, int64_t fallback) const {
    auto found = scores.find(leaderboardId);
    return found == scores.end() ? fallback : found->second;
}

// Does nothing when already attached to the current render system, so the overlay is not added
// twice. Without a render system the overlay counts as showing but is not drawn, and its timer
// still ends it.
void LocalSocialPlatform::AttachOverlay() {
    RenderSystem* render = RenderSystem::Current();
    if (render == attachedTo) return;
    DetachOverlay();
    if (render) render->AddOverlay(this);
    attachedTo = render;
}

void LocalSocialPlatform::DetachOverlay() {
    // A render system that has gone away took its list with it.
    if (attachedTo && RenderSystem::Current() == attachedTo) attachedTo->RemoveOverlay(this);
    attachedTo = nullptr;
}

void LocalSocialPlatform::DrawOverlay(SDL_Renderer* renderer, int width, int height) {
    if (!showing || !renderer) return;
    if (!text) text = std::make_unique<TextCache>();
    // The renderer is shared, so its blend mode is put back at the end; the half-transparent shade
    // needs blending while it is drawn.
    SDL_BlendMode previous = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &previous);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    Fill(renderer, SDL_Rect{0, 0, width, height}, SHADE);

    const int border = std::max(2, height / 240);
    const SDL_Rect panel{width / 8, height / 10, width * 3 / 4, height * 4 / 5};
    // The whole panel is filled with the frame colour first; the smaller inner fill then leaves a
    // border of `border` pixels.
    Fill(renderer, panel, FRAME);
    const SDL_Rect inner{panel.x + border, panel.y + border, panel.w - 2 * border, panel.h - 2 * border};
    Fill(renderer, inner, PANEL);

    // Sizes follow the window height, with lower limits for small windows: at 720 the title is 40
    // pixels high, the other text 20, and the border 3.
    const int big = std::max(12, height / 18), small = std::max(10, height / 36);
    const int x = inner.x + small * 2, maxWidth = inner.w - small * 4;
    int y = inner.y + small;
    y += text->Draw(renderer, title, x, y, maxWidth, big, INK);
    y += text->Draw(renderer, std::string("(") + LABEL + ")", x, y, maxWidth, small, NOTE) + small;

    // Keep room for the footer; what does not fit is summed up in one line.
    const int footerTop = inner.y + inner.h - small * 5 / 2;
    const int step = small * 3 / 2;
    // At least 1, even when the header already reaches the footer: a negative count would turn
    // huge in the cast, and 0 would wrap around in `fit - 1` below.
    const size_t fit = static_cast<size_t>(std::max(1, (footerTop - y) / step));
    // One row is given up for the summary when the list is too long. With room for 14, a list of
    // 14 is shown whole, while a list of 20 shows 13 and "… and 7 more".
    const size_t shown = lines.size() > fit ? fit - 1 : lines.size();
    for (size_t i = 0; i < shown; ++i, y += step) text->Draw(renderer, lines[i], x, y, maxWidth, small, INK);
    if (shown < lines.size())
        text->Draw(renderer, "… and " + std::to_string(lines.size() - shown) + " more", x, y, maxWidth, small, INK);
    text->Draw(renderer, "Click anywhere to close.", x, footerTop, maxWidth, small, NOTE);
    SDL_SetRenderDrawBlendMode(renderer, previous);
}

} // namespace engine
